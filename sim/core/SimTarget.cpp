/*
 * Builds a SimTarget from the installed data files. LoadSimTarget picks a device entry from
 * targets.dat by model name and version, then reads the communications, HAL and file system files
 * it names, in that order, stopping at the first that fails. LoadPropertyTable fills the property
 * table by index from the HAL file's [HOPDATA] sections. The target is assembled in a local copy
 * and moved out only when every step succeeded, so a failure leaves the caller's target as it was.
 */
#include "SimTarget.h"

#include "INIdata.h"
#include "LeadingNumber.h"
#include "MiscStuff.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace mvsim {

namespace {

std::string JoinPath(const std::string &dir, const std::string &file)
{
    return (std::filesystem::path(dir) / file).string();
}

int Int(const std::string &text) { return static_cast<int>(LeadingInteger(text)); }

std::vector<std::string> FileLines(const std::string &text) { return SplitFileLines(text); }

bool LoadComm(const std::string &path, SimTarget &t, std::string &error)
{
    if (!std::filesystem::exists(path)) {
        error = "missing communications data file " + path;
        return false;
    }
    const int delim = Int(GPPS("Packet", "DelimChar", "0", path));
    if (delim < 1 || delim > 255) {
        error = "unusable delimiter in " + path;
        return false;
    }
    t.delimiter = static_cast<char>(delim);
    t.testCmd = GPPS("Initialize", "TestCmd", "", path);
    t.testRxLength = Int(GPPS("Initialize", "TestRxLength", "0", path));
    t.nameQuery = GPPS("Initialize", "NameQuery", "", path);
    t.initSpeed = Int(GPPS("Initialize", "InitSpeed", "0", path));
    t.speedMax = Int(GPPS("CommSpeed", "SpeedMax", "0", path));
    // Speeds run from 0 to speedMax inclusive, so speedMax 3 needs Baud0 to Baud3, and initSpeed
    // must be one of them.
    if (t.speedMax < 0 || t.speedMax > 16 || t.initSpeed < 0 || t.initSpeed > t.speedMax) {
        error = "unusable speed table in " + path;
        return false;
    }
    for (int n = 0; n <= t.speedMax; ++n) {
        const std::string idx = std::to_string(n);
        const int baud = Int(GPPS("CommSpeed", "Baud" + idx, "0", path));
        if (baud <= 0) {
            error = "unusable baud rate Baud" + idx + " in " + path;
            return false;
        }
        // Entries are appended in speed order, so bauds[n] and speedCmds[n] belong to speed n; a
        // missing Speed command stays an empty text.
        t.bauds.push_back(baud);
        t.speedCmds.push_back(GPPS("CommSpeed", "Speed" + idx, "", path));
    }
    return true;
}

bool LoadFfs(const std::string &path, SimTarget &t, std::string &error)
{
    t.ffsVersionCmd = GPPS("GENERAL", "VerCmd", "", path);
    t.ffsVersion = Int(GPPS("GENERAL", "NumVersions", "0", path));
    if (t.ffsVersion < 1) {
        error = "no file system version in " + path;
        return false;
    }
    // The geometry comes from the section of the highest version number, VER<NumVersions>.
    const std::string section = "VER" + std::to_string(t.ffsVersion);
    t.flashKbit = Int(GPPS(section, "FlashSize", "0", path));
    t.sectorSize = Int(GPPS(section, "SectorSize", "0", path));
    t.maxFiles = Int(GPPS(section, "MaxFiles", "0", path));
    t.dirBase = Int(GPPS(section, "DirBase", "0", path));
    // FlashBytes is kbit * 128 and BlockBytes one eighth of it. Example: flashKbit 64 gives 8192
    // bytes and 1024-byte blocks, so the sector size must divide 1024 and dirBase must be one of
    // 1024, 2048, ... up to 7168.
    const bool sane = t.flashKbit >= 64 && t.flashKbit <= 65536 && t.sectorSize > 0 &&
                      t.BlockBytes() % t.sectorSize == 0 && t.maxFiles > 0 && t.dirBase > 0 &&
                      t.dirBase % t.BlockBytes() == 0 && t.dirBase < t.FlashBytes();
    if (!sane) {
        error = "unusable flash geometry in " + path;
        return false;
    }
    return true;
}

bool LoadHal(const std::string &path, SimTarget &t, std::string &error)
{
    t.hopVrs = LeadingNumber(GPPS("GENERAL", "HopVrs", "0", path));
    t.halVersionCmd = GPPS("GENERAL", "GetHopVrsCmd", "", path);
    const int numHops = Int(GPPS("GENERAL", "NumHops", "0", path));
    // The file may define 1 to 999 properties, and the table must read at least one complete
    // [HOPDATA] section.
    if (numHops <= 0 || numHops >= 1000 || !LoadPropertyTable(path, numHops, t.properties)) {
        error = "unusable property table in " + path;
        return false;
    }
    return true;
}

} // namespace

std::string ModelName(int type)
{
    switch (type) {
    case 1: return "MV-31";
    case 2: return "MV-4410";
    case 3: return "MV-6620";
    default: return {};
    }
}

std::string SimTarget::ReportedVersion() const
{
    char text[32];
    // Example: version "4.00" reports "4.10"; only the leading number of the version text counts.
    std::snprintf(text, sizeof text, "%.2f", LeadingNumber(version) + 0.10);
    return text;
}

bool LoadPropertyTable(const std::string &path, int numHops, std::vector<PropertyDef> &table)
{
    std::string content;
    if (!ReadWholeFile(path, content))
        return false;
    // The table is reset to numHops empty rows; an index that no row names stays unused, with an
    // empty object.
    table.assign(numHops, PropertyDef{});
    const std::vector<std::string> lines = FileLines(content);
    bool anySection = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (UpperText(lines[i]) != "[HOPDATA]")
            continue;
        // Data rows start two lines after the header, with numHops of them, one per property.
        size_t row = i + 2; // the line after the header names the columns
        bool complete = true;
        for (int n = 0; n < numHops; ++n, ++row) {
            if (row >= lines.size()) {
                complete = false;
                break;
            }
            std::vector<std::string> f = ParseFields(lines[row], ',', 7);
            for (auto &field : f)
                field = UnquoteText(field);
            // Padding to eight fields lets a short row be read with empty fields in its missing
            // columns.
            f.resize(8);
            const int index = Int(f[0]);
            const std::string kind = UpperText(f[3]);
            // A row with a bad index, or with a type other than FLOATING or STRING, ends the
            // section as incomplete; rows read before it stay in the table.
            if (index < 1 || index > numHops || (kind != "FLOATING" && kind != "STRING")) {
                complete = false;
                break;
            }
            // Each row fills the slot its index names rather than its position, so a later section
            // or a repeated index overwrites earlier values.
            PropertyDef &p = table[index - 1];
            p.index = index;
            p.object = UpperText(f[1]);
            p.property = UpperText(f[2]);
            p.isText = kind == "STRING";
            const std::string access = UpperText(f[4]);
            // Any access text other than READONLY or WRITEONLY counts as read-write.
            p.access = access == "READONLY"    ? PropertyDef::Access::ReadOnly
                       : access == "WRITEONLY" ? PropertyDef::Access::WriteOnly
                                               : PropertyDef::Access::ReadWrite;
            p.system = UpperText(f[5]) == "YES";
            p.minimum = LeadingNumber(f[6]);
            p.maximum = LeadingNumber(f[7]);
        }
        anySection = anySection || complete;
        // The outer loop resumes after the rows just read, or at the row that broke the section.
        i = row - 1;
    }
    return anySection;
}

bool LoadSimTarget(const std::string &targetsDir, int type, const std::string &wantedVersion,
                   SimTarget &target, std::string &error)
{
    const std::string model = ModelName(type);
    if (model.empty()) {
        error = "unknown instrument type " + std::to_string(type) + " (1, 2 or 3)";
        return false;
    }
    const std::string list = JoinPath(targetsDir, "targets.dat");
    if (!std::filesystem::exists(list)) {
        error = "missing target list " + list;
        return false;
    }
    const int count = Int(GPPS("TARGETS", "Number", "0", list));
    std::string chosen;
    double chosenVersion = -1;
    for (int n = 1; n <= count; ++n) {
        const std::string section = "Device" + std::to_string(n);
        if (UpperText(GPPS(section, "Name", "", list)) != UpperText(model))
            continue;
        const std::string versionText = GPPS(section, "Version", "0", list);
        const double version = LeadingNumber(versionText);
        // Without a wanted version the highest version wins, and the first of equal ones is kept.
        // With a wanted version, the first entry within 0.0005 of it is taken, so "4.0" matches
        // "4.00".
        const bool wanted = wantedVersion.empty()
                                ? version > chosenVersion
                                : std::fabs(version - LeadingNumber(wantedVersion)) < 0.0005;
        if (wanted && (chosen.empty() || wantedVersion.empty())) {
            chosen = section;
            chosenVersion = version;
        }
    }
    if (chosen.empty()) {
        error = "no " + model + (wantedVersion.empty() ? "" : " " + wantedVersion) + " in " + list;
        return false;
    }
    SimTarget t;
    t.type = type;
    t.name = model;
    t.version = GPPS(chosen, "Version", "0", list);
    t.deviceTypeCode = Int(GPPS(chosen, "Type", "0", list));
    // Each data file is named by a key of the chosen entry and taken relative to targetsDir.
    auto file = [&](const char *key) { return JoinPath(targetsDir, GPPS(chosen, key, "", list)); };
    if (!LoadComm(file("COMM"), t, error) || !LoadHal(file("HAL"), t, error) ||
        !LoadFfs(file("FFS"), t, error))
        return false;
    // The VTP file is only remembered here and read for its version command and number.
    const std::string vtp = file("VTP");
    t.vtpFile = vtp;
    t.vtpVersionCmd = GPPS("GENERAL", "VersionCmd", "", vtp);
    t.vtpVersion = LeadingNumber(GPPS("GENERAL", "VersionNum", "0", vtp));
    target = std::move(t);
    return true;
}

} // namespace mvsim
