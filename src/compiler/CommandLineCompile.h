#pragma once
#include <iosfwd>
#include <string>
#include <vector>

// Compiling from the command line (mvatc, mvat compile and load): the project
// folder is the folder of the project file given, whatever its stored Path.

struct CommandLineCompile {
    enum class Listing {
        StatusLines, // the environment's "Line:  0012,  Error:  1021  -  ..." form
        FileLine,    // "FILE:LINE: error NNNN: MESSAGE"
    };
    std::string ProjectFile;  // as given
    std::string Options = "D";
    std::string TargetFolder; // empty: "targets" in the program folder
    Listing Form = Listing::StatusLines;
    std::string ProgramName = "mvatc"; // begins the messages
};

// The absolute path of a project file and its folder.
struct CommandLineProject {
    std::string File;
    std::string Folder;
};
CommandLineProject ResolveCommandLineProject(const std::string &ProjectFile);

// The line said on standard error when the stored Path names another folder
// than the project file's; empty when it names the same one.
std::string FolderNote(const CommandLineProject &Project);

// Compiles: phases and the folder note to Err, error lines or the size lines
// to Out. Returns the exit status: 0 without errors, 1 with compile errors,
// 2 for an unreadable project file.
int CompileFromCommandLine(const CommandLineCompile &Request, const std::string &ProgramFolder, std::ostream &Out,
                           std::ostream &Err);
