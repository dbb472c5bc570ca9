#include "CompilerListing.h"

#include "LeadingNumber.h"
#include "MiscStuff.h"

#include <cstdio>

std::string StatusLine(const std::string &ErrorFileLine)
{
    std::vector<std::string> f = ParseBarFields(ErrorFileLine, 2);
    f.resize(3);
    const std::string &code = f[0], &message = f[1], &source = f[2];
    // A field L=line,F=file (its comma at the fourth character or later) gives
    // the line and file; any other source (a path holding a comma included) is
    // shown whole with line 0.
    size_t comma = source.find(',');
    int64_t line = 0;
    std::string file;
    size_t fpos = source.find(",F=");
    bool lineField = comma != std::string::npos && comma >= 3 && fpos != std::string::npos;
    if (lineField) {
        size_t l = source.find("L=");
        size_t from = l == std::string::npos ? 0 : l + 2;
        line = comma > from ? LeadingInteger(source.substr(from, comma - from)) : 0;
        file = source.substr(fpos + 3);
    }
    char digits[32];
    std::snprintf(digits, sizeof digits, "%04lld", static_cast<long long>(line));
    std::string out = std::string("Line:  ") + digits + ",  Error:  " + code + "  -  " + message;
    if (!file.empty())
        out += "  -  Source: " + file;
    else if (!lineField)
        out += "  -  " + source;
    return out;
}

std::vector<std::string> SizeLines(const std::string &Summary)
{
    std::vector<std::string> f = ParseBarFields(Summary, 10);
    if (f.size() < 9)
        return {};
    return {"Program size:    " + f[0] + " bytes      (" + f[1] + "% used)",
            "Variable Space:   Local Process:  " + f[2] + " Numerics,  " + f[3] + " Strings,     (" + f[4] + "% used)",
            "Variable Space:  Global Process:  " + f[5] + " Numerics,  " + f[6] + " Strings,     (" + f[7] + "% used)"};
}
