#pragma once
#include <string>
#include <vector>

// The compiler's error numbers for the help file: each with its message and
// what usually mends it.
struct ErrorHelp {
    int Code = 0;
    std::string Message; // the compiler's own text
    std::string Fix;
};

std::vector<ErrorHelp> CompilerErrorHelp();

// The help file's section listing them (an id per error, "error-1021").
std::string CompilerErrorHelpHtml();
