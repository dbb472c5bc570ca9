#pragma once
#include <string>

// What a compilation shows while it runs. The driver calls it only when the
// option "D" is given; the progress window and the command line implement it.
class CompileProgress {
public:
    virtual ~CompileProgress() = default;

    // The compilation starts: show the window ("Script Compiler:", bar 0,
    // source empty, lines and errors "0").
    virtual void Open() {}
    // A new phase text such as "[Compiling...]" and the bar value 0..100. The
    // window caption becomes "Compiler Status:  " followed by the phase text.
    virtual void Phase(const std::string &PhaseText, int Bar) = 0;
    // Counters of the passes: statements read, errors so far and the current
    // source's file name; the window repaints at once.
    virtual void Counters(long Lines, long Errors, const std::string &SourceName) = 0;
    // The compilation ended (every path): close the window.
    virtual void Close() {}
    // A message the user must see (a message box in the window), e.g. an
    // error file that cannot be written.
    virtual void Message(const std::string &Text) { (void)Text; }
};
