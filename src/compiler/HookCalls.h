#pragma once
// Calls of the compilation's hooks, when it has any.
#include "CompileHooks.h"
#include "CompilerState.h"

inline void NoteDeclared(const Compiler &C, NameTable Table, size_t TableSize, int Token)
{
    if (C.hooks)
        C.hooks->Declared(C, Table, static_cast<int>(TableSize) - 1, Token);
}

inline void NoteReferred(const Compiler &C, NameTable Table, int Index, int Token)
{
    if (C.hooks && Index >= 0)
        C.hooks->Referred(C, Table, Index, Token);
}
