#include "LeadingNumber.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

double LeadingNumber(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (i + 1 < text.size() && text[i] == '&' && (text[i + 1] == 'H' || text[i + 1] == 'h')) {
        double value = 0;
        for (i += 2; i < text.size() && HexValue(text[i]) >= 0; ++i)
            value = value * 16 + HexValue(text[i]);
        return value;
    }
    // Collect sign, digits, one decimal point and an exponent with digits.
    std::string num;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        num += text[i++];
    bool digits = false;
    while (i < text.size() && IsDigit(text[i])) {
        num += text[i++];
        digits = true;
    }
    if (i < text.size() && text[i] == '.') {
        num += text[i++];
        while (i < text.size() && IsDigit(text[i])) {
            num += text[i++];
            digits = true;
        }
    }
    if (!digits)
        return 0;
    if (i + 1 < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        size_t j = i + 1;
        std::string exp = "e";
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            exp += text[j++];
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j]))
                exp += text[j++];
            num += exp;
        }
    }
    double value = std::strtod(num.c_str(), nullptr);
    if (!std::isfinite(value))
        return 0;
    return value;
}

int64_t RoundHalfEven(double value)
{
    if (!std::isfinite(value))
        return 0;
    if (value >= 9.2e18)
        return std::numeric_limits<int64_t>::max();
    if (value <= -9.2e18)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(std::nearbyint(value)); // default mode: to nearest, ties to even
}

int64_t LeadingInteger(std::string_view text)
{
    return RoundHalfEven(LeadingNumber(text));
}
