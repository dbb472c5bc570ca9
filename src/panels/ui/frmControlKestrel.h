#pragma once
#include "ChildPanelWindow.h"
#include "KestrelPanel.h"

// The MV-4410 control panel: the readings frame and six tabs, built from the tables.
class frmControlKestrel : public ChildPanelWindow
{
  public:
    explicit frmControlKestrel(QWidget *parent = nullptr);
    ~frmControlKestrel() override;

    KestrelPanel &Panel() { return *panel_; }

  private:
    std::unique_ptr<KestrelPanel> panel_;
};
