/*
 * Reads the start-up switches from the raw command line: /ACX followed by a script path, plus /HOP
 * and /END. It also picks a project file from the separate argument list. A relative script path
 * is joined to the program folder.
 */
#include "CommandLine.h"

#include "MiscStuff.h"
#include "ProgramFolder.h"

namespace {

std::string TrimRight(std::string Text)
{
    while (!Text.empty() && (Text.back() == ' ' || Text.back() == '\t'))
        Text.pop_back();
    return Text;
}

// "/END" as a word of its own at the very end: "x.acx /END" or just "/END".
bool EndsWithEndWord(const std::string &Text)
{
    const std::string t = UpperText(TrimRight(Text));
    if (t.size() < 4 || t.compare(t.size() - 4, 4, "/END") != 0)
        return false;
    // The character before "/END" must be a space or tab, so "run/END" does not count as the
    // switch.
    return t.size() == 4 || t[t.size() - 5] == ' ' || t[t.size() - 5] == '\t';
}

} // namespace

StartupSwitches ParseCommandLine(const std::string &CommandLine, const std::string &ProgramFolder)
{
    StartupSwitches s;
    const std::string upper = UpperText(CommandLine);
    const size_t acx = upper.find("/ACX");
    std::string path;
    // The path starts five characters after the match, past "/ACX" and one separator: "/ACX
    // run.acx" gives "run.acx".
    if (acx != std::string::npos && CommandLine.size() > acx + 5)
        path = CommandLine.substr(acx + 5);
    s.End = EndsWithEndWord(path);
    if (s.End) {
        path = TrimRight(path);
        path = TrimRight(path.substr(0, path.size() - 4));
    }
    s.Acx = !path.empty();
    // Switches in the script's path are part of the path.
    const std::string switches = s.Acx ? upper.substr(0, acx) : upper;
    s.Hop = switches.find("/HOP") != std::string::npos;
    s.End = s.End || switches.find("/END") != std::string::npos;
    if (s.Acx) {
        // A drive-letter colon or a leading slash counts as absolute. Reading path[0] is fine
        // because Acx means the path is not empty.
        const bool absolute = (path.size() >= 2 && path[1] == ':') || path[0] == '/';
        s.AcxPath = absolute ? path : FolderPath(ProgramFolder, path);
    }
    return s;
}

std::string ProjectFileArgument(const std::vector<std::string> &Arguments)
{
    for (const std::string &a : Arguments) {
        // Arguments after /ACX belong to the script and are never taken as the project.
        if (UpperText(a) == "/ACX")
            break;
        // Needs more than four characters, so a bare ".prj" is skipped; the first match wins.
        if (a.size() > 4 && UpperText(a.substr(a.size() - 4)) == ".PRJ")
            return a;
    }
    return {};
}
