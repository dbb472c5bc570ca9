/*
 * Loads a compilation target and answers property lookups against it. LoadTarget finds the Device
 * entry in Folder's "targets.dat" whose name and version match, then reads the VTP file's limits.
 * It sizes the property table from the HAL file's NumHops and fills it from the HAL file's
 * [HOPDATA] records. Last, it builds the name index that FindProperty searches, so FindProperty
 * gives nothing useful before LoadTarget has succeeded. Failures return codes 1000 (no such name),
 * 1001 (no such version), 1002 (VTP file absent) or 1003 (HAL file absent), each with the text
 * that was not found.
 */
#include "TargetData.h"

#include "CompilerFailure.h"
#include "CompilerSettings.h"
#include "LeadingNumber.h"
#include "MiscStuff.h"

#include <algorithm>

namespace {

// A file name from a data file, with "\\" or "/" between folders.
std::string SlashPath(std::string name)
{
    // Every backslash becomes '/', so a data file may write either separator and both lead to the
    // same path.
    for (char &c : name)
        if (c == '\\')
            c = '/';
    return name;
}

std::string PropertyKey(const std::string &object, const std::string &property)
{
    // Both halves pass through UpperText and are joined by '\x01'. FindProperty builds the same
    // shape from a dotted name, so ("Motor", "Speed") and "MOTOR.SPEED" meet on one key.
    return UpperText(object) + '\x01' + UpperText(property);
}

// Fields of one property record: comma separated, each possibly quoted.
std::vector<std::string> RecordFields(const std::string &line)
{
    // Example: `1, "Motor" x, Speed` gives "1", "Motor", "Speed". A quoted field keeps its blanks
    // and drops anything after its closing quote up to the comma. An unclosed quote takes the rest
    // of the line.
    std::vector<std::string> fields;
    size_t p = 0;
    while (true) {
        while (p < line.size() && (line[p] == ' ' || line[p] == '\t'))
            ++p;
        std::string field;
        if (p < line.size() && line[p] == '"') {
            size_t close = line.find('"', p + 1);
            field = line.substr(p + 1, (close == std::string::npos ? line.size() : close) - p - 1);
            p = close == std::string::npos ? line.size() : close + 1;
            size_t comma = line.find(',', p);
            p = comma == std::string::npos ? line.size() : comma;
        } else {
            size_t comma = line.find(',', p);
            size_t end = comma == std::string::npos ? line.size() : comma;
            field = TrimBlanks(line.substr(p, end - p));
            p = end;
        }
        // A trailing comma leads to one more pass with p at the end, which adds an empty last
        // field. An empty line gives a single empty field.
        fields.push_back(field);
        if (p >= line.size())
            break;
        ++p; // the comma
    }
    return fields;
}

// Reads the records of every [HOPDATA] set until a record is not valid.
void ReadPropertyRecords(const std::vector<std::string> &lines, TargetRecord &target)
{
    // Records only fill slots the caller already made from NumHops; a record index outside
    // 1..count ends the reading.
    const int count = static_cast<int>(target.properties.size());
    size_t i = 0;
    while (i < lines.size()) {
        // Each marker starts a new set, so a file may hold several sets, and all of them are read
        // into the same table.
        if (UpperText(lines[i]) != "[HOPDATA]") {
            ++i;
            continue;
        }
        i += 2; // the heading line after the marker is skipped
        // A set holds at most count records; the next marker is searched for after them.
        for (int n = 0; n < count && i < lines.size(); ++n, ++i) {
            std::vector<std::string> f = RecordFields(lines[i]);
            // Padding to eight fields lets a short record read its missing fields as empty text
            // instead of indexing past the end.
            f.resize(std::max<size_t>(f.size(), 8));
            int64_t index = LeadingInteger(f[0]);
            std::string type = UpperText(f[3]);
            // This returns instead of breaking, so the first invalid record also stops every later
            // set from being read.
            if (index < 1 || index > count || (type != "FLOATING" && type != "STRING"))
                return;
            // Indices are 1-based; a repeated index overwrites the earlier record in that slot.
            TargetProperty &p = target.properties[index - 1];
            p.object = f[1];
            p.property = f[2];
            // A nonzero dataType marks the slot as filled; IndexProperties leaves slots at 0 out
            // of the index.
            p.dataType = type == "FLOATING" ? 'N' : 'S';
            std::string access = UpperText(f[4]);
            p.access = access == "READONLY" ? 1 : access == "WRITEONLY" ? 2 : 0;
            p.system = UpperText(f[5]) == "YES";
            p.minVal = static_cast<float>(LeadingNumber(f[6]));
            p.maxVal = static_cast<float>(LeadingNumber(f[7]));
        }
    }
}

void IndexProperties(TargetRecord &target)
{
    target.propertyIndex.clear();
    for (size_t i = 0; i < target.properties.size(); ++i) {
        const TargetProperty &p = target.properties[i];
        if (p.dataType)
            target.propertyIndex.try_emplace(PropertyKey(p.object, p.property), static_cast<int>(i + 1));
    }
}

int32_t DataValue(const CompilerSettings &vtp, const char *key, const char *fallback)
{
    // Reads a key of the VTP file's DATA section, takes the number at the start of its text, and
    // converts it with CheckedInt32.
    return CheckedInt32(LeadingNumber(vtp.Get("DATA", key, fallback)));
}

} // namespace

TargetLoadResult LoadTarget(const std::string &Folder, const std::string &TargetName,
                            float TargetVersion, TargetRecord &Target)
{
    // The whole record is reset first, so a failed load leaves nothing of a previous target
    // behind.
    Target = TargetRecord{};
    Target.name.clear();
    Target.version = -1;
    CompilerSettings list(Folder + "targets.dat");
    int64_t number = LeadingInteger(list.Get("TARGETS", "Number", "0"));
    // Entries past the last Device section all read as the same defaults: one of them is enough.
    number = std::min(number, list.HighestNumberedSection("Device") + 1);
    bool nameSeen = false, found = false;
    // The loop ends at the first entry that matches both name and version. An entry that matches
    // only the name still sets nameSeen, which separates error 1000 from 1001.
    for (int64_t n = 1; n <= number && !found; ++n) {
        std::string section = "Device" + std::to_string(n);
        std::string name = list.Get(section, "Name", "(none)");
        if (UpperText(name) != UpperText(TargetName))
            continue;
        nameSeen = true;
        Target.name = name;
        float version = static_cast<float>(LeadingNumber(list.Get(section, "Version", "0")));
        // The versions are compared as floats with exact equality.
        if (version != TargetVersion)
            continue;
        Target.version = version;
        Target.halFile = list.Get(section, "HAL", "(none)");
        Target.vtpFile = list.Get(section, "VTP", "(none)");
        found = true;
    }
    if (!nameSeen)
        return {1000, TargetName};
    if (!found) {
        std::string v = NumberText(TargetVersion);
        // Error 1001 carries the version text, with a blank in front when the version is 0 or
        // more.
        return {1001, TargetVersion >= 0 ? " " + v : v};
    }

    // Folder is joined to the file names with no separator added, so Folder must end in one.
    std::string vtpPath = Folder + SlashPath(Target.vtpFile);
    CompilerSettings vtp(vtpPath);
    if (!vtp.Exists())
        return {1002, vtpPath};
    Target.versionNum = static_cast<float>(LeadingNumber(vtp.Get("GENERAL", "VersionNum", "0")));
    Target.vtps = DataValue(vtp, "VTPS", "0");
    Target.labels = DataValue(vtp, "Labels", "0");
    Target.size = DataValue(vtp, "Size", "0");
    Target.localVar = DataValue(vtp, "LocalVar", "0");
    Target.globalVar = DataValue(vtp, "GlobalVar", "0");
    Target.stack = DataValue(vtp, "Stack", "0");
    Target.startStack = DataValue(vtp, "StartStack", "0");
    Target.stringSize = DataValue(vtp, "String", "0");
    Target.maxLoop = DataValue(vtp, "MaxLoop", "0");
    Target.globalVarOffset = DataValue(vtp, "GlobalVarOffset", "10000");

    std::string halPath = Folder + SlashPath(Target.halFile);
    CompilerSettings hal(halPath);
    if (!hal.Exists())
        return {1003, halPath};
    // NumHops is held to 0..1000: 5000 makes 1000 slots, and a negative value makes none, so no
    // records are read.
    int64_t hops = std::clamp<int64_t>(LeadingInteger(hal.Get("GENERAL", "NumHops", "0")), 0, 1000);
    Target.properties.assign(static_cast<size_t>(hops), TargetProperty{});
    ReadPropertyRecords(hal.Lines(), Target);
    IndexProperties(Target);
    return {};
}

bool FindProperty(const TargetRecord &Target, const std::string &Name, PropertyInfo &Info)
{
    std::string name = UpperText(Name);
    size_t dot = name.find('.');
    // The name needs a dot with at least one character before it and at least two after it. "A.BC"
    // passes, while "A.B" and ".SPEED" fail; only the first dot splits.
    if (dot == std::string::npos || dot < 1 || name.size() - dot - 1 < 2)
        return false;
    auto it = Target.propertyIndex.find(name.substr(0, dot) + '\x01' + name.substr(dot + 1));
    if (it == Target.propertyIndex.end())
        return false;
    const TargetProperty &p = Target.properties[it->second - 1];
    Info.dataType = p.dataType;
    Info.access = p.access;
    Info.system = p.system;
    // The operand is "H", the type letter and the 1-based slot index: type 'N' in slot 12 gives
    // "HN12".
    Info.operand = std::string("H") + p.dataType + std::to_string(it->second);
    return true;
}
