/*
 * Turns the Run-menu actions into the device controller calls and pauses that carry them out, for
 * the caller to run in list order. It also words the outcome as a confirmation or refusal text.
 * FlashProgramNumberFromAnswer turns the typed answer into the file number that RunFlashProgram
 * passes on.
 */
#include "ProgramActions.h"

#include "LeadingNumber.h"

#include <cmath>
#include <limits>

namespace {

ProgramStep Control(int Action, int Vtp, int FileNumber = 0)
{
    return {ProgramStep::Control, Action, Vtp, FileNumber, 0};
}

ProgramStep Wait(ProgramStep::Kind Kind, uint32_t Ms) { return {Kind, 0, 0, 0, Ms}; }

// Action codes passed to Program_Control by the steps below.
constexpr int StopAction = 6;
constexpr int RunFileAction = 2;

} // namespace

std::vector<ProgramStep> ProgramActionSteps(int Action, int StartVtp, int FileNumber)
{
    // Any int is cast, so values outside the enum reach no case and give no steps.
    switch (static_cast<ProgramAction>(Action)) {
    case ProgramAction::Run:
        return {{ProgramStep::MemoryRun}};
    case ProgramAction::Stop:
        return {Control(StopAction, StartVtp)};
    case ProgramAction::StopAll:
        // VTP 0 is passed for stopping every program, followed by a 200 ms pause that processes
        // events.
        return {Control(StopAction, 0), Wait(ProgramStep::WaitEvents, 200)};
    case ProgramAction::RunFlashProgram:
        return {Control(RunFileAction, StartVtp, FileNumber)};
    case ProgramAction::Reset:
        return {Control(StopAction, 0), Control(RunFileAction, 1, 1)};
    case ProgramAction::RestartSystemPrograms:
        // The order matters: stop all, run file 2 on VTP 2, a 250 ms busy pause, then run file 3
        // on VTP 1.
        return {Control(StopAction, 0), Control(RunFileAction, 2, 2), Wait(ProgramStep::WaitBusy, 250),
                Control(RunFileAction, 1, 3)};
    case ProgramAction::LoadAndRun:
        break;
    }
    return {};
}

int FlashProgramNumberFromAnswer(const char *Answer)
{
    if (!Answer)
        return 0;
    // trunc goes toward zero: "12.7" gives 12 and "-3.5" gives -3; the strict bounds also turn NaN
    // and the int limits into 0.
    double value = std::trunc(LeadingNumber(Answer));
    if (!(value > std::numeric_limits<int>::min() && value < std::numeric_limits<int>::max()))
        return 0;
    return static_cast<int>(value);
}

std::string ProgramActionConfirmation(int Action, int StartVtp, int FileNumber)
{
    const std::string vtp = std::to_string(StartVtp);
    switch (static_cast<ProgramAction>(Action)) {
    case ProgramAction::Run:
        return "Program started on VTP " + vtp + ".";
    case ProgramAction::Stop:
        return "Program stopped on VTP " + vtp + ".";
    case ProgramAction::StopAll:
        return "All programs stopped.";
    case ProgramAction::RunFlashProgram:
        // Only numbers 1 to 65535 are reported as started.
        if (FileNumber < 1 || FileNumber > 65535)
            return "No flash program started.";
        return "Flash program " + std::to_string(FileNumber) + " started on VTP " + vtp + ".";
    case ProgramAction::Reset:
        return "Device reset: all programs stopped, start-up program started.";
    default:
        return {};
    }
}

std::string ProgramActionRefusal(int Action, const std::string &Refusal)
{
    static const char *const names[] = {"", "Run", "Stop", "Stop All", "Run Flash Program", "Load & Run",
                                        "Reset Device", "Restart System Programs"};
    // The table is indexed by action value; index 0 is unused and out-of-range actions get a
    // general name.
    const char *name = Action >= 1 && Action <= 7 ? names[Action] : "Program command";
    return std::string(name) + " refused by the device:  " + Refusal;
}
