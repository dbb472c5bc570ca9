#pragma once
#include <string>

inline constexpr const char *UnknownText = "(unknown)";

// The one instrument in use: where it is, which target it matched, its data
// files, the last connection error and what it told us about itself.
struct DeviceConnection {
    int Port = 1; // 1..4
    bool Connected = false;
    int NomSpeed = 3;    // speed index to switch to after connecting
    int TargetIndex = 0; // into the target list

    std::string CommFile; // full paths of the selected target's data files
    std::string HalFile;
    std::string FfsFile;
    std::string VtpFile;

    std::string ErrorText; // empty when the last connection attempt succeeded

    // Identity texts, "(unknown)" until read.
    std::string Name = UnknownText;
    std::string SerialNumber = UnknownText;
    std::string VersionInfo = UnknownText;
    std::string SoftwareVersion = UnknownText;
    std::string HalVersion = UnknownText;
    std::string FfsVersion = UnknownText;
    std::string VtpVersion = UnknownText;
    std::string CalDate = UnknownText;
    std::string UnitId = UnknownText;

    void ResetIdentity()
    {
        for (std::string *t : {&Name, &SerialNumber, &VersionInfo, &SoftwareVersion, &HalVersion, &FfsVersion,
                               &VtpVersion, &CalDate, &UnitId})
            *t = UnknownText;
    }
};
