#pragma once
// The watch state record is the shell's plain record; its file form lives here.
#include "../shell/WatchState.h"

#include <string>

// Reads the section "WATCH" of a settings file (a project file or the program
// settings file) into Watch. A missing file or section gives the defaults.
void ReadWatchSection(const std::string &File, WatchState &Watch);

// The section "[WATCH]" as written into those files, lines ended by CR LF.
std::string WatchSectionText(const WatchState &Watch);
