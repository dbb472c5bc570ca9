#pragma once
#include <string>
#include <string_view>

// The program folder (the folder holding the program file) and paths under it.

// The folder of the running executable, unless a test has set another.
std::string ProgramFolder();
void OverrideProgramFolder(const std::string &Folder);

// A path under the program folder; Relative may separate its parts with "\"
// or "/" (as the product's texts do), e.g. InProgramFolder("targets\\targets.dat").
std::string InProgramFolder(std::string_view Relative);

// Folder + "/" + Relative, with "\" in either part taken as "/".
std::string FolderPath(std::string_view Folder, std::string_view Relative);
