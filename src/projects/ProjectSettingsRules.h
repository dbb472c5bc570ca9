#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Rules of the project settings dialog that need no window.

// The program numbers offered: 500 to 599, then 10 to 99.
std::vector<int> ProgramNumberChoices();

// The program number stored for the typed text: rounded, at least 1, at most
// 65535. Text that does not begin with a number keeps Current.
int32_t StoredProgramNumber(const std::string &Text, int32_t Current);

// The file name added for an answer of the add-file dialog: the answer up to
// its first "." followed by ".src"; empty for an empty answer.
std::string SourceNameToAdd(const std::string &Answer);

// Whether Names holds Name, compared without regard to case.
bool HasSourceName(const std::vector<std::string> &Names, const std::string &Name);

// "The file:  main.src  is already included in the project."
std::string DuplicateSourceMessage(const std::string &Name);
