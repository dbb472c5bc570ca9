#include "DebugCoreAdapter.h"

// Placeholder until the debugger core is merged.
namespace {
const char *const NotYet = "Debugging is not available in this build.";
}

std::unique_ptr<ProgramMap> NormalBuildMap() { return nullptr; }
std::unique_ptr<ProgramMap> DebugBuildMap() { return nullptr; }
DebugStartResult StartDebugBuild(const std::vector<Breakpoint> &) { return {NotYet, {}, 0}; }
std::string ResumeVtp(int, ResumeKind) { return NotYet; }
std::string HaltVtp(int) { return NotYet; }
std::string HaltReason(int) { return "halted"; }
std::vector<VariableValue> ReadVariables(int, std::string &Error)
{
    Error = NotYet;
    return {};
}
std::string WriteVariable(int, const std::string &, const std::string &) { return NotYet; }
void EndDebugSession() {}
