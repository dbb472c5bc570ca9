/*
 * Parses a symbol file of bracketed sections and IDENT records into variables and blocks, and
 * answers which block and which variables belong to a source line. Parse walks the text once,
 * tracking the current section, and AddRecord keeps each record whose field count fits that
 * section. BlockAt picks the nearest header above a line, and VariablesAt gathers that block's,
 * the file's and the global variables, comparing names case-insensitively and keeping the first of
 * each name.
 */
#include "SymbolFile.h"

#include "LeadingNumber.h"
#include "MiscStuff.h"

#include <fstream>
#include <set>
#include <sstream>

namespace
{

// "L=12" gives 12; any other field, "L=" included, gives 0.
int LineOf(const std::string &Field) // "L=12"
{
    return Field.size() > 2 && Field[0] == 'L' && Field[1] == '='
               ? static_cast<int>(LeadingInteger(Field.substr(2)))
               : 0;
}

bool SameName(const std::string &A, const std::string &B)
{
    return UpperText(A) == UpperText(B);
}

void AddRecord(const std::string &Section, const std::vector<std::string> &f,
               std::vector<SymbolVariable> &Variables, std::vector<SymbolBlock> &Blocks)
{
    // The fields are kind, type, name, scope, location, line and file, with the first two one
    // character each.
    if (Section == "VARIABLE") {
        // A text constant holding a comma splits into too many fields: passed over.
        if (f.size() != 7 || f[0].size() != 1 || f[1].size() != 1)
            return;
        Variables.push_back({f[0][0], f[1][0], f[2], f[3], f[4], LineOf(f[5]), f[6]});
    } else if (Section == "PROCESS" && f.size() == 6) {
        SymbolBlock b;
        b.Kind = 'P';
        b.Name = f[0];
        b.VtpLabel = f[1];
        b.Line = LineOf(f[4]);
        b.File = f[5];
        Blocks.push_back(b);
    } else if (Section == "SUB" && f.size() == 7) {
        SymbolBlock b;
        b.Kind = 'S';
        b.Name = f[0];
        b.Parameters = static_cast<int>(LeadingInteger(f[3]));
        b.Entry = static_cast<int>(LeadingInteger(f[4]));
        b.Line = LineOf(f[5]);
        b.File = f[6];
        Blocks.push_back(b);
    } else if (Section == "FUNCTION" && f.size() == 8) {
        SymbolBlock b;
        b.Kind = 'F';
        b.Name = f[0];
        b.Result = f[1];
        b.Parameters = static_cast<int>(LeadingInteger(f[3]));
        // An empty result type counts as numeric.
        b.ResultType = f[4].empty() ? 'N' : f[4][0];
        b.Entry = static_cast<int>(LeadingInteger(f[5]));
        b.Line = LineOf(f[6]);
        b.File = f[7];
        Blocks.push_back(b);
    }
}

} // namespace

bool SymbolFile::Read(const std::string &Path, std::string &Error)
{
    std::ifstream in(Path, std::ios::binary);
    if (!in) {
        Error = "cannot read the symbol file " + Path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // Returns true once the file is read, whatever its content.
    Parse(text.str());
    return true;
}

void SymbolFile::Parse(const std::string &Text)
{
    // Cleared first, so each Parse replaces what an earlier one found.
    variables_.clear();
    blocks_.clear();
    std::istringstream in(Text);
    std::string line, section;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        std::string trimmed = TrimBlanks(line);
        // "[]" sets an empty section, under which no record is kept, just as for records before
        // any header.
        if (trimmed.size() > 1 && trimmed.front() == '[' && trimmed.back() == ']') {
            section = UpperText(trimmed.substr(1, trimmed.size() - 2));
            continue;
        }
        size_t eq = line.find('=');
        // The key must start with IDENT in its first five columns, in any case.
        if (eq == std::string::npos || UpperText(TrimBlanks(line.substr(0, 5))) != "IDENT")
            continue;
        AddRecord(section, ParseFields(line.substr(eq + 1), ',', 1000), variables_, blocks_);
    }
}

const SymbolBlock *SymbolFile::BlockAt(const std::string &File, int Line) const
{
    const SymbolBlock *best = nullptr;
    for (const SymbolBlock &b : blocks_)
        if (SameName(b.File, File) && b.Line <= Line && (!best || b.Line > best->Line))
            best = &b;
    return best;
}

std::vector<SymbolVariable> SymbolFile::VariablesAt(const std::string &File, int Line) const
{
    const SymbolBlock *block = BlockAt(File, Line);
    const std::string blockName = block ? UpperText(block->Name) : std::string();
    const std::string fileScope = "_" + UpperText(File);
    std::vector<SymbolVariable> out;
    std::set<std::string> names;
    auto take = [&](auto &&Visible) {
        for (const SymbolVariable &v : variables_)
            if (Visible(v) && names.insert(UpperText(v.Name)).second)
                out.push_back(v);
    };
    if (block)
        take([&](const SymbolVariable &v) { return UpperText(v.Scope) == blockName; });
    take([&](const SymbolVariable &v) { return UpperText(v.Scope) == fileScope && SameName(v.File, File); });
    take([&](const SymbolVariable &v) { return UpperText(v.Scope) == "_GLOBAL"; });
    return out;
}
