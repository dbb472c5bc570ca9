#pragma once
#include "DcLevelCycle.h"
#include "PanelEngine.h"

// The MV-31 panel without its window: activation, tab selection with system
// access, the polling tick with the DC level cycle and the error lamp.
class Mv31Panel
{
  public:
    explicit Mv31Panel(PanelView &View);

    // Load: nothing may be sent yet, all poll flags set.
    void Load();
    // Activation: AllowDeviceComm from the link, the status frame's settings and the selected tab read.
    void Activate();
    // Deactivation: hook status and level cleared.
    void Deactivate();
    // The user selected another tab.
    void TabSelected();
    // One tick of the polling timer.
    void Tick();

    PanelEngine Engine;
    DcLevelCycle Dc;

  private:
    PanelView &view_;
};
