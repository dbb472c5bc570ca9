/*
 * Carries out a list of program steps in order. Control steps go to clsMain::Program_Control, a
 * memory-run step calls the callback only when one is set, and the two wait steps pause for the
 * step's milliseconds through WaitMsEvents or WaitMs.
 */
#include "ProgramSteps.h"

#include "MiscStuff.h"
#include "WaitMsEvents.h"
#include "clsMain.h"

void RunProgramSteps(clsMain &Main, const std::vector<ProgramStep> &Steps, const std::function<void()> &MemoryRun)
{
    for (const ProgramStep &step : Steps) {
        switch (step.What) {
        case ProgramStep::Control:
            Main.Program_Control(step.Action, step.Vtp, step.FileNumber);
            break;
        case ProgramStep::MemoryRun:
            if (MemoryRun)
                MemoryRun();
            break;
        case ProgramStep::WaitEvents:
            WaitMsEvents(step.Ms);
            break;
        case ProgramStep::WaitBusy:
            WaitMs(step.Ms);
            break;
        }
    }
}
