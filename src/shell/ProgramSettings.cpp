/*
 * Reads and writes the program settings file. ReadProgramSettings fills a ProgramSettings key by
 * key through GPPS with defaults. ProgramSettingsText rebuilds the whole file and appends the
 * watch and port map sections that their own modules produce. WriteProgramSettings hands that text
 * to WriteFileReplacing.
 */
#include "ProgramSettings.h"

#include "INIdata.h"
#include "LeadingNumber.h"
#include "PortMap.h"
#include "ProgramFolder.h"
#include "UserFolders.h"
#include "WatchSection.h"

#include <algorithm>
#include <limits>

namespace {

// The 64-bit result is clamped to int range, so an entry above the int maximum becomes that
// maximum instead of wrapping.
int IntValue(const char *Section, const char *Key, const char *Default, const std::string &Path)
{
    const int64_t v = LeadingInteger(GPPS(Section, Key, Default, Path));
    return static_cast<int>(
        std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Every line ends in CR LF, the same line end as the section headers written below.
std::string Line(const std::string &Key, const std::string &Value) { return Key + "=" + Value + "\r\n"; }
std::string Line(const std::string &Key, int Value) { return Line(Key, std::to_string(Value)); }

} // namespace

std::string ProgramSettingsPath()
{
    return FoldersFor(ProgramFolder()).SettingsFile();
}

ProgramSettings ReadProgramSettings(const std::string &IniPath)
{
    ProgramSettings s;
    s.Left = IntValue("GENERAL", "Left", "-1", IniPath);
    s.Top = IntValue("GENERAL", "Top", "-1", IniPath);
    s.Width = IntValue("GENERAL", "Width", "-1", IniPath);
    s.Height = IntValue("GENERAL", "Height", "-1", IniPath);
    s.State = IntValue("GENERAL", "State", "0", IniPath);
    // Any nonzero value turns help on; the default "-1" does too, and the writer stores true as -1
    // so the value survives a round trip.
    s.InHelp = IntValue("GENERAL", "InHelp", "-1", IniPath) != 0;
    s.Port = IntValue("DEVICE", "Port", "1", IniPath);
    s.NomSpeed = IntValue("DEVICE", "NomSpeed", "3", IniPath);
    s.TargetID = IntValue("DEVICE", "TargetID", "0", IniPath);
    // Missing slots read as "-", the empty-slot marker that ProgramSettingsText writes as well.
    for (int i = 0; i < 4; ++i)
        s.Recent[i] = GPPS("RECENT", "Project" + std::to_string(i + 1), "-", IniPath);
    return s;
}

std::string ProgramSettingsText(const ProgramSettings &Settings, const WatchState &Watch, const PortMap &Ports)
{
    std::string text = "[GENERAL]\r\n";
    text += Line("Left", Settings.Left);
    text += Line("Top", Settings.Top);
    text += Line("Width", Settings.Width);
    text += Line("Height", Settings.Height);
    text += Line("State", Settings.State);
    text += Line("InHelp", Settings.InHelp ? -1 : 0);
    text += "\r\n[DEVICE]\r\n";
    text += Line("Port", Settings.Port);
    text += Line("NomSpeed", Settings.NomSpeed);
    text += Line("TargetID", Settings.TargetID);
    text += "\r\n[RECENT]\r\n";
    for (int i = 0; i < 4; ++i)
        text += Line("Project" + std::to_string(i + 1), Settings.Recent[i].empty() ? "-" : Settings.Recent[i]);
    // A blank line goes before each appended section; the watch and port map text is inserted
    // exactly as its module writes it.
    text += "\r\n" + WatchSectionText(Watch);
    text += "\r\n" + PortMapSectionText(Ports);
    return text;
}

bool WriteProgramSettings(const std::string &IniPath, const ProgramSettings &Settings, const WatchState &Watch,
                          const PortMap &Ports)
{
    return WriteFileReplacing(IniPath, ProgramSettingsText(Settings, Watch, Ports));
}
