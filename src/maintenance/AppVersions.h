#pragma once
#include <string>
#include <vector>

// "appver.dat": the application images installed in the system folder.
struct AppVersionEntry {
    std::string Name;    // device model prefix, e.g. "MV-31"
    double MinVersion = 999; // lowest software version that may be updated
    double Version = 0;  // of the image
    std::string File;    // image file name in the system folder
};

// Every entry of the file in order; empty when it is missing.
std::vector<AppVersionEntry> ReadAppVersions(const std::string &Path);

// The restore's choice for hardware variant (a) (0 < version < 4) or (b)
// (version 4 and over) among the "MV-31" entries: the last in file order.
// False when none qualifies.
bool ChooseRestoreImage(const std::vector<AppVersionEntry> &Entries, bool VariantB, AppVersionEntry &Choice);

// The update's choice for a device: entries whose trimmed name begins the
// device name and whose lowest version is not above the device's; the last
// wins. False when none qualifies or its version is 0 or its file empty.
bool ChooseUpdateImage(const std::vector<AppVersionEntry> &Entries, const std::string &DeviceName,
                       double DeviceVersion, AppVersionEntry &Choice);

// "0.00"
std::string VersionText(double Version);
