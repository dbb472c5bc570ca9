/*
 * Reads the target definitions file into entries, one per numbered section "Device1" to "DeviceN",
 * and builds the data file paths that a connection record uses for a chosen target. ReadTargetList
 * keeps an entry's default name and version when a key is missing and leaves missing file names
 * empty.
 */
#include "TargetList.h"

#include "DeviceConnection.h"
#include "INIdata.h"
#include "LeadingNumber.h"

std::vector<TargetEntry> ReadTargetList(const std::string &TargetsDatPath)
{
    auto count = LeadingInteger(GPPS("TARGETS", "Number", "0", TargetsDatPath));
    // The count is held between 1 and 999, so a missing or zero Number still gives one default
    // entry.
    if (count < 1)
        count = 1;
    if (count > 999)
        count = 999;
    std::vector<TargetEntry> list(static_cast<size_t>(count));
    for (int n = 1; n <= count; ++n) {
        const std::string section = "Device" + std::to_string(n);
        TargetEntry &t = list[n - 1];
        t.Name = GPPS(section, "Name", t.Name, TargetsDatPath);
        t.Version = GPPS(section, "Version", t.Version, TargetsDatPath);
        t.CommFile = GPPS(section, "COMM", "", TargetsDatPath);
        t.HalFile = GPPS(section, "HAL", "", TargetsDatPath);
        t.FfsFile = GPPS(section, "FFS", "", TargetsDatPath);
        t.VtpFile = GPPS(section, "VTP", "", TargetsDatPath);
        t.TypeCode = static_cast<int>(LeadingInteger(GPPS(section, "Type", "0", TargetsDatPath)));
    }
    return list;
}

std::string TargetsFolder(const std::string &ProgramFolder)
{
    std::string folder = ProgramFolder;
    // An empty folder gives the relative "targets/", and a folder already ending in either
    // separator gets no second one; "/opt/mv" gives "/opt/mv/targets/".
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    return folder + "targets/";
}

void SetTargetFiles(DeviceConnection &Record, const TargetEntry &Target, const std::string &Folder)
{
    // File names are joined to Folder unchanged, so an empty name gives the folder path itself.
    Record.CommFile = Folder + Target.CommFile;
    Record.HalFile = Folder + Target.HalFile;
    Record.FfsFile = Folder + Target.FfsFile;
    Record.VtpFile = Folder + Target.VtpFile;
}
