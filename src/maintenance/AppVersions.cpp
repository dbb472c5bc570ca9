/*
 * Reads the application image list from an INI-style file and picks an image from it for a restore
 * or an update. Each choice scans every entry and keeps the last one that qualifies.
 */
#include "AppVersions.h"

#include "INIdata.h"
#include "LeadingNumber.h"
#include "MiscStuff.h"

#include <cstdio>

std::vector<AppVersionEntry> ReadAppVersions(const std::string &Path)
{
    std::vector<AppVersionEntry> entries;
    const int64_t count = LeadingInteger(GPPS("GENERAL", "NUMDEVICES", "0", Path));
    // The count comes from GENERAL/NUMDEVICES (0 when absent) and is capped at 1000 sections,
    // DEVICE1 onward.
    for (int64_t i = 1; i <= count && i <= 1000; ++i) {
        const std::string section = "DEVICE" + std::to_string(i);
        AppVersionEntry e;
        e.Name = GPPS(section, "NAME", "", Path);
        // A missing MINVER reads as 999, which keeps the entry out of updates for any device
        // version below that.
        e.MinVersion = LeadingNumber(GPPS(section, "MINVER", "999", Path));
        e.Version = LeadingNumber(GPPS(section, "VERSION", "0", Path));
        e.File = GPPS(section, "FILE", "", Path);
        entries.push_back(e);
    }
    return entries;
}

bool ChooseRestoreImage(const std::vector<AppVersionEntry> &Entries, bool VariantB, AppVersionEntry &Choice)
{
    bool found = false;
    for (const AppVersionEntry &e : Entries) {
        if (TrimBlanks(e.Name) != "MV-31")
            continue;
        if (VariantB ? e.Version >= 4 : (e.Version > 0 && e.Version < 4)) {
            Choice = e;
            found = true;
        }
    }
    return found && !Choice.File.empty();
}

bool ChooseUpdateImage(const std::vector<AppVersionEntry> &Entries, const std::string &DeviceName,
                       double DeviceVersion, AppVersionEntry &Choice)
{
    Choice = {};
    for (const AppVersionEntry &e : Entries) {
        const std::string name = TrimBlanks(e.Name);
        // A prefix match: an entry named "MV-31" fits a device named "MV-31B".
        if (name.empty() || DeviceName.compare(0, name.size(), name) != 0)
            continue;
        // The small tolerance lets a minimum equal to the device version pass despite rounding in
        // the doubles.
        if (e.MinVersion <= DeviceVersion + 1e-9)
            Choice = e;
    }
    return Choice.Version != 0 && !Choice.File.empty();
}

std::string VersionText(double Version)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", Version);
    return text;
}
