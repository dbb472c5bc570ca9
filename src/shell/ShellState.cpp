/*
 * Holds the program's single ShellState and resets its start-up values, taking the projects folder
 * from FoldersFor.
 */
#include "ShellState.h"

#include "ProgramFolder.h"
#include "UserFolders.h"

ShellState &Shell()
{
    // Constructed on the first call and shared by every caller for the rest of the run.
    static ShellState state;
    return state;
}

void ResetShellState(const std::string &ProgramFolder)
{
    ShellState &s = Shell();
    s.ProductName = "Atelier";
    s.SystemView = false;
    s.ProjectsFolder = FoldersFor(ProgramFolder).Projects;
    s.SourceWindowOpen = false;
    s.ExplorerOpen = false;
    s.ProjectChanged = false;
    s.ProgramLoaded = false;
    s.ActiveView = ActiveViewNone;
}
