/*
 * Runs the MV-31 panel by handing mv31::Tables() to a PanelEngine and wiring its callbacks. The DC
 * cycle hook and routed answers go to Dc, and good answers and errors clear or light labError.
 * Load stops user input and device traffic, and Activate accepts input again.
 */
#include "Mv31Panel.h"

#include "Mv31Tables.h"
#include "frmComm.h"

Mv31Panel::Mv31Panel(PanelView &View) : Engine(mv31::Tables(), View), view_(View)
{
    Engine.OnHook = [this](int Hook) {
        if (Hook == mv31::DcCycleHook)
            Dc.Tick(Engine);
    };
    Engine.OnRouted = [this](int32_t IDnum, double Value) { Dc.Answer(IDnum, Value); };
    Engine.OnGoodAnswer = [this] { view_.SetLamp("labError", false); };
    Engine.OnError = [this](const std::string &, int32_t) { view_.SetLamp("labError", true); };
}

void Mv31Panel::Load()
{
    Engine.AcceptUserInput = false;
    Engine.AllowDeviceComm = false;
    Engine.ResetPollFlags();
    Dc.Reset();
}

void Mv31Panel::Activate()
{
    Engine.AcceptUserInput = true;
    // CD() is tested for null before ConnectStatus() is called on it. Short-circuiting && keeps an
    // absent link from being dereferenced.
    Engine.AllowDeviceComm = Engine.HaveAccessObj() && Engine.CD() && Engine.CD()->ConnectStatus();
    if (Engine.AllowDeviceComm) {
        Engine.Get("MEASURE.SOURCE", 3);
        Engine.Get("MEASURE.SMOOTHING", 4);
    }
    Engine.RefreshTab(view_.SelectedTab());
}

void Mv31Panel::Deactivate()
{
    view_.SetText("labHKstatus", "");
    view_.SetText("labLevel", "");
}

void Mv31Panel::TabSelected()
{
    if (!Engine.AllowDeviceComm)
        return;
    if (Engine.HOP())
        Engine.HOP()->SystemAccess = view_.SelectedTab() == mv31::System;
    Engine.RefreshTab(view_.SelectedTab());
}

void Mv31Panel::Tick()
{
    Engine.Poll();
}
