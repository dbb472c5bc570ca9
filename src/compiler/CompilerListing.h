#pragma once
#include <string>
#include <vector>

// How a compilation's results are listed to the user (status list, mvatc).

// The status line of one error file line, e.g.
// "Line:  0012,  Error:  1021  -  <message>  -  Source: main.src".
std::string StatusLine(const std::string &ErrorFileLine);

// The line of one error file line in the form editors and CI systems jump to:
// "FILE:LINE: error NNNN: MESSAGE". FILE is the source's full path among
// SourcePaths (else in ProjectFolder); errors without a source line name the
// missing file or the project file, without ":LINE".
std::string CompilerMessageLine(const std::string &ErrorFileLine, const std::vector<std::string> &SourcePaths,
                                const std::string &ProjectFolder, const std::string &ProjectFile);

// The three size lines of a size summary; none when it has fewer than 9 fields.
std::vector<std::string> SizeLines(const std::string &Summary);
