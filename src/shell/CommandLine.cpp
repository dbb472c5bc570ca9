#include "CommandLine.h"

#include "MiscStuff.h"
#include "ProgramFolder.h"

StartupSwitches ParseCommandLine(const std::string &CommandLine, const std::string &ProgramFolder)
{
    StartupSwitches s;
    const std::string upper = UpperText(CommandLine);
    const size_t acx = upper.find("/ACX");
    std::string path;
    if (acx != std::string::npos && CommandLine.size() > acx + 5)
        path = CommandLine.substr(acx + 5);
    s.Acx = !path.empty();
    // Switches in the script's path are part of the path.
    const std::string switches = s.Acx ? upper.substr(0, acx) : upper;
    s.Hop = switches.find("/HOP") != std::string::npos;
    s.End = switches.find("/END") != std::string::npos;
    if (s.Acx) {
        const bool absolute = (path.size() >= 2 && path[1] == ':') || path[0] == '/';
        s.AcxPath = absolute ? path : FolderPath(ProgramFolder, path);
    }
    return s;
}
