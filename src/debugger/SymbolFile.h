#pragma once
#include <string>
#include <vector>

// A variable, parameter or constant of a symbol file.
struct SymbolVariable {
    char Kind = 'V';      // V LOCAL, G GLOBAL, E EXPORT, I IMPORT, C CONST, Y parameter
    char Type = 'N';      // N numeric, S text
    std::string Name;     // upper case
    std::string Scope;    // a block's name, "_GLOBAL" or "_" + file name
    std::string Location; // "GN3", "GS20", "VN11", "IN3.5", "IS""x"""
    int Line = 0;
    std::string File;
};

// A PROCESS, SUB or FUNCTION block of a symbol file.
struct SymbolBlock {
    char Kind = 'P'; // P process, S sub, F function
    std::string Name;
    int Line = 0; // line of its header
    std::string File;
    int Parameters = 0;
    int Entry = -1;        // entry address (subs and functions)
    std::string Result;    // functions: result register
    char ResultType = 'N'; // functions
    std::string VtpLabel;  // processes
};

// The symbol file (".sym") of a compilation.
class SymbolFile
{
  public:
    // Reads Path; false with Error when it cannot be read.
    bool Read(const std::string &Path, std::string &Error);
    void Parse(const std::string &Text);

    const std::vector<SymbolVariable> &Variables() const { return variables_; }
    const std::vector<SymbolBlock> &Blocks() const { return blocks_; }

    // The block a line of File lies in: the block of that file whose header
    // is the last one at or above Line; nullptr outside every block.
    const SymbolBlock *BlockAt(const std::string &File, int Line) const;
    // The variables visible at a line, as the compiler resolves names there:
    // the block's own (its parameters first, then its locals and constants),
    // the file's, then the globals; one entry per name, the first one found.
    std::vector<SymbolVariable> VariablesAt(const std::string &File, int Line) const;

  private:
    std::vector<SymbolVariable> variables_;
    std::vector<SymbolBlock> blocks_;
};
