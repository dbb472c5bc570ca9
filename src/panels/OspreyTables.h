#pragma once
#include "ChildPanelRules.h"
#include "PanelTypes.h"

// The MV-6620 panel as tables: the readings frame, eight tabs, the polling cycle.
namespace osprey
{

enum Tab { AcDc, Captures, Dtmf, TimerIo, EventFsk, Comm, System, Misc };

// Hook steps of the polling cycle.
enum Hook { CaptureViewHook = 1, CaptureRefreshHook, EventHook };

// Poll flags (focus hold).
enum Flag { TimerFast, TimerSlow, TimerSystem, BeepTime, TonePhase, FlagCount };

const PanelTables &Tables();
const ChildPanelRules &Rules();

// The Captures tab's controls that address the buffer in view: their property is
// named for the DC buffer and written with the prefix of the one in view.
bool InCaptureView(const std::string &Control);

} // namespace osprey
