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

constexpr int StopAction = 6;
constexpr int RunFileAction = 2;

} // namespace

std::vector<ProgramStep> ProgramActionSteps(int Action, int StartVtp, int FileNumber)
{
    switch (static_cast<ProgramAction>(Action)) {
    case ProgramAction::Run:
        return {{ProgramStep::MemoryRun}};
    case ProgramAction::Stop:
        return {Control(StopAction, StartVtp)};
    case ProgramAction::StopAll:
        return {Control(StopAction, 0), Wait(ProgramStep::WaitEvents, 200)};
    case ProgramAction::RunFlashProgram:
        return {Control(RunFileAction, StartVtp, FileNumber)};
    case ProgramAction::Reset:
        return {Control(StopAction, 0), Control(RunFileAction, 1, 1)};
    case ProgramAction::RestartSystemPrograms:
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
    double value = std::trunc(LeadingNumber(Answer));
    if (!(value > std::numeric_limits<int>::min() && value < std::numeric_limits<int>::max()))
        return 0;
    return static_cast<int>(value);
}
