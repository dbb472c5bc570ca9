/*
 * Matches what is typed in the editor to help entries. LetterRunBefore takes the upper-cased word
 * before the caret and BestHelpMatch picks the entry it names. EnclosingWithObject walks back
 * through the source to name the object of the enclosing WITH block.
 */
#include "HelpMatch.h"

#include "MiscStuff.h"

// An exact match returns its index at once; otherwise the smallest prefix match wins, the first
// among equals. For {"PRINTS", "PRINT"} and "PRIN" the result is 1.
int BestHelpMatch(const std::vector<std::string> &UpperTexts, std::string_view Typed)
{
    if (Typed.empty())
        return -1;
    int best = -1;
    for (size_t i = 0; i < UpperTexts.size(); ++i) {
        const std::string &t = UpperTexts[i];
        if (t == Typed)
            return static_cast<int>(i);
        if (t.compare(0, Typed.size(), Typed) == 0 && (best < 0 || t < UpperTexts[static_cast<size_t>(best)]))
            best = static_cast<int>(i);
    }
    return best;
}

std::string LetterRunBefore(std::string_view Text, size_t Caret, bool StartOfText)
{
    if (Caret > Text.size())
        Caret = Text.size();
    size_t start = Caret;
    auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    while (start > 0 && isLetter(Text[start - 1]))
        --start;
    if (start == Caret || (start == 0 && StartOfText))
        return std::string();
    return UpperText(Text.substr(start, Caret - start));
}

std::string EnclosingWithObject(std::string_view Text, size_t Position)
{
    if (Position > Text.size())
        Position = Text.size();
    // Start of the line holding Position: that line itself is not searched.
    size_t lineStart = Text.rfind('\n', Position == 0 ? 0 : Position - 1);
    if (lineStart == std::string_view::npos || Position == 0)
        return std::string();
    int depth = 0;
    // Walks up one line at a time. depth counts END WITH lines met before their WITH, so a nested
    // block closed above Position is skipped rather than taken.
    while (lineStart != std::string_view::npos && lineStart > 0) {
        const size_t end = lineStart; // the line feed ending the line above
        const size_t prev = Text.rfind('\n', end - 1);
        const size_t begin = prev == std::string_view::npos ? 0 : prev + 1;
        std::string line = UpperText(TrimBlanks(Text.substr(begin, end - begin)));
        while (!line.empty() && (line.back() == '\r' || line.back() == '\t'))
            line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        line = first == std::string::npos ? std::string() : line.substr(first);
        auto startsWith = [&](const char *Word) {
            const std::string w = Word;
            return line.compare(0, w.size(), w) == 0 && (line.size() == w.size() || line[w.size()] == ' ' ||
                                                         line[w.size()] == '\t' || line[w.size()] == '(');
        };
        // Reaching END SUB, END FUNCTION or END PROCESS, or the start of one, means Position lies
        // outside any open WITH of this routine.
        if (startsWith("END")) {
            std::string rest = TrimBlanks(line.substr(3));
            rest.erase(0, rest.find_first_not_of(" \t"));
            if (rest.compare(0, 4, "WITH") == 0)
                ++depth;
            else if (rest.compare(0, 3, "SUB") == 0 || rest.compare(0, 8, "FUNCTION") == 0 ||
                     rest.compare(0, 7, "PROCESS") == 0)
                return std::string();
        } else if (startsWith("WITH")) {
            if (depth == 0) {
                std::string object = line.substr(4);
                object.erase(0, object.find_first_not_of(" \t"));
                // The object name ends at a blank, a quote starting a comment, or a dot: "WITH
                // ToneA ' x" gives "TONEA".
                const size_t stop = object.find_first_of(" \t'.");
                return object.substr(0, stop);
            }
            --depth;
        } else if (startsWith("SUB") || startsWith("FUNCTION") || startsWith("PROCESS")) {
            return std::string();
        }
        if (prev == std::string_view::npos)
            break;
        lineStart = prev;
    }
    return std::string();
}
