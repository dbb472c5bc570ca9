#pragma once

struct Compiler;

// Reads all sources as one stream and compiles every statement.
void CodePass(Compiler &C);

// The dispatcher: compiles the statement in the token arrays.
void CompileStatement(Compiler &C);

// Reads the next statement of the stream; false when the sources are consumed.
bool NextStatement(Compiler &C);

// Ends the statement unless an error was reported since ErrorsBefore.
void EndStatementIfClean(Compiler &C, long long ErrorsBefore);
