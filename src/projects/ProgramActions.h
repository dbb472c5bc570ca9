#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The program control actions of the Run menu and the flash commands.
enum class ProgramAction : int {
    Run = 1,
    Stop = 2,
    StopAll = 3,
    RunFlashProgram = 4,
    LoadAndRun = 5,
    Reset = 6,
    RestartSystemPrograms = 7,
};

// One thing to do for an action: a device controller call or a pause.
struct ProgramStep {
    enum Kind {
        Control,     // Program_Control(Action, Vtp, FileNumber)
        MemoryRun,   // Program_MemoryRun()
        WaitEvents,  // pause of Ms milliseconds that processes events
        WaitBusy,    // pause of Ms milliseconds that processes nothing
    };
    Kind What = Control;
    int Action = 0;
    int Vtp = 0;
    int FileNumber = 0;
    uint32_t Ms = 0;

    bool operator==(const ProgramStep &) const = default;
};

// The steps of an action. StartVtp is the project's start VTP, FileNumber the
// answer to the file number question of action 4. Action 5 (load and run) is
// not a fixed sequence and gives no steps, nor does an unknown action.
std::vector<ProgramStep> ProgramActionSteps(int Action, int StartVtp, int FileNumber);

// The file number typed for "Run Program File": the whole part of the answer's
// leading number (0 for an empty or cancelled answer).
int FlashProgramNumberFromAnswer(const char *Answer);

// The status text that confirms an action the device accepted (empty for
// actions that report otherwise), and the text of a refusal ("Err=...").
std::string ProgramActionConfirmation(int Action, int StartVtp, int FileNumber);
std::string ProgramActionRefusal(int Action, const std::string &Refusal);

// The flash file identifier of a project's program file.
constexpr int64_t ProgramFileId(int64_t ProgramNumber) { return 196608 + ProgramNumber; }
