#pragma once
#include <string>

struct Compiler;

// Reads the argument list of a call to Callee (Count parameters) from token
// FirstToken and writes its pushes, last argument first. False after 1080 / 1081
// or an operand's own error; nothing is written then.
bool PassArguments(Compiler &C, const std::string &Callee, int Count, int FirstToken);

// The call sequence after the pushes: SJIN15, a forward jump to Callee, and one
// SO (sub) or SQ (function) per parameter.
void EmitCall(Compiler &C, const std::string &Callee, int Count, bool IsFunction);
