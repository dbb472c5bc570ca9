#pragma once
#include "ProjectRecord.h"
#include "WatchSection.h"

#include <string>

// Reads the project file at File into Project (all but Name, Path and
// VtpVersion, which the caller sets) and its watch section into Watch.
// Missing keys take their defaults; a missing file reads as all defaults.
void ReadProjectFile(const std::string &File, ProjectRecord &Project, WatchState &Watch);

// The project file's text. LibraryNames and LibrarySources are the used
// libraries' names and source paths, each joined by "|".
std::string ProjectFileText(const ProjectRecord &Project, const WatchState &Watch,
                            const std::string &LibraryNames, const std::string &LibrarySources);

// Writes the project file at ProjectFilePath(Project), replacing it only when
// complete. Empty on success, else the description of the failure.
std::string WriteProjectFile(const ProjectRecord &Project, const WatchState &Watch,
                             const std::string &LibraryNames, const std::string &LibrarySources);
