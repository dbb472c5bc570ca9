#include "BuildListing.h"

#include "LeadingNumber.h"
#include "MiscStuff.h"

#include <cstdio>

namespace {

std::string FourDigits(int64_t Value)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, Value < 0 ? "-%04lld" : "%04lld",
                  static_cast<long long>(Value < 0 ? -Value : Value));
    return buf;
}

} // namespace

std::string ErrorListingLine(std::string_view ErrLine)
{
    std::vector<std::string> fields = ParseBarFields(ErrLine, 4);
    fields.resize(std::max<size_t>(fields.size(), 3));
    const std::string &code = fields[0];
    const std::string &message = fields[1];
    const std::string &location = fields[2];

    // Positions count from 1: the location reads "L=" line "," "F=" file.
    const size_t comma = location.find(',');
    const size_t p = comma == std::string::npos ? 0 : comma + 1;
    int64_t line = 0;
    std::string source;
    if (p >= 4) {
        line = LeadingInteger(location.substr(2, p - 3));
        if (p + 3 < location.size())
            source = "  -  Source: " + location.substr(p + 2);
    } else {
        source = "  -  " + location;
    }
    return "Line:  " + FourDigits(line) + ",  Error:  " + code + "  -  " + message + source;
}

std::vector<std::string> ErrorListingLines(std::string_view ErrFileText)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < ErrFileText.size()) {
        size_t end = ErrFileText.find('\n', start);
        if (end == std::string_view::npos)
            end = ErrFileText.size();
        std::string_view line = ErrFileText.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(ErrorListingLine(line));
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> SizeLines(std::string_view Summary)
{
    const std::vector<std::string> f = ParseBarFields(Summary, 10);
    if (f.size() < 9)
        return {};
    return {"Program size:    " + f[0] + " bytes      (" + f[1] + "% used)",
            "Variable Space:   Local Process:  " + f[2] + " Numerics,  " + f[3] + " Strings,     (" + f[4] +
                "% used)",
            "Variable Space:  Global Process:  " + f[5] + " Numerics,  " + f[6] + " Strings,     (" + f[7] +
                "% used)"};
}

std::string CompileOptionText(bool StopOnFirst) { return StopOnFirst ? "D" : "CD"; }
