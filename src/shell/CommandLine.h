#pragma once
#include <string>
#include <vector>

// The start-up switches "/HOP", "/ACX path" and "/END".
struct StartupSwitches {
    bool Hop = false;
    bool Acx = false;
    bool End = false;
    std::string AcxPath; // full path of the auto-configuration script
};

// Reads the switches from the command line text (the arguments joined by
// blanks). "/ACX" takes the rest of the line after itself and one separating
// character as the script's path, so it must come last (but for a trailing
// "/END" standing as a word of its own, which ends the run); the other switches are
// looked for before it only, so a path such as /tmp/hop/x.acx switches nothing
// on. A path with a drive ("C:") or beginning with "/" is used as it is; any
// other path lies in ProgramFolder.
StartupSwitches ParseCommandLine(const std::string &CommandLine, const std::string &ProgramFolder);

// The project to open: the first argument that names a ".prj" file (any case)
// and is not the script of "/ACX"; empty when there is none.
std::string ProjectFileArgument(const std::vector<std::string> &Arguments);
