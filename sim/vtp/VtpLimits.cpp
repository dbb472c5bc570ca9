/*
 * Reads the VTP sizes from section DATA of a VTP data file. Each size keeps its default when its
 * key is missing or empty, or when its leading integer is not above 0 or reaches 10 000 000. The
 * number of VTPs is further held to 9 at most, while ramSize and byteArea are not read and keep
 * their defaults.
 */
#include "VtpLimits.h"

#include "INIdata.h"
#include "LeadingNumber.h"

namespace mvsim
{

namespace
{
int ReadPositive(const std::string &key, int fallback, const std::string &path)
{
    std::string text = GPPS("DATA", key, "", path);
    if (text.empty())
        return fallback;
    int64_t value = LeadingInteger(text);
    return value > 0 && value < 10000000 ? static_cast<int>(value) : fallback;
}
} // namespace

VtpLimits ReadVtpLimits(const std::string &vtpDataFile)
{
    VtpLimits limits;
    limits.vtps = ReadPositive("VTPS", limits.vtps, vtpDataFile);
    if (limits.vtps > 9)
        limits.vtps = 9;
    limits.localVar = ReadPositive("LocalVar", limits.localVar, vtpDataFile);
    limits.globalVar = ReadPositive("GlobalVar", limits.globalVar, vtpDataFile);
    limits.globalVarOffset = ReadPositive("GlobalVarOffset", limits.globalVarOffset, vtpDataFile);
    limits.stringSize = ReadPositive("String", limits.stringSize, vtpDataFile);
    limits.stackEntries = ReadPositive("Stack", limits.stackEntries, vtpDataFile);
    return limits;
}

} // namespace mvsim
