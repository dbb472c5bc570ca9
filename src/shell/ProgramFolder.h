#pragma once
#include <string>
#include <string_view>

// The program folder (the folder holding the program file) and paths under it.

// The folder of the running executable, unless a test has set another.
std::string ProgramFolder();
void SetProgramFolder(const std::string &Folder);

// Folder + separator + Relative, where Relative may use "\" or "/" between
// its parts (as the product's texts do); the result uses "/".
std::string JoinPath(std::string_view Folder, std::string_view Relative);

// JoinPath(ProgramFolder(), Relative), e.g. InProgramFolder("targets\\targets.dat").
std::string InProgramFolder(std::string_view Relative);
