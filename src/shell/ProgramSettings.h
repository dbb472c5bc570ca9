#pragma once
#include "RecentProjects.h"

#include <string>

struct PortMap;
struct WatchState;

// The program settings file "MvAt.ini" in the program folder: the main
// window's placement, the device choice and the recent projects. The watch
// section and the port map are read and written by their own modules; the
// whole file is written back at exit.
struct ProgramSettings {
    // Main window, twips; -1 (missing) is corrected by the placement limits.
    int Left = -1;
    int Top = -1;
    int Width = -1;
    int Height = -1;
    int State = 0; // 0 normal, 1 minimized, 2 maximized
    bool InHelp = true;
    int Port = 1;
    int NomSpeed = 3;
    int TargetID = 0;
    RecentProjectList Recent{"-", "-", "-", "-"};
};

// The path of "MvAt.ini" in the program folder.
std::string ProgramSettingsPath();

// Missing keys and a missing or unreadable file give the defaults.
ProgramSettings ReadProgramSettings(const std::string &IniPath);

// The whole file: [GENERAL], [DEVICE], [RECENT], the watch section and the
// port map, CR LF line ends.
std::string ProgramSettingsText(const ProgramSettings &Settings, const WatchState &Watch, const PortMap &Ports);

// Replaces the file with the text above only once it is completely written;
// false (and the old file intact) when it could not.
bool WriteProgramSettings(const std::string &IniPath, const ProgramSettings &Settings, const WatchState &Watch,
                          const PortMap &Ports);
