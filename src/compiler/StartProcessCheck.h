#pragma once
#include <string>

// The project names the process its program starts with; when no PROCESS of
// the program has that name, the program starts at its first process instead.
// That is worth a warning, not an error: the code stays as it is.

// The warning line for the symbol file a compile wrote (no process carries the
// start flag while there are processes), or empty text; none when the project
// names no start process (empty or "(none)").
std::string StartProcessWarning(const std::string &SymbolFile, const std::string &StartProcess);
