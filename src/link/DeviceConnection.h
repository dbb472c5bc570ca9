#pragma once
#include <string>
#include <vector>

inline constexpr const char *UnknownText = "(unknown)";
// An identity text whose request timed out, or was not answered within the
// connection's wait.
inline constexpr const char *TimeoutText = "(timeout)";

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

    // Identity texts, "(unknown)" until read; "(timeout)" or "(not read: why)"
    // when their request failed.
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
        for (std::string *t : IdentityTexts())
            *t = UnknownText;
    }
    std::vector<std::string *> IdentityTexts()
    {
        return {&Name, &SerialNumber, &VersionInfo, &SoftwareVersion, &HalVersion, &FfsVersion, &VtpVersion, &CalDate,
                &UnitId};
    }
    // Whether reading the identity began: a text is no longer "(unknown)" (the
    // name is also the link's, cleared by a failed connection).
    bool IdentityAsked() const
    {
        for (const std::string *t :
             {&SerialNumber, &VersionInfo, &SoftwareVersion, &HalVersion, &FfsVersion, &VtpVersion, &CalDate, &UnitId})
            if (*t != UnknownText)
                return true;
        return false;
    }
};

// The identity text of a request that failed with Error.
std::string FailedIdentityText(const std::string &Error);
