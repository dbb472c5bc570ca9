#pragma once
#include "DebugBuild.h"
#include "DebugFile.h"
#include "InputSocketTarget.h"
#include "SymbolFile.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class frmComm;
class clsMain;
struct RunSettings;

// Run states as the instrument reports them ("?VNn03").
namespace VtpRunState
{
inline constexpr int Unknown = -1;
inline constexpr int Stopped = 0;
inline constexpr int Running = 1;
inline constexpr int Halted = 2;
inline constexpr int EventWait = 4;
} // namespace VtpRunState

// "Stopped", "Running", "Halted", "Event-Wait", "Error N".
std::string RunStateText(int State);

// Where one VTP is.
struct VtpPlace {
    int Vtp = 0;
    int State = VtpRunState::Unknown;
    int Pc = -1;      // program counter (address of the next instruction)
    int Stack = 0;    // stack counter
    std::string File; // empty when the counter lies in no statement
    int Line = 0;
    std::string Text;
    int LoopDepth = 0;
    bool Halted() const { return State == VtpRunState::Halted; }
};

// Why a VTP stopped: at a breakpoint, after a step, halted by Pause (or by
// anything else: a HALT statement, another VTP).
enum class HaltReason { Breakpoint, Step, Pause };
const char *HaltReasonText(HaltReason Reason); // "breakpoint", "step", "pause"

enum class StepKind { Over, Into, Out };

// A variable in scope with its value as read from the instrument.
struct VariableValue {
    SymbolVariable Symbol;
    std::string Value;     // numbers as the instrument writes them, texts unquoted
    std::string Error;     // why it could not be read
    bool Writable = false; // LOCAL, GLOBAL, EXPORT, IMPORT (not constants, parameters)
};

// A debugging session on the instrument: the debug build's maps, the run
// state of every VTP (polled, one request per tick for all of them), halts,
// continuing, stepping and variables. Talks through the link it is given.
class DebugSession : public InputSocketTarget
{
  public:
    DebugSession(frmComm &Comm, clsMain &Main);
    ~DebugSession() override;

    // Reads the maps of a debug build; false with Error.
    bool Open(const DebugBuildResult &Build, std::string &Error);
    const DebugFile &Statements() const;
    const SymbolFile &Symbols() const;
    const DebugBuildResult &Build() const;

    // Loads the debug build into memory and runs it as Load & Run does.
    bool LoadAndRun(const RunSettings &Settings, std::string &Error);

    // Polling: sends the run-state request of all VTPs unless the previous
    // one is still unanswered; a VTP that halts gets its counter read, then
    // OnStopped. Call from the 200 ms timer.
    void Tick();
    std::function<void(const VtpPlace &, HaltReason)> OnStopped;
    std::function<void(const VtpPlace &)> OnStateChanged; // any other change of run state

    // The last known place of VTP 1..4.
    const VtpPlace &Place(int Vtp) const;
    int VtpCount() const { return 4; }

    // The operations below wait for their answers (processing events);
    // false with Error when the instrument refused or did not answer.
    // Reads every VTP's run state, and the counter of those halted.
    bool Refresh(std::string &Error);
    // Reads one VTP's program counter (also of a running one, a moment's place).
    bool Locate(int Vtp, std::string &Error);
    // Resumes a halted VTP (its pending step cleared).
    bool Continue(int Vtp, std::string &Error);
    // Runs a halted VTP to its next statement: of the same routine or the
    // caller's (Over), the next one anywhere (Into), the caller's after the
    // return (Out).
    bool Step(int Vtp, StepKind Kind, std::string &Error);
    // Halts one VTP, or every running VTP with Vtp 0.
    bool Pause(int Vtp, std::string &Error);
    // Waits until VTP Vtp (0: any) is halted, at most TimeoutMs; the place
    // of the halted VTP in Place.
    bool WaitForHalt(int Vtp, int TimeoutMs, VtpPlace &Place, std::string &Error);
    // Why the VTP last stopped.
    HaltReason ReasonOf(int Vtp) const;

    // The variables in scope at the halted VTP's line, read from the
    // instrument.
    std::vector<VariableValue> Variables(int Vtp, std::string &Error);
    // Writes a variable in scope by name; Value a number, or a text for text
    // variables.
    bool WriteVariable(int Vtp, const std::string &Name, const std::string &Value, std::string &Error);

    void InputSocket(const std::string &ResponseStr, int32_t IDnum, const std::string &ErrorStr) override;

    struct Impl; // the session's state (DebugSession.cpp)

  private:
    Impl *d_;
};
