#pragma once
#include "InstructionForms.h"

struct Compiler;

// CALL WAIT (...), CALL SETBYTE (..., ...), CALL name [(arguments)]
void CompileCall(Compiler &C);
// LAUNCH FILE expression WITH vtp, LAUNCH PROCESS name WITH vtp
void CompileLaunch(Compiler &C);
// STOP vtp, HALT vtp, RESUME vtp with Code ZS, ZH or ZR
void CompileProcessControl(Compiler &C, vtp::Op Code);
// ASM {text}
void CompileAsm(Compiler &C);
