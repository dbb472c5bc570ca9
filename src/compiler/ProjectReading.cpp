#include "ProjectReading.h"

#include "CompilerFailure.h"
#include "CompilerSettings.h"
#include "CompilerState.h"
#include "LeadingNumber.h"
#include "MiscStuff.h"

#include <algorithm>

namespace {

// A path from the project file: "\\" or "/" between folders; a relative path
// (no drive, no leading separator) lies in the program folder.
std::string ProgramPath(std::string path, const std::string &programFolder)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    bool absolute = (!path.empty() && path[0] == '/') || (path.size() > 1 && path[1] == ':');
    if (absolute || path.empty() || path == "(none)")
        return path;
    return programFolder + "/" + path;
}

int64_t ListSize(const CompilerSettings &p, const char *section)
{
    return std::clamp<int64_t>(LeadingInteger(p.Get(section, "Number", "0")), 0, INT32_MAX);
}

// Appends the entries Key1..KeyN of Section. Past a missing key every entry is
// "(none)", a missing file that ends the compilation before the passes, so
// the reading stops at the first one.
void ReadList(Compiler &C, const CompilerSettings &p, const char *section, const char *key, int kind,
              const std::string &programFolder)
{
    int64_t number = ListSize(p, section);
    for (int64_t n = 1; n <= number; ++n) {
        std::string value = p.Get(section, key + std::to_string(n), "(none)");
        if (kind == 2) {
            size_t at = value.find('@');
            if (at != std::string::npos)
                value = value.substr(at + 1);
            value = ProgramPath(value, programFolder);
        }
        C.reader.sources.push_back({value, kind});
        if (value == "(none)")
            break;
    }
}

} // namespace

void ReadProjectData(Compiler &C, const std::string &ProjectFile, const std::string &ProgramFolder,
                     const std::string &FolderOverride)
{
    CompilerSettings p(ProjectFile);
    ProjectData &d = C.project;
    d.name = p.Get("GENERAL", "Name", "default");
    std::string folder = FolderOverride.empty()
                             ? ProgramPath(p.Get("GENERAL", "Path", ProgramFolder + "/projects"), ProgramFolder)
                             : FolderOverride;
    if (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    d.folder = folder;
    C.errorPath = C.OutputPath(".err");
    C.debugPath = C.OutputPath(".dbg");

    d.target = p.Get("OPTIONS", "Target", "(none)");
    d.version = static_cast<float>(LeadingNumber(p.Get("OPTIONS", "Version", "0")));
    std::string debug = p.Get("OPTIONS", "Debug", "YES");
    d.debug = UpperText(debug) == "YES" || TrimBlanks(debug) == "-1";
    d.systemAccess = CheckedInt32(LeadingNumber(p.Get("OPTIONS", "SystemAccess", "0")));
    d.startProcess = p.Get("OPTIONS", "StartProcess", "(none)");
    d.maxErrorCount = LeadingInteger(p.Get("OPTIONS", "MaxErrorCount", "20"));

    C.reader.projectFolder = d.folder;
    C.reader.sources.clear();
    ReadList(C, p, "SOURCE", "Source", 1, ProgramFolder);
    ReadList(C, p, "LIBRARY", "LibFile", 2, ProgramFolder);
}
