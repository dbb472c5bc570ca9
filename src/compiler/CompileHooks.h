#pragma once
#include <cstddef>
#include <string>

struct Compiler;

// The tables a name can live in.
enum class NameTable { Variable, Process, Sub, Function, Label };

// Where an error points inside the current line: a token of the statement, or
// a column the reader stopped at; neither when the compiler does not know.
struct ErrorSpot {
    int token = -1;
    int column = -1;
};

// Observes a compilation as it goes: what is declared, what each lookup finds,
// every error. The language service implements it; a normal compilation has
// none. Positions are the reader's: C.reader.currentPath, C.reader.lineNumber
// and the token columns of C.reader.stmt.
class CompileHooks
{
  public:
    virtual ~CompileHooks() = default;
    // Record Index of Table was added, its name at token Token of the statement.
    virtual void Declared(const Compiler &C, NameTable Table, int Index, int Token) = 0;
    // Token of the statement refers to record Index of Table.
    virtual void Referred(const Compiler &C, NameTable Table, int Index, int Token) = 0;
    // The declaration pass closed the current PROCESS, SUB or FUNCTION on the current line.
    virtual void RoutineEnded(const Compiler &C) = 0;
    // The code pass opened a WITH block of Object on the current line / closed the innermost.
    virtual void WithOpened(const Compiler &C, const std::string &Object) = 0;
    virtual void WithClosed(const Compiler &C) = 0;
    // A jump to a named target (GOTO, GOSUB) got fix-up number Fixup; the name is at Token.
    virtual void JumpAdded(const Compiler &C, size_t Fixup, int Token) = 0;
    // Fix-up number Fixup found its target.
    virtual void JumpResolved(const Compiler &C, size_t Fixup, NameTable Table, int Index) = 0;
    // An error line as the compiler writes it (also when no file is written).
    virtual void Error(const Compiler &C, int Code, const std::string &Message, const std::string &Source,
                       ErrorSpot Spot) = 0;
};
