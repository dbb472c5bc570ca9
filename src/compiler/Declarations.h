#pragma once
#include <string>

struct Compiler;

// Reads every source once and records processes, subs, functions, parameters,
// variables and constants under their scopes.
void DeclarationPass(Compiler &C);

// The next VTP label number as text, or empty text when the target's Labels
// are used up. Processes and LOOP blocks draw from it.
std::string NextVtpLabel(Compiler &C);

// Assigns registers to function results and LOCAL / GLOBAL variables and checks
// EXPORT / IMPORT registers against the function results.
void AllocateRegisters(Compiler &C);
