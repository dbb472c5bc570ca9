#pragma once
#include <string>

struct Compiler;

// Reads the project file into the compiler's project data and source list,
// with the compiler's reading rule (an empty value stays empty).
void ReadProjectData(Compiler &C, const std::string &ProjectFile, const std::string &ProgramFolder);
