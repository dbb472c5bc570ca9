#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One record of a debug file: a statement's start address, its code, and where
// it stands in the sources. A debug build adds the number of LOOP blocks open
// at the statement and whether the statement can halt there.
struct StatementRecord {
    int32_t Address = 0;
    std::string Code;
    int Line = 0;
    std::string Text; // the source line as read
    std::string File; // file name without folder
    int LoopDepth = 0;
    // Debug builds only: 'B' a breakpoint halts here, 'S' a step can halt
    // here, ' ' neither (the code of a structure's end, a declaration's).
    char Halt = ' ';
};

// The statement map of a debug file (".dbg"), in address order.
class DebugFile
{
  public:
    // Reads Path; false with Error when the file cannot be read. Lines that
    // do not read as records are passed over.
    bool Read(const std::string &Path, std::string &Error);
    // Parses the text of a debug file (CR LF or LF lines).
    void Parse(const std::string &Text);

    const std::vector<StatementRecord> &Records() const { return records_; }
    // Whether the file came from a debug build (it marks the halting places).
    bool FromDebugBuild() const { return debugBuild_; }

    // The statement a program counter lies in: the record with the greatest
    // start address not above Pc (nullptr before the first statement or for
    // the program's first instruction, which has no source line).
    const StatementRecord *StatementAt(int32_t Pc) const;
    // The first line at or after Line of File (compared without regard to
    // case) that holds a statement where a breakpoint can halt; 0 when none.
    int NextStatementLine(const std::string &File, int Line) const;
    // The record of the first haltable statement at (File, Line); nullptr when none.
    const StatementRecord *StatementOn(const std::string &File, int Line) const;

  private:
    bool CanHalt(const StatementRecord &R) const;
    std::vector<StatementRecord> records_;
    bool debugBuild_ = false;
};

// One debug file line, or false when Line is no record.
bool ParseStatementRecord(const std::string &Line, StatementRecord &Record, bool &FromDebugBuild);
