#pragma once
#include <string>

// What the engine asks of the controls, by control name. The window implements
// it with widgets; tests with plain values.
class PanelView
{
  public:
    virtual ~PanelView() = default;

    virtual std::string Text(const std::string &Control) const = 0;
    virtual void SetText(const std::string &Control, const std::string &Text) = 0;
    // 0 unchecked, 1 checked, 2 greyed
    virtual int CheckState(const std::string &Control) const = 0;
    virtual void SetCheckState(const std::string &Control, int State) = 0;
    // -1 when nothing is selected
    virtual int ListIndex(const std::string &Control) const = 0;
    virtual void SetListIndex(const std::string &Control, int Index) = 0;
    virtual int ListCount(const std::string &Control) const = 0;
    virtual std::string ListText(const std::string &Control) const = 0;
    virtual void SetLamp(const std::string &Control, bool Red) = 0;
    virtual int SelectedTab() const = 0;
    // The panel's status line: what became of the user's last write.
    virtual void SetStatus(const std::string &) {}
};
