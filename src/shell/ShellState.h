#pragma once
#include "RecentProjects.h"

#include <string>

// The shell's shared state: one record for the whole run, created by start-up
// and read and written in place by the shell and the project commands.

// What the Print toolbar button prints.
enum ActiveViewKind : int {
    ActiveViewNone = 0,
    ActiveViewSource = 1,   // the source text has the keyboard focus
    ActiveViewExplorer = 2, // the flash explorer is the active window
};

struct ShellState {
    std::string ProductName = "Atelier"; // printed in page headers
    bool SystemView = false;             // the flash explorer shows system files
    std::string ProjectsFolder;          // where project file dialogs open
    bool SourceWindowOpen = false;
    bool InstantHelp = false; // the source editor shows its help pane
    bool ExplorerOpen = false;
    bool ProjectChanged = false; // project settings changed since load or save
    bool ProgramLoaded = false;  // compiled program loaded into the instrument's RAM
    // Most recent first; a full project file path or "-" for an empty slot.
    RecentProjectList RecentProjects{"-", "-", "-", "-"};
    int ActiveView = ActiveViewNone;
};

// The single shell state of the program.
ShellState &Shell();

// Initial values of start-up: product name, system view off, projects folder
// ProgramFolder + "/Projects", all flags cleared, active view none. The recent
// projects and the instant help setting are left to the settings reader.
void ResetShellState(const std::string &ProgramFolder);
