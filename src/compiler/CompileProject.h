#pragma once
#include <string>
#include <vector>

class CompileProgress;
struct Compiler;

// Compiles the project at ProjectFile (full path of the .prj file) into VTP
// object code and the .obc, .sym, .dbg and .err files beside it.
//   Options: "C" goes on after errors until MaxErrorCount is exceeded,
//            "D" reports progress to Progress (may be null).
//   Summary: receives the size summary "len|pct|num|txt|pct|num|txt|pct|".
//   TargetFolder: the target folder ending in a separator, or empty for
//            "Targets" in the program folder (see SetProgramFolder).
//   ProjectFolder: where sources and outputs are; empty for the project
//            file's stored Path (the environment's rule).
// Returns the error count, 0 for success.
int CompileProject(const std::string &ProjectFile, const std::string &Options, std::string &Summary,
                   const std::string &TargetFolder, CompileProgress *Progress = nullptr,
                   const std::string &ProjectFolder = {});

// The phases of CompileProject on a compilation state the caller prepared
// (options, progress, hooks, sources in memory): the same files, or none
// without C.writeFiles. Returns the error count.
int RunCompilation(Compiler &C, const std::string &ProjectFile, std::string &Summary,
                   const std::string &TargetFolder, const std::string &ProjectFolder = {});
struct DebugCompile;
// CompileProject for a debug build (DebugCompile.h): its own output folder,
// a halt check before every statement, the breakpoints placed.
int CompileProjectForDebugging(const std::string &ProjectFile, const std::string &Options, std::string &Summary,
                               const std::string &TargetFolder, DebugCompile &Debug,
                               const std::string &ProjectFolder = {});

// The program folder: the default project folder ("projects" in it) and the
// default target folder ("Targets" in it). Empty means the current folder.
void SetProgramFolder(const std::string &Folder);

// The path of an output file of the project (Extension ".err", ".obc", ".sym",
// ".dbg"): the project folder and name as the compiler reads them, or the
// given ProjectFolder and the stored name.
std::string ProjectOutputFile(const std::string &ProjectFile, const std::string &Extension,
                              const std::string &ProjectFolder = {});

// The project folder the project file's stored Path names.
std::string StoredProjectFolder(const std::string &ProjectFile);

// The full paths of the sources a compilation reads: the project's own, then
// the libraries', in the compiler's order.
std::vector<std::string> ProjectSourcePaths(const std::string &ProjectFile, const std::string &ProjectFolder = {});
