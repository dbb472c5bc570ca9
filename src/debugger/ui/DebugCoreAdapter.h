#pragma once
#include "BreakpointFile.h"

#include <memory>
#include <string>
#include <vector>

class DebugSession;

// The debugger core in the windows' terms: the statement maps of the
// project's builds, and the debug session the windows drive.

struct CodePlace {
    std::string File;
    int Line = 0;
    bool Valid() const { return Line > 0; }
};

// The statements of a build of the project, from its debug file.
class ProgramMap
{
  public:
    virtual ~ProgramMap() = default;
    // The statement a program counter is in (greatest start address not above it).
    virtual CodePlace PlaceOf(long long Pc) const = 0;
    // The first line at or after Line of File that starts a statement; 0 when none.
    virtual int StatementLineFrom(const std::string &File, int Line) const = 0;
    // Whether the build saw File as it is on disk now (not edited since).
    virtual bool Covers(const std::string &File) const = 0;
    // Whether the debug file was written again (or removed) since it was read.
    virtual bool Stale() const = 0;
};

// The map of the project's normal build and of its debug build (nullptr when
// the build's debug file is missing or unreadable).
std::unique_ptr<ProgramMap> NormalBuildMap();
std::unique_ptr<ProgramMap> DebugBuildMap();

struct MovedBreakpoint {
    Breakpoint From;
    int ToLine = 0;
};

struct DebugStartResult {
    std::string Error;                  // empty on success
    std::vector<MovedBreakpoint> Moved; // breakpoints on lines without a statement
    int Vtp = 0;                        // the VTP the program was started on
};

// Compiles the debug build with the breakpoints (errors go to the compiler
// status list), loads it and runs it as Load & Run does; the session then
// follows it.
DebugStartResult StartDebugBuild(const std::vector<Breakpoint> &Breakpoints);
// The session of the debug build running, nullptr when none.
DebugSession *CurrentSession();
void EndDebugSession();
