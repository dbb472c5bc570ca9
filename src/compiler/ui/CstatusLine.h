#pragma once
#include <string>

// Where a line of the compiler status list points: the rest of the line from
// the second character after "Source:", trimmed, and the number in the six
// characters after "Line:" (0 without "Line:"). False for a line without
// "Source:", which points nowhere.
bool StatusLineSource(const std::string &Line, std::string &FileName, int &LineNumber);
