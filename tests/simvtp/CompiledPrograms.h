#pragma once
#include <string>

namespace vtptest
{

// Compiles Source as the one source file of a project for the MV-31 4.00 in a
// fresh folder and returns its object code; on errors, false and the error
// file's text in Code.
bool CompileSource(const std::string &source, std::string &code, bool debug = false);

} // namespace vtptest
