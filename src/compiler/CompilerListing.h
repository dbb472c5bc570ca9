#pragma once
#include <string>
#include <vector>

// How a compilation's results are listed to the user (status list, mvatc).

// The status line of one error file line, e.g.
// "Line:  0012,  Error:  1021  -  <message>  -  Source: main.src".
std::string StatusLine(const std::string &ErrorFileLine);

// The three size lines of a size summary; none when it has fewer than 9 fields.
std::vector<std::string> SizeLines(const std::string &Summary);
