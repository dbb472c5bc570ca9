#pragma once
#include <string>
#include <string_view>
#include <vector>

// Matching of the word typed in the editor against the help pane's entries.

// The entry for the upper-case word Typed among the upper-cased entry texts:
// the first equal to it, otherwise the alphabetically smallest that begins
// with it; -1 when none does.
int BestHelpMatch(const std::vector<std::string> &UpperTexts, std::string_view Typed);

// The run of letters A to Z (either case) that ends right before Caret, upper
// cased; empty when there is none or when it reaches back to the start of the
// text. Text may be one line of a longer text: StartOfText tells whether its
// first character is the first of the whole text.
std::string LetterRunBefore(std::string_view Text, size_t Caret, bool StartOfText = true);

// The object of the WITH block that encloses the line holding Position
// ("TONEA" for WITH TONEA), upper-cased; empty outside any WITH block. The
// search goes up to the start of the SUB, FUNCTION or PROCESS it is in.
std::string EnclosingWithObject(std::string_view Text, size_t Position);
