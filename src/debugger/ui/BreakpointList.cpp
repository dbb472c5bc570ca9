/*
 * Keeps the open project's breakpoints in memory and writes the whole list back to its breakpoint
 * file after every change. File names compare case-insensitively, and saveError_ holds the message
 * of the last failed write.
 */
#include "BreakpointList.h"

#include "MiscStuff.h"

#include <algorithm>

namespace
{
bool SameFile(const std::string &A, const std::string &B)
{
    return UpperText(A) == UpperText(B);
}
} // namespace

void BreakpointList::Open(const std::string &Folder, const std::string &ProjectName)
{
    all_.clear();
    saveError_.clear();
    // Without a project name there is no path, so the list works in memory only and Save writes
    // nothing.
    path_ = ProjectName.empty() ? std::string() : BreakpointFilePath(Folder, ProjectName);
    if (!path_.empty())
        all_ = ReadBreakpointFile(path_);
}

std::vector<int> BreakpointList::Lines(const std::string &File) const
{
    std::vector<int> lines;
    for (const Breakpoint &b : all_)
        if (SameFile(b.File, File))
            lines.push_back(b.Line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

bool BreakpointList::Has(const std::string &File, int Line) const
{
    return std::any_of(all_.begin(), all_.end(),
                       [&](const Breakpoint &b) { return b.Line == Line && SameFile(b.File, File); });
}

bool BreakpointList::Toggle(const std::string &File, int Line)
{
    const auto it = std::find_if(all_.begin(), all_.end(), [&](const Breakpoint &b) {
        return b.Line == Line && SameFile(b.File, File);
    });
    // Returns true when the breakpoint was set and false when it was removed.
    const bool set = it == all_.end();
    if (set)
        all_.push_back({File, Line});
    else
        all_.erase(it);
    Save();
    return set;
}

void BreakpointList::ReplaceLines(const std::string &File, const std::vector<int> &Lines)
{
    std::vector<int> sorted = Lines;
    std::sort(sorted.begin(), sorted.end());
    // An unchanged set of lines writes nothing.
    if (sorted == this->Lines(File))
        return;
    // The file's entries are replaced under the spelling of File given here.
    std::erase_if(all_, [&](const Breakpoint &b) { return SameFile(b.File, File); });
    for (int line : sorted)
        all_.push_back({File, line});
    Save();
}

void BreakpointList::Move(const std::string &File, int From, int To)
{
    if (From == To || !Has(File, From))
        return;
    std::erase_if(all_, [&](const Breakpoint &b) { return b.Line == From && SameFile(b.File, File); });
    // When To already has a breakpoint, the two merge into one.
    if (!Has(File, To))
        all_.push_back({File, To});
    Save();
}

void BreakpointList::Save()
{
    // Cleared first, so a successful write clears an earlier message.
    saveError_.clear();
    if (path_.empty())
        return;
    if (!WriteBreakpointFile(path_, all_))
        saveError_ = "Unable to write the breakpoint file:  " + path_;
}
