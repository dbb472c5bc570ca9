/*
 * Derives a project's VTP version from the target data files, and checks whether a version string
 * is one plain number. DeriveVtpVersion walks the Device entries of targets.dat in order and stops
 * at the first whose name and numeric version both match. It then reads VersionNum from the VTP
 * file that entry names.
 */
#include "VtpVersion.h"

#include "INIdata.h"
#include "LeadingNumber.h"
#include "ListCount.h"
#include "MiscStuff.h"
#include "ProjectRecord.h"

#include <charconv>

bool IsNumberText(const std::string &Text)
{
    std::string trimmed = TrimBlanks(Text);
    // std::from_chars rejects a leading "+", so one is removed first. The character filter rules
    // out hex and words, and from_chars must then consume the rest: "1.2e3" passes, while "1..2"
    // and "-" fail.
    if (!trimmed.empty() && trimmed[0] == '+')
        trimmed.erase(0, 1);
    if (trimmed.empty())
        return false;
    for (char c : trimmed)
        if (!(c >= '0' && c <= '9') && c != '.' && c != '-' && c != 'e' && c != 'E')
            return false;
    double value = 0;
    auto res = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
    return res.ec == std::errc() && res.ptr == trimmed.data() + trimmed.size();
}

float DeriveVtpVersion(const std::string &TargetsFolder, const std::string &Target, const std::string &Version)
{
    if (!IsNumberText(Version))
        return 1.0f;
    const float wanted = static_cast<float>(LeadingNumber(Version));
    const std::string targets = FolderFile(TargetsFolder, "targets.dat");
    const int64_t count = ListCount(GPPS("TARGETS", "Number", "0", targets), targets);
    for (int64_t n = 1; n <= count; ++n) {
        const std::string section = "Device" + std::to_string(n);
        if (UpperText(GPPS(section, "Name", "(none)", targets)) != UpperText(Target))
            continue;
        // Versions are compared as floats, so "1.10" and "1.1" match.
        if (static_cast<float>(LeadingNumber(GPPS(section, "Version", "0", targets))) != wanted)
            continue;
        const std::string vtpFile = FolderFile(TargetsFolder, GPPS(section, "VTP", "", targets));
        // A matching entry whose VTP file has no VersionNum gives 0, not the 1 returned when
        // nothing matches.
        return static_cast<float>(LeadingNumber(GPPS("GENERAL", "VersionNum", "0", vtpFile)));
    }
    return 1.0f;
}
