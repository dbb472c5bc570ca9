/*
 * Tick sends one request for the current step, and Answer moves the step on only for the matching
 * reply. An unanswered step is therefore simply repeated at the next tick, while step 2's trigger
 * write returns to step 0 without waiting.
 */
#include "DcLevelCycle.h"

#include "Mv31Tables.h"
#include "PanelEngine.h"

void DcLevelCycle::Tick(PanelEngine &Engine)
{
    switch (step_) {
    case 0:
        Engine.Get("IO.DCTRIGGER", mv31::IdDcTrigger);
        break;
    case 1:
        Engine.Get("IO.DCLEVEL", mv31::IdDcLevel);
        break;
    default:
        Engine.Set("IO.DCTRIGGER", int16_t{1});
        step_ = 0;
        break;
    }
}

void DcLevelCycle::Answer(int32_t IDnum, double Value)
{
    if (IDnum == mv31::IdDcTrigger && step_ == 0 && Value == 0)
        step_ = 1;
    else if (IDnum == mv31::IdDcLevel && step_ == 1)
        step_ = 2;
}
