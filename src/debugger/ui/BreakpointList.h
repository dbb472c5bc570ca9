#pragma once
#include "BreakpointFile.h"

#include <string>
#include <vector>

// The breakpoints of the open project, saved to its breakpoint file after
// every change. File names are matched without regard to case.
class BreakpointList
{
  public:
    // Reads the breakpoints of the project NAME in Folder (none for an empty name).
    void Open(const std::string &Folder, const std::string &ProjectName);
    const std::string &FilePath() const { return path_; }

    const std::vector<Breakpoint> &All() const { return all_; }
    std::vector<int> Lines(const std::string &File) const;
    bool Has(const std::string &File, int Line) const;

    // Sets or clears the breakpoint; true when it is set afterwards.
    bool Toggle(const std::string &File, int Line);
    // The lines of File become Lines (the editor moved them with the text).
    void ReplaceLines(const std::string &File, const std::vector<int> &Lines);
    // A breakpoint of File moves from one line to another.
    void Move(const std::string &File, int From, int To);

    // The last save's failure, empty when it succeeded.
    const std::string &SaveError() const { return saveError_; }

  private:
    void Save();

    std::string path_;
    std::vector<Breakpoint> all_;
    std::string saveError_;
};
