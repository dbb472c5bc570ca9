#pragma once
#include "BreakpointFile.h"

#include <memory>
#include <string>
#include <vector>

// What the debugger windows ask of the debugger core, in the windows' terms.
// One file adapts the core's session to it, so the windows do not follow
// every change of the core.

struct CodePlace {
    std::string File;
    int Line = 0;
    bool Valid() const { return Line > 0; }
};

// The statements of the program in RAM, from a build's debug file.
class ProgramMap
{
  public:
    virtual ~ProgramMap() = default;
    // The statement a program counter is in (greatest start address not above it).
    virtual CodePlace PlaceOf(long long Pc) const = 0;
    // The first line at or after Line of File that starts a statement; 0 when none.
    virtual int StatementLineFrom(const std::string &File, int Line) const = 0;
};

// The map of the project's normal build and of its debug build (nullptr when
// the build's files are missing or unreadable).
std::unique_ptr<ProgramMap> NormalBuildMap();
std::unique_ptr<ProgramMap> DebugBuildMap();

enum class ResumeKind { Continue, StepOver, StepInto, StepOut };

struct MovedBreakpoint {
    Breakpoint From;
    int ToLine = 0;
};

struct DebugStartResult {
    std::string Error;                  // empty on success
    std::vector<MovedBreakpoint> Moved; // breakpoints on lines without a statement
    int Vtp = 0;                        // the VTP the program was started on
};

// Compiles the debug build with the breakpoints, loads it and runs it as Load & Run does.
DebugStartResult StartDebugBuild(const std::vector<Breakpoint> &Breakpoints);

// Resumes a halted VTP: to the next breakpoint, or one step. Empty or the message.
std::string ResumeVtp(int Vtp, ResumeKind Kind);
// Halts VTP Vtp (0: every running VTP). Empty or the message.
std::string HaltVtp(int Vtp);
// Why a halted VTP stopped: "breakpoint", "step", "pause" or "halted".
std::string HaltReason(int Vtp);

struct VariableValue {
    std::string Name;
    std::string Scope; // "Local", "Parameter", "Global"
    std::string Type;  // "Numeric", "String"
    std::string Value; // texts in quotation marks
};
// The variables in scope at the place where VTP Vtp stopped, with their values.
std::vector<VariableValue> ReadVariables(int Vtp, std::string &Error);
// Writes a variable of the VTP's scope. Empty or the message.
std::string WriteVariable(int Vtp, const std::string &Name, const std::string &Value);
// The debug session ended (the program was stopped or another was loaded).
void EndDebugSession();
