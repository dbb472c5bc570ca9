/*
 * Implements find, replace and line arithmetic on the editor's text as pure functions on strings.
 * AreaFor turns a search option and the selection into a [Start, End) range, and FindText scans
 * that range forward. IsMatchAt and ReplaceAllText are built on FindText, so all three share its
 * case folding and whole-word rule. The line functions expect CR LF line ends, which WithCrLf
 * produces.
 */
#include "TextSearch.h"

#include <algorithm>
#include <cctype>

namespace
{

bool IsWordChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    // Bytes from 0xC0 up also count as word characters, so such a byte next to a match also blocks
    // a whole-word hit.
    return std::isalnum(u) || c == '_' || u >= 0xC0;
}

char Fold(char c)
{
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

bool MatchesAt(std::string_view Text, std::string_view What, size_t Pos, bool MatchCase)
{
    for (size_t i = 0; i < What.size(); ++i)
        if (MatchCase ? Text[Pos + i] != What[i] : Fold(Text[Pos + i]) != Fold(What[i]))
            return false;
    return true;
}

} // namespace

SearchArea AreaFor(int Kind, size_t SelectionStart, size_t SelectionLength, size_t TextLength)
{
    // SelectionStart is clamped first so that every range lies within the text. For Kind 3 with
    // start 10, length 5 and text length 12, the area is {10, 12}. Kinds not listed search the
    // whole file.
    SelectionStart = std::min(SelectionStart, TextLength);
    switch (Kind) {
    case AreaStartAtCursor:
        return {SelectionStart, TextLength};
    case AreaStopAtCursor:
        return {0, SelectionStart};
    case AreaSelectedText:
        return {SelectionStart, std::min(SelectionStart + SelectionLength, TextLength)};
    default:
        return {0, TextLength};
    }
}

size_t FindText(std::string_view Text, std::string_view What, size_t Start, size_t End,
                const SearchOptions &Options)
{
    End = std::min(End, Text.size());
    // An empty What never matches, which also keeps ReplaceAllText from looping on an empty
    // pattern.
    if (What.empty() || Start >= End || End - Start < What.size())
        return std::string_view::npos;
    for (size_t p = Start; p + What.size() <= End; ++p) {
        if (!MatchesAt(Text, What, p, Options.MatchCase))
            continue;
        if (Options.WholeWord) {
            // The neighbours checked may lie outside [Start, End): a match ending at End that is
            // followed by a letter beyond End is skipped. This way IsMatchAt judges a selection by
            // the text around it.
            const bool before = p > 0 && IsWordChar(Text[p - 1]);
            const bool after = p + What.size() < Text.size() && IsWordChar(Text[p + What.size()]);
            if (before || after)
                continue;
        }
        return p;
    }
    return std::string_view::npos;
}

bool IsMatchAt(std::string_view Text, std::string_view What, size_t Pos, size_t Length,
               const SearchOptions &Options)
{
    // Only [Pos, Pos + Length) is searched and Length must equal What's size, so the only possible
    // match starts at Pos.
    return !What.empty() && Length == What.size() && Pos <= Text.size() &&
           FindText(Text, What, Pos, Pos + Length, Options) == Pos;
}

int ReplaceAllText(std::string &Text, std::string_view What, std::string_view With, size_t Start, size_t End,
                   const SearchOptions &Options)
{
    int count = 0;
    End = std::min(End, Text.size());
    while (true) {
        const size_t p = FindText(Text, What, Start, End, Options);
        if (p == std::string_view::npos)
            break;
        // After each replacement the search resumes behind the inserted text, and End moves by the
        // size change. Replacing "a" by "bb" in "aaa" over [0, 3): a match at 0 gives "bbaa",
        // Start 2, End 4; at 2 it gives "bbbba", Start 4, End 5; at 4 it gives "bbbbbb"; the count
        // is 3.
        Text.replace(p, What.size(), With);
        Start = p + With.size();
        End = End + With.size() - What.size();
        ++count;
    }
    return count;
}

bool LineRange(std::string_view Text, int LineNum, size_t &Start, size_t &End)
{
    if (LineNum < 1)
        return false;
    size_t pos = 0;
    for (int i = 1; i < LineNum; ++i) {
        const size_t brk = Text.find("\r\n", pos);
        if (brk == std::string_view::npos)
            return false;
        pos = brk + 2;
    }
    const size_t brk = Text.find("\r\n", pos);
    Start = pos;
    End = brk == std::string_view::npos ? Text.size() : brk;
    return true;
}

int LineOfPosition(std::string_view Text, size_t Position)
{
    // Only line feeds are counted, so a lone CR does not start a line here. A Position past the
    // end is clamped to the text length.
    Position = std::min(Position, Text.size());
    return 1 + static_cast<int>(
                   std::count(Text.begin(), Text.begin() + static_cast<std::ptrdiff_t>(Position), '\n'));
}

std::string WithCrLf(std::string_view Text)
{
    std::string out;
    // Reserves a sixteenth more room for the CR characters that get added.
    out.reserve(Text.size() + Text.size() / 16);
    for (size_t i = 0; i < Text.size(); ++i) {
        const char c = Text[i];
        // A CR swallows a following LF so that CR LF stays one break: "a\rb\n\r\nc" becomes
        // "a\r\nb\r\n\r\nc".
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < Text.size() && Text[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}
