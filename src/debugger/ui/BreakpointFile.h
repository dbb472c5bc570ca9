#pragma once
#include "DebugBuild.h"

#include <string>
#include <vector>

// The breakpoints of a project, kept beside its project file in a file of
// their own ("NAME.brk", a settings file):
//   [BREAKPOINTS]
//   Number=2
//   Break1=main.src,14
//   Break2=tick.src,5
// No Qt here: the editor's margin and the command line read the same file.

// The path of the breakpoint file of the project NAME in Folder.
std::string BreakpointFilePath(const std::string &Folder, const std::string &ProjectName);

// The breakpoints in the file, in file order; none when it is missing.
// Entries that do not read as FILE,LINE with a line of 1 or more are passed over.
std::vector<Breakpoint> ReadBreakpointFile(const std::string &Path);

// Writes the whole file (replacing it only once complete); an empty list
// removes the file. False when it could not be written.
bool WriteBreakpointFile(const std::string &Path, const std::vector<Breakpoint> &Breakpoints);
