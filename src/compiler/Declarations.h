#pragma once

struct Compiler;

// Reads every source once and records processes, subs, functions, parameters,
// variables and constants under their scopes.
void DeclarationPass(Compiler &C);

// Assigns registers to function results and LOCAL / GLOBAL variables and checks
// EXPORT / IMPORT registers against the function results.
void AllocateRegisters(Compiler &C);
