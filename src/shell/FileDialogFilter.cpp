/*
 * Converts a bar-separated filter into Qt's "Description (patterns);;..." form. FilterEntries
 * splits and normalises the entries, QtFileFilter joins them, and FirstQtFilter takes the first.
 */
#include "FileDialogFilter.h"

#include "MiscStuff.h"

#include <vector>

namespace {

std::vector<std::string> FilterEntries(const std::string &BarFilter)
{
    // Splitting keeps empty pieces, so "a||b" gives three parts; an odd count leaves the last
    // description without a pattern, which then becomes "*".
    const std::string filter = BarFilter.empty() ? std::string("All Files (*.*)|*.*") : BarFilter;
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t bar = filter.find('|', start);
        parts.push_back(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    std::vector<std::string> entries;
    // Parts are taken in pairs: the even index is the description and the odd index is its
    // pattern.
    for (size_t i = 0; i < parts.size(); i += 2) {
        std::string desc = TrimBlanks(parts[i]);
        std::string pattern = i + 1 < parts.size() ? TrimBlanks(parts[i + 1]) : std::string("*");
        for (char &c : pattern)
            if (c == ';')
                c = ' ';
        // "*.*" means every file; here it would leave out names without a dot.
        if (pattern == "*.*")
            pattern = "*";
        if (desc.empty() && pattern.empty())
            continue;
        // Qt takes the patterns from the last parentheses of the entry.
        if (desc.empty())
            desc = pattern;
        // A "(...)" already at the end of the description is removed so that the converted
        // patterns replace it, e.g. "Text (*.txt)" with "*.txt;*.log" becomes "Text (*.txt
        // *.log)".
        const size_t open = desc.rfind('(');
        if (open != std::string::npos && desc.back() == ')')
            desc = TrimBlanks(desc.substr(0, open));
        entries.push_back(desc + " (" + pattern + ")");
    }
    // Guarantees at least one entry, which the front() in FirstQtFilter relies on.
    if (entries.empty())
        entries.push_back("All Files (*)");
    return entries;
}

} // namespace

std::string QtFileFilter(const std::string &BarFilter)
{
    std::string result;
    for (const std::string &entry : FilterEntries(BarFilter)) {
        if (!result.empty())
            result += ";;";
        result += entry;
    }
    return result;
}

std::string FirstQtFilter(const std::string &BarFilter) { return FilterEntries(BarFilter).front(); }
