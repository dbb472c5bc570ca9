#pragma once
#include <cstdint>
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
// Part as a percentage of Whole in the form "###0.0" (a half rounds up); "0.0"
// when Whole is not positive.
std::string PercentText(int64_t Part, int64_t Whole);
