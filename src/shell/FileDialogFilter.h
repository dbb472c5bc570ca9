#pragma once
#include <string>

// A file dialog filter of the form "Description|pattern|Description|pattern"
// in the form Qt's file dialogs take ("Description (pattern);;..."). An empty
// filter gives all files. Patterns separated by ";" become blanks; "*.*" becomes
// "*", so names without a dot are listed too.
std::string QtFileFilter(const std::string &BarFilter);

// The first entry of a converted filter (the one the dialog starts with).
std::string FirstQtFilter(const std::string &BarFilter);
