/*
 * Reads and writes the project file, an INI-style text with the sections GENERAL, SOURCE, SYMBOL,
 * LIBRARY, OPTIONS and WATCH. ReadProjectFile pulls each key through GPPS with a default for that
 * key, then turns numbers and flags into the record's types. ProjectFileText builds the whole text
 * as one string in a fixed section order with CR LF line ends, and WriteProjectFile hands that
 * string to WriteFileReplacing at the path ProjectFilePath gives. The WATCH section goes through
 * the WatchSection functions, so project files and the program settings file share one form.
 */
#include "ProjectFile.h"

#include "INIdata.h"
#include "LeadingNumber.h"
#include "ListCount.h"
#include "MiscStuff.h"

#include <algorithm>
#include <limits>

namespace {

// The LIBRARY section allows this many lines; JoinedList passes one less, 50, to ParseBarFields.
constexpr int MaxLibraryLines = 51;

// Takes the leading integer and clamps it to the int32 range, so "9999999999" becomes 2147483647
// instead of wrapping around.
int32_t ToInt32(std::string_view Text)
{
    int64_t value = LeadingInteger(Text);
    value = std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(value);
}

// Any nonzero leading number is true, so both "-1" (what BoolText writes) and "1" read as set.
bool ToBool(std::string_view Text) { return LeadingNumber(Text) != 0; }

// Numbers after "Number=" and "ProgramNumber=" carry a blank before them
// unless they are negative.
std::string SpacedNumber(int64_t Value) { return (Value >= 0 ? " " : "") + std::to_string(Value); }

// True is written as -1, the same form the flag defaults in ReadProjectFile use.
std::string BoolText(bool Value) { return Value ? "-1" : "0"; }

// Reads Key1..KeyN of Section, with N taken from its Number key through ListCount. An entry
// missing from the file reads as "[unknown]", so the list still has N items.
std::vector<std::string> ReadList(const std::string &File, const char *Section, const char *Key)
{
    std::vector<std::string> list;
    const int64_t count = ListCount(GPPS(Section, "Number", "0", File), File);
    for (int64_t n = 1; n <= count; ++n)
        list.push_back(GPPS(Section, Key + std::to_string(n), "[unknown]", File));
    return list;
}

// For Section "SOURCE", Key "Source" and {"main.src"}, the text is "[SOURCE]", "Number= 1",
// "Source1=main.src" and a blank line, each ended by CR LF.
std::string ListSection(const char *Section, const char *Key, const std::vector<std::string> &List)
{
    std::string out = std::string("[") + Section + "]\r\nNumber=" + SpacedNumber(static_cast<int64_t>(List.size())) +
                      "\r\n";
    for (size_t n = 0; n < List.size(); ++n)
        out += Key + std::to_string(n + 1) + "=" + List[n] + "\r\n";
    return out + "\r\n";
}

// Empty text gives no entries without calling ParseBarFields.
std::vector<std::string> JoinedList(const std::string &Joined)
{
    if (Joined.empty())
        return {};
    return ParseBarFields(Joined, MaxLibraryLines - 1);
}

// Number counts the names only. The LibFile lines come from the sources list in a loop of their
// own, each written as " 0@" plus the path, so lists of different lengths give that many Lib and
// LibFile lines each.
std::string LibrarySection(const std::string &Names, const std::string &Sources)
{
    const std::vector<std::string> names = JoinedList(Names);
    const std::vector<std::string> sources = JoinedList(Sources);
    std::string out = "[LIBRARY]\r\nNumber=" + SpacedNumber(static_cast<int64_t>(names.size())) + "\r\n";
    for (size_t n = 0; n < names.size(); ++n)
        out += "Lib" + std::to_string(n + 1) + "=" + names[n] + "\r\n";
    for (size_t n = 0; n < sources.size(); ++n)
        out += "LibFile" + std::to_string(n + 1) + "= 0@" + sources[n] + "\r\n";
    return out + "\r\n";
}

} // namespace

// Several file defaults differ from ProjectRecord's initial values. A file without Title, Debug,
// Target or StartProcess yields "[unknown]", false, "[unknown]" and "[unknown]", not
// "[undefined]", true, empty and "Start". Name and Path are written by ProjectFileText but never
// read here.
void ReadProjectFile(const std::string &File, ProjectRecord &Project, WatchState &Watch)
{
    Project.Title = GPPS("GENERAL", "Title", "[unknown]", File);
    Project.ProgramNumber = ToInt32(GPPS("GENERAL", "ProgramNumber", "500", File));
    Project.Sources = ReadList(File, "SOURCE", "Source");
    Project.Symbols = ReadList(File, "SYMBOL", "Symbol");
    Project.Target = GPPS("OPTIONS", "Target", "[unknown]", File);
    Project.Version = GPPS("OPTIONS", "Version", "[unknown]", File);
    Project.Debug = ToBool(GPPS("OPTIONS", "Debug", "0", File));
    Project.StartVTP = ToInt32(GPPS("OPTIONS", "StartVTP", "2", File));
    Project.StartProcess = GPPS("OPTIONS", "StartProcess", "[unknown]", File);
    Project.SystemAccess = ToBool(GPPS("OPTIONS", "SystemAccess", "0", File));
    Project.StopOnFirst = ToBool(GPPS("OPTIONS", "StopOnFirst", "-1", File));
    Project.MaxErrorCount = ToInt32(GPPS("OPTIONS", "MaxErrorCount", "20", File));
    Project.ResetBeforeRun = ToBool(GPPS("OPTIONS", "ResetBeforeRun", "-1", File));
    Project.RunWithLauncher = ToBool(GPPS("OPTIONS", "RunWithLauncher", "-1", File));
    ReadWatchSection(File, Watch);
}

// Sections come in the order GENERAL, SOURCE, SYMBOL, LIBRARY, OPTIONS, WATCH. GENERAL gets its
// blank line from the double CR LF after ProgramNumber, each list section ends with its own blank
// line, and VtpVersion is never written.
std::string ProjectFileText(const ProjectRecord &Project, const WatchState &Watch,
                            const std::string &LibraryNames, const std::string &LibrarySources)
{
    std::string out = "[GENERAL]\r\n";
    out += "Name=" + Project.Name + "\r\n";
    out += "Path=" + Project.Path + "\r\n";
    out += "Title=" + Project.Title + "\r\n";
    out += "ProgramNumber=" + SpacedNumber(Project.ProgramNumber) + "\r\n\r\n";
    out += ListSection("SOURCE", "Source", Project.Sources);
    out += ListSection("SYMBOL", "Symbol", Project.Symbols);
    out += LibrarySection(LibraryNames, LibrarySources);
    out += "[OPTIONS]\r\n";
    out += "Target=" + Project.Target + "\r\n";
    out += "Version=" + Project.Version + "\r\n";
    out += "Debug=" + BoolText(Project.Debug) + "\r\n";
    out += "StartVTP=" + std::to_string(Project.StartVTP) + "\r\n";
    out += "StartProcess=" + Project.StartProcess + "\r\n";
    out += "SystemAccess=" + BoolText(Project.SystemAccess) + "\r\n";
    out += "StopOnFirst=" + BoolText(Project.StopOnFirst) + "\r\n";
    out += "MaxErrorCount=" + std::to_string(Project.MaxErrorCount) + "\r\n";
    out += "ResetBeforeRun=" + BoolText(Project.ResetBeforeRun) + "\r\n";
    out += "RunWithLauncher=" + BoolText(Project.RunWithLauncher) + "\r\n";
    out += "\r\n" + WatchSectionText(Watch);
    return out;
}

std::string WriteProjectFile(const ProjectRecord &Project, const WatchState &Watch,
                             const std::string &LibraryNames, const std::string &LibrarySources)
{
    // On failure the message names the project file path. Success returns an empty string, which
    // is what callers test for.
    if (!WriteFileReplacing(ProjectFilePath(Project), ProjectFileText(Project, Watch, LibraryNames, LibrarySources)))
        return "The file " + ProjectFilePath(Project) + " could not be written.";
    return {};
}
