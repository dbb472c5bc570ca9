#pragma once
#include <string>
#include <vector>

struct DeviceConnection;

// One supported target: an instrument type in one version, with its data files.
struct TargetEntry {
    enum Status { NotConnected = 0, Connected = 1, Searching = 2 };

    std::string Name = "(unknown)";
    std::string Version = "0.00";
    std::string CommFile;
    std::string HalFile;
    std::string FfsFile;
    std::string VtpFile;
    int TypeCode = 0;
    int DisplayStatus = NotConnected;
};

// The targets of the target definitions file in file order; never empty (a
// count of 0, or a missing file, gives one "(unknown)" entry).
std::vector<TargetEntry> ReadTargetList(const std::string &TargetsDatPath);

// The targets folder of a program folder, ending in a separator.
std::string TargetsFolder(const std::string &ProgramFolder);

// Sets the record's four data file paths to the target's files in TargetsFolder.
void SetTargetFiles(DeviceConnection &Record, const TargetEntry &Target, const std::string &TargetsFolder);
