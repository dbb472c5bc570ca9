/*
 * Reads and writes a project's breakpoint settings file: reading looks up Number and then Break1
 * to BreakN through GPPS, and writing builds the whole CRLF text and hands it to
 * WriteFileReplacing.
 */
#include "BreakpointFile.h"

#include "INIdata.h"
#include "LeadingNumber.h"
#include "MiscStuff.h"

#include <cstdio>
#include <filesystem>

namespace
{
const char *const Section = "BREAKPOINTS";
}

std::string BreakpointFilePath(const std::string &Folder, const std::string &ProjectName)
{
    return (std::filesystem::path(Folder) / (ProjectName + ".brk")).string();
}

std::vector<Breakpoint> ReadBreakpointFile(const std::string &Path)
{
    std::vector<Breakpoint> found;
    // A missing or non-numeric Number gives 0 and no breakpoints; at most 100000 entries are
    // looked at.
    const long count = static_cast<long>(LeadingNumber(GPPS(Section, "Number", "0", Path)));
    for (long i = 1; i <= count && i <= 100000; ++i) {
        const std::string value = GPPS(Section, "Break" + std::to_string(i), "", Path);
        // Split at the last comma, so a file name that holds commas stays whole.
        const size_t comma = value.rfind(',');
        if (comma == std::string::npos || comma == 0)
            continue;
        const std::string file = TrimBlanks(value.substr(0, comma));
        int line = 0;
        if (file.empty() || !ParseDecimalDigits(TrimBlanks(value.substr(comma + 1)), line) || line < 1)
            continue;
        found.push_back({file, line});
    }
    return found;
}

bool WriteBreakpointFile(const std::string &Path, const std::vector<Breakpoint> &Breakpoints)
{
    if (Breakpoints.empty()) {
        std::error_code ec;
        // Removing a file that is not there sets no error, so an empty list with no file counts as
        // written.
        std::filesystem::remove(Path, ec);
        return !ec;
    }
    std::string text =
        std::string("[") + Section + "]\r\nNumber=" + std::to_string(Breakpoints.size()) + "\r\n";
    for (size_t i = 0; i < Breakpoints.size(); ++i)
        text += "Break" + std::to_string(i + 1) + "=" + Breakpoints[i].File + "," +
                std::to_string(Breakpoints[i].Line) + "\r\n";
    return WriteFileReplacing(Path, text);
}
