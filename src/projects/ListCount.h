#pragma once
#include <cstdint>
#include <string>

// The entry count a settings file announces (its "Number" value), bounded so
// that a damaged or hostile file cannot make a reader loop for ever: never
// below 0, never above the file's line count nor MaxListEntries.
int64_t ListCount(const std::string &NumberValue, const std::string &File);

constexpr int64_t MaxListEntries = 1000;
