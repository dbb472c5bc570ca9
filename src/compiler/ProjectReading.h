#pragma once
#include <string>

struct Compiler;

// Reads the project file into the compiler's project data and source list,
// with the compiler's reading rule (an empty value stays empty). A non-empty
// FolderOverride is the project folder instead of the stored Path.
void ReadProjectData(Compiler &C, const std::string &ProjectFile, const std::string &ProgramFolder,
                     const std::string &FolderOverride = {});
