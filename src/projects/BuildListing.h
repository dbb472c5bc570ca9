#pragma once
#include <string>
#include <string_view>
#include <vector>

// Lines of the compiler status list made from the compiler's outputs. The
// line rules themselves (StatusLine, SizeLines) are the compiler's own.

// One status line per line of an error file's text, in order.
std::vector<std::string> ErrorListingLines(std::string_view ErrFileText);

// The compiler option text: "D" to stop at the first error, else "CD".
std::string CompileOptionText(bool StopOnFirst);
