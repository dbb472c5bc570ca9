#pragma once
#include <string>

// The project commands of the File menu and the project file of the current
// project (Project(), ProjectLibrary(), Shell() and Watch()).

// Sets the new-project values with an empty name, the projects folder to the
// project folder, and no libraries.
void ProjectDefaults();

// File > New Project.
void NewProject();
// File > Open Project (empty path or "-": asks for the file), a recent project.
void OpenProject(const std::string &FilePath);
// File > Save Project (false) and Save As Project (true). True when the
// project file was written.
bool SaveProject(bool AskForName);
// Asked when the main window is about to close: true to cancel the exit.
bool AskSaveOnExit();

// Reads the current project's file (Name and Path set) with its watch
// section, VTP version and libraries; warns about missing libraries.
void ReadProjectFile();
// Writes the current project's file; false (after the message) on failure.
bool WriteProjectFile();

// Puts FilePath at the top of the shell's recent projects and re-captions the menu.
void UpdateRecentProjects(const std::string &FilePath);
// Sets the project's VtpVersion from its target and version.
void DeriveVtpVersion();

// "Project Files (*.prj)|*.prj|All Files (*.*)|*.*"
extern const char *const ProjectFileFilter;
