/*
 * Shared helpers for 8-bit text, paths, numbers and timing. Field splitting trims each piece and
 * caps the count. Path splitting treats both slash kinds and a drive colon as boundaries. Quoting
 * doubles marks inside the text and unquoting undoes it. Number text always uses "." and shortens
 * very long fractions. The only shared state is the tick source behind TickCount, which WaitMs
 * polls, so a source set with SetTickSource also drives waits.
 */
#include "MiscStuff.h"

#include "LeadingNumber.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <thread>

std::string UpperText(std::string_view Text)
{
    std::string out(Text);
    for (char &ch : out) {
        auto c = static_cast<unsigned char>(ch);
        // Latin-1 lower-case letters from 0xE0 to 0xFE sit 32 above their capitals. 0xF7 is the
        // division sign, not a letter. 0xFF is left as it is.
        if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
            ch = static_cast<char>(c - 32);
    }
    return out;
}

std::string TrimBlanks(std::string_view Text)
{
    // Only spaces are trimmed; tabs stay.
    size_t b = Text.find_first_not_of(' ');
    if (b == std::string_view::npos)
        return {};
    size_t e = Text.find_last_not_of(' ');
    return std::string(Text.substr(b, e - b + 1));
}

std::vector<std::string> ParseFields(std::string_view Text, char Delimiter, int MaxIndex)
{
    std::vector<std::string> fields;
    if (MaxIndex < 0)
        return fields;
    size_t start = 0;
    while (true) {
        size_t pos = Text.find(Delimiter, start);
        // With no delimiter left, the rest of the text becomes the last field.
        std::string_view piece = Text.substr(start, pos == std::string_view::npos ? std::string_view::npos : pos - start);
        fields.push_back(TrimBlanks(piece));
        // Example: "a|b|c" with MaxIndex 1 stores "a", goes on, stores "b" (size 2 > 1) and stops,
        // giving {"a","b"}. An empty Text gives one empty field, and a negative MaxIndex gives
        // none.
        if (pos == std::string_view::npos || static_cast<int>(fields.size()) > MaxIndex)
            break;
        start = pos + 1;
    }
    return fields;
}

std::vector<std::string> ParseBarFields(std::string_view Text, int MaxIndex)
{
    return ParseFields(Text, '|', MaxIndex);
}

namespace {
bool IsSeparator(char c) { return c == '\\' || c == '/'; }
} // namespace

std::string PathOnly(std::string_view Path)
{
    // Scans back from the end but never tests index 0. So "/file" gives "", "C:x" gives "C:"
    // (colon kept), and "dir\f" gives "dir".
    for (size_t i = Path.size(); i-- > 1;) {
        if (IsSeparator(Path[i]))
            return std::string(Path.substr(0, i));
        if (Path[i] == ':')
            return std::string(Path.substr(0, i + 1));
    }
    return {};
}

std::string FileOnly(std::string_view Path)
{
    for (size_t i = Path.size(); i-- > 0;) {
        // Index 0 is tested here too, so "/f" gives "f" and "C:" gives "".
        if (IsSeparator(Path[i]) || Path[i] == ':')
            return std::string(Path.substr(i + 1));
    }
    return std::string(Path);
}

std::string StripExtension(std::string_view Name)
{
    size_t dot = Name.find('.');
    // Cuts at the first dot, not the last: "a.b.c" gives "a". A name that starts with a dot, such
    // as ".cfg", is kept whole.
    if (dot != std::string_view::npos && dot >= 1)
        return std::string(Name.substr(0, dot));
    return std::string(Name);
}

std::string QuoteText(std::string_view Text)
{
    std::string out = "\"";
    for (char c : Text) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + "\"";
}

std::string UnquoteText(std::string_view Text)
{
    // The enclosing marks go first, so a quoted text that itself begins or ends
    // with a mark ("""" is one mark) keeps it.
    if (Text.size() >= 2 && Text.front() == '"' && Text.back() == '"')
        Text = Text.substr(1, Text.size() - 2);
    std::string out;
    for (size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] != '"') {
            out += Text[i];
        } else if (i + 1 < Text.size() && Text[i + 1] == '"') {
            out += '"'; // a doubled mark gives one
            ++i;
        }
    }
    return out;
}

std::string UnknownIfEmpty(std::string_view Text)
{
    return Text.empty() ? std::string("???") : std::string(Text);
}

namespace {

template <typename Real> std::string RealText(Real value)
{
    if (!std::isfinite(value))
        return "0";
    // Whole values that fit in 64 bits print without a fraction: 3.0 gives "3".
    if (value == std::trunc(value) && std::fabs(value) < 9.2e18)
        return std::to_string(static_cast<long long>(value));
    // Big enough for the longest fixed-notation double, such as the smallest denormals with over
    // 300 digits after the point.
    char buf[512];
    // Without a precision, to_chars writes the shortest form that reads back the same: 0.1 gives
    // "0.1".
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (res.ec != std::errc())
        return "0";
    std::string text(buf, res.ptr);
    size_t dot = text.find('.');
    // Example: 1e-30 would print 30 decimals. Rounding to 25 gives only zeros, which are trimmed
    // to "0." and then become "0.0".
    if (dot != std::string::npos && text.size() - dot - 1 > 25) {
        // More than 25 decimals: round to 25.
        res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 25);
        text.assign(buf, res.ptr);
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text += '0'; // at least one digit after the point
    }
    return text;
}

} // namespace

std::string NumberText(double Value) { return RealText(Value); }
std::string NumberText(float Value) { return RealText(Value); }
std::string NumberText(int64_t Value) { return std::to_string(Value); }
std::string NumberText(int Value) { return std::to_string(Value); }
std::string NumberText(std::string_view) { return "0"; }

float Log10OrFloor(double Value)
{
    // The negated test also catches zero, negatives and NaN.
    if (!(Value > 0))
        return -99.0f;
    return static_cast<float>(std::log10(Value));
}

std::string TekHexData(std::string_view Text)
{
    // %LLTCCNA..AD..D: record length LL (hex), type T, checksum CC, address length
    // N (one decimal digit), N address digits, then the data. Both lengths are read
    // by the leading-number rule, so a damaged record reads as length 0.
    std::string out;
    size_t p = Text.find('%');
    while (p != std::string_view::npos) {
        std::string_view rest = Text.substr(p + 1);
        // Two characters after "%" read as hexadecimal through the leading-number rule; damaged
        // characters give 0.
        long recordLength = static_cast<long>(LeadingNumber("&H" + std::string(rest.substr(0, 2))));
        // The address-length digit is 6 characters after "%": two for the length, one for the
        // type, two for the checksum.
        long addressLength = p + 6 < Text.size() ? static_cast<long>(LeadingNumber(Text.substr(p + 6, 1))) : 0;
        size_t dataStart = p + 7 + static_cast<size_t>(addressLength);
        if (dataStart >= Text.size())
            break;
        // The 6 counts the length, type, checksum and address-length characters. Example: a length
        // of 0x1A (26) with 4 address digits leaves 16 data characters. substr stops at the end of
        // Text.
        long dataLength = recordLength - addressLength - 6;
        if (dataLength > 0)
            out.append(Text.substr(dataStart, static_cast<size_t>(dataLength)));
        p = Text.find('%', dataStart);
    }
    return out;
}

namespace {
std::function<uint32_t()> &TickSource()
{
    // Stays empty until SetTickSource fills it, and TickCount falls back to the steady clock while
    // it is empty.
    static std::function<uint32_t()> source;
    return source;
}
} // namespace

uint32_t TickCount()
{
    if (TickSource())
        return TickSource()();
    using namespace std::chrono;
    // Keeping only 32 bits of the milliseconds makes the counter wrap about every 49.7 days.
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<uint32_t>(ms);
}

void SetTickSource(std::function<uint32_t()> Source) { TickSource() = std::move(Source); }

// Unsigned subtraction handles the wrap: Start 0xFFFFFFF0 and Now 0x10 give 32.
uint32_t TicksSince(uint32_t Start, uint32_t Now) { return Now - Start; }

void WaitMs(uint32_t Ms)
{
    const uint32_t start = TickCount();
    // With "<=", WaitMs(0) still waits until the tick changes. Each poll sleeps 100 microseconds.
    while (TicksSince(start, TickCount()) <= Ms)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool ParseDecimalDigits(std::string_view Text, int &Value)
{
    // At most 9 digits, so 999999999 fits in an int without overflow. On false, Value may already
    // hold a partial number.
    if (Text.empty() || Text.size() > 9)
        return false;
    Value = 0;
    for (char c : Text) {
        if (c < '0' || c > '9')
            return false;
        Value = Value * 10 + (c - '0');
    }
    return true;
}
