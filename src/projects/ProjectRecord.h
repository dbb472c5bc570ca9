#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The current project: its files, target and compiler and run options.
struct ProjectRecord {
    std::string Name;                 // project file name without extension; empty while none is open
    std::string Path;                 // folder of the project file and its sources, no final separator
    std::string Title = "[undefined]";
    int32_t ProgramNumber = 500;
    std::string Target;
    std::string Version;
    std::vector<std::string> Sources{"[untitled]"};
    std::vector<std::string> Symbols;
    std::string StartProcess = "Start";
    bool SystemAccess = false;
    bool Debug = true;
    bool StopOnFirst = true;
    int32_t MaxErrorCount = 20;
    bool ResetBeforeRun = true;
    bool RunWithLauncher = true;
    int32_t StartVTP = 2;
    float VtpVersion = 1.0f; // derived from the target, never stored
};

// Folder + separator + Name, where Name may use "\" or "/" between its parts;
// separators added or converted are the platform's.
std::string FolderFile(std::string_view Folder, std::string_view Name);

// Folders beside the program.
std::string ProjectsFolderOf(std::string_view ProgramFolder);
std::string TargetsFolderOf(std::string_view ProgramFolder);
std::string LibraryFolderOf(std::string_view ProgramFolder);

// Files of a project, all in its folder and named after it.
std::string ProjectFilePath(const ProjectRecord &Project);
std::string ObcFilePath(const ProjectRecord &Project);
std::string ApfFilePath(const ProjectRecord &Project);
std::string ErrFilePath(const ProjectRecord &Project);
std::string SymFilePath(const ProjectRecord &Project);

// The new-project values: empty Name, Path the projects folder, the given target.
ProjectRecord DefaultProject(std::string_view ProgramFolder, std::string_view TargetName,
                             std::string_view TargetVersion);
