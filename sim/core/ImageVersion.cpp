/*
 * Finds the version an application image names for a model by searching its bytes backwards for
 * "<model> ". The first hit, counted from the end, whose following text reads as a version is
 * taken. BytesOfHex turns an item's hexadecimal text back into the raw bytes that the search runs
 * over.
 */
#include "ImageVersion.h"

#include "MiscStuff.h"

namespace mvsim {

namespace {

// "d.dd" at the start of `text`: digits, one ".", digits; empty otherwise.
std::string VersionAt(std::string_view text)
{
    // n counts the characters consumed; the loop accepts a "." only while none has been seen. For
    // "12.3.4" it stops at the second dot, with n = 4.
    size_t n = 0, dots = 0, digits = 0;
    while (n < text.size() && ((text[n] >= '0' && text[n] <= '9') || (text[n] == '.' && dots == 0))) {
        dots += text[n] == '.';
        digits += text[n] != '.';
        ++n;
    }
    // A trailing dot is given back, so "4." ends with no dot and is rejected, while "4.20 build"
    // gives "4.20".
    if (n > 0 && text[n - 1] == '.')
        --n, --dots;
    return dots == 1 && digits >= 2 ? std::string(text.substr(0, n)) : std::string();
}

} // namespace

std::string ImageVersion(std::string_view bytes, const std::string &model)
{
    if (model.empty())
        return {};
    const std::string key = model + " ";
    // When at reaches 0, it is set to npos instead of at - 1, which would wrap around. Each
    // earlier occurrence is then tried until one is followed by a version.
    for (size_t at = bytes.rfind(key); at != std::string_view::npos;
         at = at ? bytes.rfind(key, at - 1) : std::string_view::npos) {
        const std::string version = VersionAt(bytes.substr(at + key.size()));
        if (!version.empty())
            return version;
    }
    return {};
}

std::string BytesOfHex(std::string_view hex)
{
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    // Takes whole pairs only: "4A6" yields one byte of value 74, and the lone "6" is ignored.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        const int hi = HexDigitValue(hex[i]), lo = HexDigitValue(hex[i + 1]);
        if (hi < 0 || lo < 0)
            break;
        bytes += static_cast<char>(hi * 16 + lo);
    }
    return bytes;
}

} // namespace mvsim
