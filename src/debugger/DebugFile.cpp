/*
 * Reads a debug file into statement records and answers lookups on them. Each line has the form
 * address,"code",line,"text","file", and a debug build adds ,depth,H at the end.
 * ParseStatementRecord turns one line into a record, and Parse keeps the lines that read, clears
 * the source fields of the first record and sorts by address. StatementAt searches the sorted
 * records by address, while NextStatementLine and StatementOn scan them for statements where a
 * program can halt.
 */
#include "DebugFile.h"

#include "MiscStuff.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace
{

bool ReadInt(const std::string &Text, int &Value)
{
    // Accepts 1 to 10 characters, an optional leading minus, then digits only.
    if (Text.empty() || Text.size() > 10)
        return false;
    size_t i = Text[0] == '-' ? 1 : 0;
    if (i == Text.size() || Text.find_first_not_of("0123456789", i) != std::string::npos)
        return false;
    Value = std::stoi(Text);
    return true;
}

bool SameName(const std::string &A, const std::string &B)
{
    return UpperText(A) == UpperText(B);
}

std::vector<std::string> Split(const std::string &Text, char Delimiter)
{
    // The list starts with one part, so empty text gives one empty part and "a,,b" gives three
    // parts.
    std::vector<std::string> parts(1);
    for (char c : Text) {
        if (c == Delimiter)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

size_t CountQuotes(const std::string &Text)
{
    return static_cast<size_t>(std::count(Text.begin(), Text.end(), '"'));
}

// Splits `"code",line,"text"` where both texts are written unchanged. Of
// the places that read `",N,"` and leave both texts with balanced marks, the
// middle one: a literal holding such a piece appears in the code and in the
// source line alike.
bool SplitMiddle(const std::string &Middle, StatementRecord &R)
{
    if (Middle.size() < 2 || Middle.front() != '"' || Middle.back() != '"')
        return false;
    std::vector<StatementRecord> candidates;
    for (size_t at = Middle.find("\",", 1); at != std::string::npos; at = Middle.find("\",", at + 1)) {
        size_t comma = Middle.find(',', at + 2);
        // The number must end at a comma that is directly followed by the quote opening the source
        // text.
        if (comma == std::string::npos || comma + 1 >= Middle.size() || Middle[comma + 1] != '"')
            continue;
        StatementRecord c;
        if (!ReadInt(Middle.substr(at + 2, comma - at - 2), c.Line))
            continue;
        c.Code = Middle.substr(1, at - 1);
        c.Text = Middle.substr(comma + 2, Middle.size() - comma - 3);
        // Only splits that leave an even number of quote marks in both the code and the text count
        // as candidates.
        if (CountQuotes(c.Code) % 2 == 0 && CountQuotes(c.Text) % 2 == 0)
            candidates.push_back(std::move(c));
    }
    if (candidates.empty())
        return false;
    // The middle candidate is taken, the lower one when the count is even: three candidates pick
    // index 1, and two pick index 0.
    StatementRecord &pick = candidates[(candidates.size() - 1) / 2];
    R.Code = std::move(pick.Code);
    R.Line = pick.Line;
    R.Text = std::move(pick.Text);
    return true;
}

} // namespace

bool ParseStatementRecord(const std::string &Raw, StatementRecord &R, bool &FromDebugBuild)
{
    std::string line = Raw;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    size_t first = line.find(',');
    // The address is the text before the first comma and must read as an integer.
    if (first == std::string::npos || !ReadInt(line.substr(0, first), R.Address))
        return false;
    // A debug build appends ",depth,H" after the file name.
    std::string rest = line.substr(first + 1);
    FromDebugBuild = false;
    size_t lastQuote = rest.rfind('"');
    if (lastQuote == std::string::npos)
        return false;
    if (lastQuote + 1 < rest.size()) {
        // Example: ",2,B" splits into "", "2" and "B". The empty first part, the number and the
        // single letter are all required.
        std::vector<std::string> extra = Split(rest.substr(lastQuote + 1), ',');
        if (extra.size() != 3 || !extra[0].empty() || !ReadInt(extra[1], R.LoopDepth) || extra[2].size() != 1)
            return false;
        R.Halt = extra[2][0];
        FromDebugBuild = true;
        // The rest is cut back to end at the file name's closing quote.
        rest.resize(lastQuote + 1);
    }
    // The search starts before the closing quote to find the file name's opening quote, which must
    // follow a comma.
    size_t fileStart = rest.rfind('"', rest.size() - 2);
    if (fileStart == std::string::npos || fileStart < 2 || rest[fileStart - 1] != ',')
        return false;
    R.File = rest.substr(fileStart + 1, rest.size() - fileStart - 2);
    // Everything before that comma is the quoted code, the line and the quoted text.
    return SplitMiddle(rest.substr(0, fileStart - 1), R);
}

bool DebugFile::Read(const std::string &Path, std::string &Error)
{
    // Binary mode leaves any CR in the text; ParseStatementRecord strips it from each line.
    std::ifstream in(Path, std::ios::binary);
    if (!in) {
        Error = "cannot read the debug file " + Path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    Parse(text.str());
    return true;
}

void DebugFile::Parse(const std::string &Text)
{
    records_.clear();
    debugBuild_ = false;
    std::istringstream in(Text);
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        StatementRecord r;
        bool fromDebug = false;
        if (ParseStatementRecord(line, r, fromDebug)) {
            // The first line that reads as a record is cleared here, not the first line of the
            // text.
            if (first) { // the program's first instruction: no source line
                r.Line = 0;
                r.Text.clear();
                r.File.clear();
                first = false;
            }
            // One debug-build line is enough to mark the whole file as coming from a debug build.
            debugBuild_ = debugBuild_ || fromDebug;
            records_.push_back(std::move(r));
        }
    }
    // A stable sort keeps records with the same address in file order, and StatementAt relies on
    // that to take the last of them.
    std::stable_sort(
        records_.begin(), records_.end(),
        [](const StatementRecord &a, const StatementRecord &b) { return a.Address < b.Address; });
}

const StatementRecord *DebugFile::StatementAt(int32_t Pc) const
{
    // Example: with addresses 0, 10 and 25, a Pc of 12 stops at 25, and the record at 10 is taken.
    auto after = std::upper_bound(records_.begin(), records_.end(), Pc,
                                  [](int32_t pc, const StatementRecord &r) { return pc < r.Address; });
    if (after == records_.begin())
        return nullptr;
    const StatementRecord *r = &*(after - 1);
    // Records that start at one address (a statement without code) name the
    // first statement whose code comes there: take the last of them.
    return r->Line > 0 && !r->File.empty() ? r : nullptr;
}

bool DebugFile::CanHalt(const StatementRecord &R) const
{
    if (R.Line <= 0 || R.File.empty())
        return false;
    // In a build that is not a debug build, any record with a line and a file can halt.
    return debugBuild_ ? R.Halt != ' ' : true;
}

int DebugFile::NextStatementLine(const std::string &File, int Line) const
{
    int best = 0;
    for (const StatementRecord &r : records_)
        if (CanHalt(r) && r.Line >= Line && SameName(r.File, File) && (best == 0 || r.Line < best))
            best = r.Line;
    return best;
}

const StatementRecord *DebugFile::StatementOn(const std::string &File, int Line) const
{
    // The first match in address order is returned.
    for (const StatementRecord &r : records_)
        if (CanHalt(r) && r.Line == Line && SameName(r.File, File))
            return &r;
    return nullptr;
}
