#include "HelpMatch.h"

#include "MiscStuff.h"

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
