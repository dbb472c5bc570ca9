/*
 * Reads a settings file into memory once and indexes it, so no lookup rescans the text. SplitLines
 * cuts the text into lines. The constructor records the first line of each section header, every
 * line of each key and the earliest malformed line. Get and HighestNumberedSection answer only
 * from those indexes.
 */
#include "CompilerSettings.h"

#include "INIdata.h"
#include "MiscStuff.h"

#include <algorithm>

std::vector<std::string> SplitLines(const std::string &Text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < Text.size()) {
        size_t end = Text.find('\n', start);
        size_t next = end == std::string::npos ? Text.size() : end + 1;
        if (end == std::string::npos)
            end = Text.size();
        // Only a CR directly before the line end is dropped. Text ending in LF adds no empty last
        // line, and empty text gives no lines.
        size_t stop = end > start && Text[end - 1] == '\r' ? end - 1 : end;
        lines.emplace_back(Text, start, stop - start);
        start = next;
    }
    return lines;
}

CompilerSettings::CompilerSettings(const std::string &Path)
{
    std::string text;
    exists_ = ReadWholeFile(Path, text);
    if (!exists_)
        return;
    lines_ = SplitLines(text);
    for (size_t i = 0; i < lines_.size(); ++i) {
        const std::string &line = lines_[i];
        if (line.empty())
            continue;
        if (line[0] == '[') {
            // try_emplace keeps the first of duplicate headers. A line counts as a header only
            // when '[' is its very first character.
            firstHeader_.try_emplace(UpperText(TrimBlanks(line)), i);
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos) {
            firstMalformed_ = std::min(firstMalformed_, i);
            continue;
        }
        // The key text is upper-cased but not trimmed, so "KEY =" and "KEY=" are indexed under
        // different keys.
        keyLines_[UpperText(line.substr(0, eq))].push_back(i);
    }
}

std::string CompilerSettings::Get(const std::string &Section, const std::string &Key,
                                  const std::string &Default) const
{
    auto header = firstHeader_.find("[" + UpperText(Section) + "]");
    auto keys = keyLines_.find(UpperText(Key));
    if (header == firstHeader_.end() || keys == keyLines_.end())
        return Default;
    const std::vector<size_t> &at = keys->second;
    // This finds the first KEY line after the header anywhere in the file, even past later
    // headers. For example, with [A] at 0, [B] at 2 and Y=2 at 3, Get("A","Y") returns "2".
    auto it = std::upper_bound(at.begin(), at.end(), header->second);
    // A malformed line anywhere before the key line, even above the section header, yields the
    // default.
    if (it == at.end() || *it > firstMalformed_)
        return Default;
    const std::string &line = lines_[*it];
    return line.substr(line.find('=') + 1);
}

int64_t CompilerSettings::HighestNumberedSection(const std::string &Prefix) const
{
    const std::string head = "[" + UpperText(Prefix);
    int64_t highest = 0;
    for (const auto &[header, line] : firstHeader_) {
        if (header.size() <= head.size() + 1 || header.compare(0, head.size(), head) != 0 || header.back() != ']')
            continue;
        int64_t n = 0;
        bool digits = true;
        for (size_t i = head.size(); i + 1 < header.size() && digits; ++i) {
            // The bound keeps n * 10 + 9 within int64; a longer number counts as not numeric. For
            // example, "[PORT12]" with prefix port gives 12, and "[PORT]" is skipped by the size
            // test.
            digits = header[i] >= '0' && header[i] <= '9' && n < INT64_MAX / 10 - 9;
            n = n * 10 + (header[i] - '0');
        }
        if (digits)
            highest = std::max(highest, n);
    }
    return highest;
}
