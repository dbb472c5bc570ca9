/*
 * Number-to-text conversions for panel readings: format patterns, hexadecimal, general decimal
 * (optionally through single precision), and the decibel value of a level.
 */
#include "ValueFormat.h"

#include "LeadingNumber.h"
#include "MiscStuff.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

std::string PatternText(double Value, const char *Pattern)
{
    const char *point = std::strchr(Pattern, '.');
    const size_t intLen = point ? static_cast<size_t>(point - Pattern) : std::strlen(Pattern);
    // For "###0.00", decimals is 2 and required is 1, so 2.5 gives "2.50"; "#.##" turns 0.5 into
    // ".50".
    int decimals = 0, required = 0;
    if (point)
        for (const char *p = point + 1; *p == '#' || *p == '0'; ++p)
            ++decimals;
    for (size_t i = 0; i < intLen; ++i)
        if (Pattern[i] == '0')
            ++required;
    if (!std::isfinite(Value))
        Value = 0;
    char buf[64];
    // The magnitude is formatted and the sign added afterwards, so a value that rounds to zero,
    // such as -0.004 with two decimals, shows "0.00" with no minus.
    std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(Value));
    std::string digits = buf;
    const size_t dot = digits.find('.');
    std::string whole = digits.substr(0, dot);
    const std::string fraction = dot == std::string::npos ? std::string() : digits.substr(dot);
    // Optional integer digits drop a zero integer part.
    if (whole == "0" && required == 0)
        whole.clear();
    while (static_cast<int>(whole.size()) < required)
        whole.insert(0, "0");
    std::string text = whole + fraction;
    const bool zero = text.find_first_not_of("0.") == std::string::npos;
    if (Value < 0 && !zero)
        text.insert(0, "-");
    return text;
}

std::string HexText(double Value)
{
    // Rounded to nearest, then cut to the low 32 bits: -1 gives FFFFFFFF.
    const int64_t n = std::isfinite(Value) ? static_cast<int64_t>(std::llround(Value)) : 0;
    char buf[24];
    std::snprintf(buf, sizeof buf, "%X", static_cast<uint32_t>(static_cast<uint64_t>(n)));
    return buf;
}

std::string PlainText(double Value)
{
    return NumberText(Value);
}

bool FitsSingle(double Value)
{
    return std::isfinite(Value) && std::fabs(Value) <= std::numeric_limits<float>::max();
}

std::string SinglePlainText(double Value)
{
    if (!std::isfinite(Value))
        return PlainText(Value);
    const double max = std::numeric_limits<float>::max();
    // Clamped first so the conversion to float stays in range.
    return NumberText(static_cast<float>(std::clamp(Value, -max, max)));
}

double DbOf(double Value, double Offset)
{
    // A value of 0 gives -1980 + Offset.
    const double lg = Value > 0 ? std::log10(Value) : -99.0;
    return 20 * lg + Offset;
}
