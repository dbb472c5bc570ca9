#pragma once
#include <string>
#include <vector>

// A breakpoint: a source file's name (as the debug file names it, without
// folder) and a line from 1.
struct Breakpoint {
    std::string File;
    int Line = 0;
    bool operator==(const Breakpoint &) const = default;
};

// What a debug build left behind.
struct DebugBuildResult {
    int Errors = 0;     // the compiler's error count (0: the program file was written)
    std::string Folder; // the debug build's own folder
    std::string ObcFile, SymFile, DbgFile, ErrFile;
    std::string Summary; // the compiler's size summary
    // Per requested breakpoint, in the order given: where it halts (the next
    // line with a statement at or after the one asked for); Line 0 when the
    // file has no statement there.
    std::vector<Breakpoint> Placed;
};

// The folder of a project's debug build: "debug" in the project folder. The
// normal build's files beside the project are never written by a debug build.
std::string DebugBuildFolder(const std::string &ProjectFolder);

// Compiles the project (as Compile does, options "CD" without the progress
// window) into the debug build's folder, with a halt check before every
// statement and a halt at every breakpoint. ProjectFolder: where the sources
// are, empty for the project file's stored Path; TargetFolder as for
// CompileProject.
DebugBuildResult BuildForDebugging(const std::string &ProjectFile, const std::vector<Breakpoint> &Breakpoints,
                                   const std::string &TargetFolder = {},
                                   const std::string &ProjectFolder = {});

// The debug build's files of a project that was built before.
DebugBuildResult DebugBuildFiles(const std::string &ProjectFile, const std::string &ProjectFolder = {});
