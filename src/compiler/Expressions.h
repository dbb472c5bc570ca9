#pragma once
#include <string>

struct Compiler;

// One operand as read from the statement.
struct Operand {
    char type = 0;         // 'N', 'S', or 'X' for an inline operand (matches either)
    std::string text;      // operand text: "GN3", "IN5", "IS\"A\"", "HN12", ...
    bool isFunction = false;
    char functionClass = 0; // 'B' built-in, 'U' function of the program
};

struct PropertyInfo;
// A system property used without the project's system access (SystemAccess -1).
bool SystemAccessDenied(const Compiler &C, const PropertyInfo &Property);

// Types are compatible when equal or when one is 'X'.
bool Compatible(char A, char B);

// Reads the operand at token Index; false after reporting its error.
bool ReadOperand(Compiler &C, int Index, Operand &Out);

// Compiles the expression from token Index into VN6 / VS6. Type is 'N', 'S' or
// 0 on entry and the expression's type on return. Returns the first token not used.
int CompileExpression(Compiler &C, int Index, char &Type);

// Compiles the call named at token Index; returns its last token, -1 after an error.
int CompileFunctionCall(Compiler &C, int Index);

// Adds Depth to the number of a stack operand ("VN11" -> "VN13"); other texts unchanged.
std::string DeeperStackOperand(const std::string &Text, int64_t Depth);
