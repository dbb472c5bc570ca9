#pragma once
#include <string>

struct Compiler;

// The symbol file: five sections of fixed-width records, CR LF lines.
std::string SymbolFileText(const Compiler &C);
void WriteSymbolFile(Compiler &C);
// The program file: the object code line when there were no errors; with
// errors an earlier program file is deleted.
void WriteProgramFile(Compiler &C);
// "length|pct|numerics|texts|pct|numerics|texts|pct|"
std::string SummaryText(const Compiler &C);
