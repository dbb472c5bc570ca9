/*
 * Holds the value rules of the project settings dialog as plain functions over strings and
 * vectors; no state is shared between them.
 */
#include "ProjectSettingsRules.h"

#include "LeadingNumber.h"
#include "MiscStuff.h"

#include <algorithm>
#include <cctype>

// There are 190 numbers in all, and the 100 from 500 come first, so the list starts at the default
// 500.
std::vector<int> ProgramNumberChoices()
{
    std::vector<int> numbers;
    for (int n = 500; n <= 599; ++n)
        numbers.push_back(n);
    for (int n = 10; n <= 99; ++n)
        numbers.push_back(n);
    return numbers;
}

// After trimming, text counts as a number when it begins with a digit, ".", a sign or the hex
// prefix "&H"/"&h". A number is then held to 1..65535, so -4 gives 1 and 70000 gives 65535. "abc"
// returns Current unchanged.
int32_t StoredProgramNumber(const std::string &Text, int32_t Current)
{
    const std::string t = TrimBlanks(Text);
    const bool numeric =
        !t.empty() && (std::isdigit(static_cast<unsigned char>(t[0])) || t[0] == '.' || t[0] == '-' ||
                       t[0] == '+' || t.rfind("&H", 0) == 0 || t.rfind("&h", 0) == 0);
    if (!numeric)
        return Current;
    const double value = std::clamp(LeadingNumber(t), 1.0, 65535.0);
    return static_cast<int32_t>(RoundHalfEven(value));
}

std::string SourceNameToAdd(const std::string &Answer)
{
    const std::string name = TrimBlanks(Answer);
    if (name.empty())
        return std::string();
    // Everything from the first "." is cut: "main.txt", "main.a.b" and "main" all give "main.src",
    // while ".x" gives ".src".
    return name.substr(0, name.find('.')) + ".src";
}

bool HasSourceName(const std::vector<std::string> &Names, const std::string &Name)
{
    const std::string wanted = UpperText(Name);
    return std::any_of(Names.begin(), Names.end(),
                       [&](const std::string &n) { return UpperText(n) == wanted; });
}

std::string DuplicateSourceMessage(const std::string &Name)
{
    return "The file:  " + Name + "  is already included in the project.";
}
