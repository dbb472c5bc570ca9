/*
 * Reads the number at the start of a text. LeadingNumber skips blanks and tabs, then reads either
 * "&H" hexadecimal digits or a decimal number with an optional sign, point and exponent, and gives
 * 0 when nothing there reads as a number. TypedNumber uses the same helpers but turns short
 * hexadecimal text into signed 16-bit or 32-bit values. LeadingInteger passes the LeadingNumber
 * result through RoundHalfEven. The helpers keep no state: each one takes the position that
 * SkipBlanks found.
 */
#include "LeadingNumber.h"

#include "MiscStuff.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) { return HexDigitValue(c); }

size_t SkipBlanks(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    return i;
}

bool IsHexPrefix(std::string_view text, size_t i)
{
    return i + 1 < text.size() && text[i] == '&' && (text[i + 1] == 'H' || text[i + 1] == 'h');
}

// The hexadecimal digits that follow "&H" at position i.
std::string_view HexDigits(std::string_view text, size_t i)
{
    // Scanning starts just past "&H" and stops at the first character that is not a hexadecimal
    // digit, so "&H1FZ" gives "1F" and a bare "&H" gives no digits, which reads as 0.
    size_t end = i + 2;
    while (end < text.size() && HexValue(text[end]) >= 0)
        ++end;
    return text.substr(i + 2, end - i - 2);
}

double HexNumber(std::string_view digits)
{
    double value = 0;
    for (char c : digits)
        value = value * 16 + HexValue(c);
    // A very long run of digits overflows the double to infinity, and then the result is 0.
    return std::isfinite(value) ? value : 0;
}

// Sign, digits with at most one decimal point, and an exponent ("E" or "D")
// when digits follow it; 0 when there are no digits.
double DecimalNumber(std::string_view text, size_t i)
{
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::string num;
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
    // A lone sign or a lone "." gives 0 here, before any exponent is looked at.
    if (!digits)
        return 0;
    // "D" is taken like "E" and rewritten as "e" for from_chars. The marker is kept only when
    // digits follow it, so "2E" and "2E+" both read as 2.
    if (i + 1 < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        size_t j = i + 1;
        std::string exp = "e";
        if (text[j] == '+' || text[j] == '-')
            exp += text[j++];
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j]))
                exp += text[j++];
            num += exp;
        }
    }
    // A number with no integer part gets a leading zero, so "-.5" becomes "0.5" and then -0.5.
    if (num[0] == '.')
        num.insert(num.begin(), '0');
    double value = 0;
    // from_chars ignores the locale and takes no "+", which is why the sign is kept apart and
    // applied afterwards.
    auto res = std::from_chars(num.data(), num.data() + num.size(), value);
    // A value outside the double range reports an error here, and then the result is 0.
    if (res.ec != std::errc() || !std::isfinite(value))
        return 0;
    return negative ? -value : value;
}

} // namespace

double LeadingNumber(std::string_view text)
{
    size_t i = SkipBlanks(text);
    if (IsHexPrefix(text, i))
        return HexNumber(HexDigits(text, i));
    return DecimalNumber(text, i);
}

double TypedNumber(std::string_view text)
{
    size_t i = SkipBlanks(text);
    if (!IsHexPrefix(text, i))
        return DecimalNumber(text, i);
    std::string_view digits = HexDigits(text, i);
    // "&H123456789" keeps "23456789".
    if (digits.size() > 8)
        digits = digits.substr(digits.size() - 8);
    auto value = static_cast<uint32_t>(HexNumber(digits));
    // Example: "&HFFFF" gives 65535, which is 0xFFFF as int16, so -1. "&H0FFFF" has five digits
    // and stays 65535.
    if (digits.size() <= 4)
        return static_cast<int16_t>(static_cast<uint16_t>(value));
    // "&HFFFFFFFF" gives -1.
    return static_cast<int32_t>(value);
}

int64_t RoundHalfEven(double value)
{
    if (!std::isfinite(value))
        return 0;
    // 9.2e18 lies just under the int64 limit, so larger values are clamped instead of being
    // converted out of range.
    if (value >= 9.2e18)
        return std::numeric_limits<int64_t>::max();
    if (value <= -9.2e18)
        return std::numeric_limits<int64_t>::min();
    // Examples: 2.5 gives 2, 3.5 gives 4, -0.5 gives 0.
    return static_cast<int64_t>(std::nearbyint(value)); // default mode: to nearest, ties to even
}

int64_t LeadingInteger(std::string_view text)
{
    return RoundHalfEven(LeadingNumber(text));
}
