#pragma once

struct Compiler;

// Progress of the declaration pass ("[Resolving Symbols...]", bar 20..50) and
// of the code pass ("[Compiling...]", bar 50..90), with the counters.
void ShowDeclarationProgress(Compiler &C);
void ShowCodeProgress(Compiler &C);
// A phase of the driver.
void ShowPhase(Compiler &C, const char *PhaseText, int Bar);
