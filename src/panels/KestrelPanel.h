#pragma once
#include "ChildPanel.h"

// The MV-4410 panel without its window: the ramp watch, the switcher's writes, the
// tone boxes' locale-aware numbers and the MF string shown unquoted.
class KestrelPanel : public ChildPanel
{
  public:
    explicit KestrelPanel(PanelView &View);

    // Above 0 the Main tab follows a voltage ramp; each ramp rate reading of 0 lowers it.
    int RampWatch = 0;
    // The platform's locale-aware conversion of a whole text (the tone boxes; a point
    // is taken as well, since the boxes show their readings with one); false when it is no number.
    std::function<bool(const std::string &Text, double &Value)> LocaleNumber;

  protected:
    bool OwnWrite(const PanelRow &Row) override;
    void OwnAnswer(const std::string &ResponseStr, int32_t IDnum, double Value) override;
    bool TypedShown(const PanelRow &Row, double &Value) const override;
};
