#pragma once
#include "ProjectRecord.h"

#include <string>

// The flash program file of a project: its compiled program packed as flash
// file 196608 + ProgramNumber with the items title, program file name, the
// program file's time ("dd mmm yyyy, hh:mm:ss") and the program text.
// Nothing is written when the ".obc" file is missing; false then or on a file error.
bool BuildApfFile(const ProjectRecord &Project);

// The time text of the items: "12 Dec 2026, 22:05:09".
std::string ApfTimeText(const std::string &FilePath);
