/*
 * Splits an error file's text into LF or CRLF lines and turns each into a status line through
 * StatusLine, in order. It also gives the compiler option text.
 */
#include "BuildListing.h"

#include "CompilerListing.h"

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
        lines.push_back(StatusLine(std::string(line)));
        // A final newline adds no empty line: "a\r\nb\n" yields the status lines of "a" and "b".
        start = end + 1;
    }
    return lines;
}

std::string CompileOptionText(bool StopOnFirst) { return StopOnFirst ? "D" : "CD"; }
