/*
 * Turns error file lines and the size summary into the text the user sees. ParseErrorLine splits
 * an error line into code, message and source, and reads a line number and file name from a source
 * of the form L=line,F=file. StatusLine and CompilerMessageLine both start from that entry, and
 * the latter maps the file name back to a full path through SourcePathNamed and NameOfPath.
 * SizeLines formats a bar-separated summary on its own.
 */
#include "CompilerListing.h"

#include "LeadingNumber.h"
#include "MiscStuff.h"

#include <cstdio>

namespace {

// One error file line: code, message and source, and the line and file when
// the source is a field L=line,F=file (its comma at the fourth character or
// later); any other source (a path holding a comma included) has line 0.
struct ErrorEntry {
    std::string code, message, source, file;
    int64_t line = 0;
    bool lineField = false;
};

ErrorEntry ParseErrorLine(const std::string &ErrorFileLine)
{
    std::vector<std::string> f = ParseBarFields(ErrorFileLine, 2);
    f.resize(3);
    ErrorEntry e{f[0], f[1], f[2], {}, 0, false};
    size_t comma = e.source.find(',');
    size_t fpos = e.source.find(",F=");
    e.lineField = comma != std::string::npos && comma >= 3 && fpos != std::string::npos;
    if (e.lineField) {
        size_t l = e.source.find("L=");
        size_t from = l == std::string::npos ? 0 : l + 2;
        // Without "L=" the number is read from the start of the source. When "L=" lies at or after
        // the first comma, the line stays 0.
        e.line = comma > from ? LeadingInteger(e.source.substr(from, comma - from)) : 0;
        e.file = e.source.substr(fpos + 3);
    }
    return e;
}

std::string NameOfPath(const std::string &Path)
{
    // Whichever separator comes last ends the folder part, so both slash kinds and a drive colon
    // are cut off.
    size_t p = Path.find_last_of("\\/:");
    return p == std::string::npos ? Path : Path.substr(p + 1);
}

// The source path whose file name is Name: exact first, then ignoring case.
std::string SourcePathNamed(const std::string &Name, const std::vector<std::string> &SourcePaths,
                            const std::string &ProjectFolder)
{
    for (const std::string &path : SourcePaths)
        if (NameOfPath(path) == Name)
            return path;
    for (const std::string &path : SourcePaths)
        if (UpperText(NameOfPath(path)) == UpperText(Name))
            return path;
    // When no source path matches, the file is assumed to sit directly in the project folder.
    return ProjectFolder + "/" + Name;
}

} // namespace

std::string StatusLine(const std::string &ErrorFileLine)
{
    const ErrorEntry e = ParseErrorLine(ErrorFileLine);
    char digits[32];
    std::snprintf(digits, sizeof digits, "%04lld", static_cast<long long>(e.line));
    std::string out = std::string("Line:  ") + digits + ",  Error:  " + e.code + "  -  " + e.message;
    // A line/file source shows only its file. Any other source, an empty one included, is appended
    // as it stands.
    if (!e.file.empty())
        out += "  -  Source: " + e.file;
    else if (!e.lineField)
        out += "  -  " + e.source;
    return out;
}

std::string CompilerMessageLine(const std::string &ErrorFileLine, const std::vector<std::string> &SourcePaths,
                                const std::string &ProjectFolder, const std::string &ProjectFile)
{
    const ErrorEntry e = ParseErrorLine(ErrorFileLine);
    const std::string tail = ": error " + TrimBlanks(e.code) + ": " + e.message;
    if (!e.file.empty())
        return SourcePathNamed(e.file, SourcePaths, ProjectFolder) + ":" + std::to_string(e.line) + tail;
    const std::string sourcePrefix = "Source: ";
    // rfind at position 0 is a prefix test, so "Source: x.src" yields "x.src" as the file.
    if (e.source.rfind(sourcePrefix, 0) == 0)
        return e.source.substr(sourcePrefix.size()) + tail;
    if (e.source.empty() || e.source == "(project command file)")
        return ProjectFile + tail;
    // Any other source text follows the message, after the project file.
    return ProjectFile + tail + " " + e.source;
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
