#pragma once
#include "PanelTypes.h"

// The MV-31 control panel: status frame, nine tabs, poll lists.
namespace mv31
{

// Tabs, numbered from 0.
enum Tab { TelInt, Tones, FskData, Dtmf, FrontPanel, CommTimer, Speaker, System, IO };

// Focus-hold poll flags.
enum Flag { PollToneBPhase, PollToneAPhase, PollFskBitIndex, PollTimerValues, FlagCount };

// The poll step hook of the DC level cycle.
inline constexpr int DcCycleHook = 0;

// IDnums the panel itself acts on.
inline constexpr int IdDcLevel = 116;
inline constexpr int IdDcTrigger = 118;

const PanelTables &Tables();

} // namespace mv31
