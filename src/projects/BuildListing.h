#pragma once
#include <string>
#include <string_view>
#include <vector>

// Lines of the compiler status list made from the compiler's outputs.

// One line of the error file ("code | message | L=line,F=file") as shown in the
// status list: "Line:  0012,  Error:  1021  -  message  -  Source: main.src".
std::string ErrorListingLine(std::string_view ErrLine);

// Every line of an error file's text, in order.
std::vector<std::string> ErrorListingLines(std::string_view ErrFileText);

// The three size lines of a compiler summary ("|"-separated); none when the
// summary has fewer than 9 fields.
std::vector<std::string> SizeLines(std::string_view Summary);

// The compiler option text: "D" to stop at the first error, else "CD".
std::string CompileOptionText(bool StopOnFirst);
