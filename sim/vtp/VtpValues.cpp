/*
 * Turns VTP numbers into integers and texts: WholePart truncates toward zero, with NaN giving 0
 * and the range clamped so the cast stays defined. ValueText rounds to 15 significant digits
 * before formatting, and HexText prints the low 32 bits in hex.
 */
#include "VtpValues.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "MiscStuff.h"

namespace mvsim
{

int64_t WholePart(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 9.2e18)
        return INT64_MAX;
    if (value <= -9.2e18)
        return INT64_MIN;
    return static_cast<int64_t>(value);
}

std::string ValueText(double value)
{
    if (!std::isfinite(value))
        return "0";
    // Locale-free: 15 significant digits hide the binary rounding of sums like 0.1 + 0.2.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    double rounded = value;
    std::from_chars(buf, res.ptr, rounded);
    return NumberText(rounded);
}

std::string HexText(double value, double digits)
{
    char buf[32];
    // Negative values wrap through uint32_t, so -1 prints FFFFFFFF.
    std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(static_cast<uint32_t>(WholePart(value))));
    std::string text(buf);
    int64_t width = WholePart(digits);
    // Padding stops at 16 digits, and a width of 0 or below adds none: 255 with 4 digits gives
    // 00FF.
    if (width > 16)
        width = 16;
    if (static_cast<int64_t>(text.size()) < width)
        text.insert(0, static_cast<size_t>(width) - text.size(), '0');
    return text;
}

} // namespace mvsim
