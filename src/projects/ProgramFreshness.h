#pragma once
#include "ProjectRecord.h"

#include <string>

// Whether a compiled program still stands for the project's sources.
enum class ProgramFreshness {
    Current,           // compiled from the sources as they are
    LastCompileFailed, // the last compile left errors: the program is an older one
    SourceNewer,       // a source file was changed after the program was compiled
};

// Judges ProgramFile (the ".obc" or ".apf" of Project) against the error
// listing of the last compile and the project's source files. A missing
// program file counts as current: the callers report that case themselves.
ProgramFreshness JudgeProgram(const ProjectRecord &Project, const std::string &ProgramFile);

// The question asked before an older program is sent to the instrument; Action
// is what would be done ("load and run", "write to the flash memory").
std::string StaleProgramQuestion(ProgramFreshness Freshness, const ProjectRecord &Project,
                                 const std::string &Action);

// Creates the project's source files that do not exist yet, empty, so that a
// file added to the project compiles at once. Empty on success, else the
// message naming the file that could not be made.
std::string CreateMissingSources(const ProjectRecord &Project);
