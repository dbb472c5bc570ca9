#pragma once
#include "ChildPanelRules.h"
#include "PanelTypes.h"

// The MV-4410 panel as tables: the readings frame, six tabs, the polling cycle.
namespace kestrel
{

enum Tab { Main, Tones, TimerIoDtmf, FskMfGen, FskDCapture, System };

// Hook steps of the polling cycle.
enum Hook { RampWatchHook = 1 };

// Poll flags (focus hold): one per box that polling would overwrite.
enum Flag {
    RingPhase,
    ToneAPhase,
    ToneBPhase,
    ToneCPhase,
    ToneDPhase,
    FskBitIndex,
    TimerFast,
    TimerSlow,
    TimerSystem,
    TimerOnHook,
    TimerOffHook,
    TimerIntPeriod,
    XsumValue,
    FskCount,
    FskMarkTime,
    DcCapIndex,
    DcCapCount,
    AcCapIndex,
    AcCapCount,
    AcCapPlayIndex,
    AcCapPlayCount,
    FlagCount
};

const PanelTables &Tables();
const ChildPanelRules &Rules();

// The Tones tab's boxes: their text is read with the locale's number conversion.
bool IsToneBox(const std::string &Control);

} // namespace kestrel
