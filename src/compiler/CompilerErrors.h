#pragma once
#include "CompileHooks.h"

#include <string>

struct Compiler;

// The fixed message of an error code ("Undefined Message" for unknown codes),
// without the detail some codes append.
std::string ErrorMessage(int Code);

// A number as a number-to-text conversion writes it: a blank before a positive one.
std::string SignedNumberText(double Value);

// One error file line: code, " | ", message, " | ", source field.
std::string ErrorLine(int Code, const std::string &Message, const std::string &Source);

// Records one error (see the error table); Detail completes the messages of
// 1000..1003, 1064, 1090 and 1091. Throws CompileEndedEarly when the error ends
// the compilation.
void ReportError(Compiler &C, int Code, const std::string &Detail = "");
// The same, telling where in the line the error is (for the language service).
void ReportErrorAt(Compiler &C, int Code, ErrorSpot Spot, const std::string &Detail = "");
// The same at token Token of the statement.
inline void ReportErrorAt(Compiler &C, int Code, int Token, const std::string &Detail = "")
{
    ReportErrorAt(C, Code, ErrorSpot{Token, -1}, Detail);
}

// Appends a run-time failure to the error file and counts it.
void ReportFailure(Compiler &C, int Number, const std::string &Description, const std::string &Source);
