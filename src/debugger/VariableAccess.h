#pragma once
#include "SymbolFile.h"

#include <string>

// The request texts that read and write a variable of a VTP, from its
// location in the symbol file. Parameters live on the stack: LoopDepth open
// LOOP blocks keep two entries each above them.
//   "GN3" on VTP 2 reads "?GN3@2" and writes ">GN3@2=VALUE";
//   "VN11" (first parameter) with one LOOP reads "?VN213".
// Empty when the variable has no such request (constants; a parameter deeper
// than the queries reach; parameters cannot be written).
std::string ReadRequest(const SymbolVariable &Variable, int Vtp, int LoopDepth);
std::string WriteRequest(const SymbolVariable &Variable, int Vtp, const std::string &Value,
                         std::string &Error);
// A constant's value as the symbol file holds it ("IN3.5" → "3.5", "IS"x"" → x).
bool ConstantValue(const SymbolVariable &Variable, std::string &Value);
// Whether the debugger may change it: LOCAL, GLOBAL, EXPORT, IMPORT.
bool IsWritable(const SymbolVariable &Variable);
