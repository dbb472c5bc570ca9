/*
 * Builds the compiler's output texts from the compiler state: the symbol file, the program file
 * and the one-line summary. Each symbol record is appended into one string by a chained
 * RecordLine, and each of the five sections starts with a Header. Both writers go through
 * WriteFileReplacing and end the compilation through FailFileAccess when the write fails.
 * SummaryText turns each variable and function result into a span of registers, and
 * CoveredRegisters counts overlapping spans once, so the percentages measure registers in use
 * rather than declarations.
 */
#include "OutputFiles.h"

#include "CompilerFailure.h"
#include "CompilerState.h"
#include "INIdata.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

// Writes the section name and then "Number=count", each followed by CR LF.
void Header(std::string &out, const char *section, size_t count)
{
    out += section;
    out += "\r\nNumber=" + std::to_string(count) + "\r\n";
}

// Registers of [low, high] covered by the intervals, each counted once.
int64_t CoveredRegisters(std::vector<std::pair<int64_t, int64_t>> spans, int64_t low, int64_t high)
{
    // Clamping to [low, high] turns a span lying wholly outside the range into one with to < from,
    // and the loop below skips it.
    for (auto &s : spans) {
        s.first = std::max(s.first, low);
        s.second = std::min(s.second, high);
    }
    // Sorting by start allows a single sweep, where reach is the highest register already counted;
    // for example, (1,16), (10,10) and (20,35) with high 30 give 16 + 0 + 11 = 27.
    std::sort(spans.begin(), spans.end());
    int64_t covered = 0, reach = low - 1;
    for (const auto &[from, to] : spans) {
        if (to < from || to <= reach)
            continue;
        covered += to - std::max(from, reach + 1) + 1;
        reach = to;
    }
    return covered;
}

// The register number of a location "GN12" / "GS7"; false when it has fewer than 3 characters.
bool RegisterOf(const std::string &location, int64_t &reg)
{
    // The first two characters are skipped, and stoll reads the digits that follow, so "GN12"
    // gives 12; when stoll throws, because there are no digits or the number is out of range, the
    // result is false.
    if (location.size() < 3)
        return false;
    try {
        reg = std::stoll(location.substr(2));
    } catch (...) {
        return false;
    }
    return true;
}

} // namespace

std::string PercentText(int64_t Part, int64_t Whole)
{
    // A Part that is zero or negative also gives "0.0".
    if (Whole <= 0 || Part <= 0)
        return "0.0";
    // Tenths of a percent, computed exactly; a half rounds up.
    int64_t tenths = Part * 1000 / Whole;
    // Part 2 of Whole 3 gives 2000 / 3 = 666 with remainder 2, and 2 * 2 >= 3, so the result
    // rounds up to 667 and reads "66.7".
    if (2 * (Part * 1000 % Whole) >= Whole)
        ++tenths;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

namespace {

// Appends "Ident" i "=" and then each piece followed by "," except the last.
class RecordLine {
public:
    // Each record starts with "Ident" and its index within the section, which restarts at 0 for
    // every section.
    RecordLine(std::string &out, size_t index) : out_(out)
    {
        out_ += "Ident";
        AppendDecimal(static_cast<int64_t>(index));
        out_ += '=';
    }
    RecordLine &Text(std::string_view text)
    {
        out_ += text;
        return *this;
    }
    RecordLine &Padded(const std::string &text, size_t width)
    {
        // Truncates text longer than width and pads shorter text with blanks, so the columns that
        // follow stay aligned.
        size_t n = std::min(text.size(), width);
        out_.append(text, 0, n).append(width - n, ' ');
        return *this;
    }
    RecordLine &Number(int64_t value)
    {
        AppendDecimal(value);
        return *this;
    }
    RecordLine &Letter(char c)
    {
        out_ += c;
        return *this;
    }
    RecordLine &Comma() { return Letter(','); }
    void End(const std::string &file, int line)
    {
        size_t start = out_.size();
        out_ += "L=";
        AppendDecimal(line);
        size_t written = out_.size() - start;
        if (written > 10)
            out_.resize(start + 10);
        else
            out_.append(10 - written, ' ');
        Comma().Text(file).Text("\r\n");
    }

private:
    void AppendDecimal(int64_t value)
    {
        // 24 bytes hold any int64_t in decimal, whose longest form has 20 characters.
        char digits[24];
        char *end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        out_.append(digits, static_cast<size_t>(end - digits));
    }

    std::string &out_;
};

} // namespace

std::string SymbolFileText(const Compiler &C)
{
    const SymbolTables &t = C.symbols;
    std::string out;
    // Reserves about 140 bytes for each record, plus room for the headers, so the appends rarely
    // reallocate.
    out.reserve(140 * (t.Variables().size() + t.processes.size() + t.subs.size() + t.functions.size() +
                       t.labels.size() + 10));
    Header(out, "[VARIABLE]", t.Variables().size());
    size_t i = 0;
    for (const VariableRecord &v : t.Variables())
        RecordLine(out, i++).Letter(v.kind).Comma().Letter(v.dataType).Comma().Padded(v.name, 32).Comma()
            .Padded(v.scope, 32).Comma().Text(v.location).Text("  ,").End(v.file, v.line);
    Header(out, "[PROCESS]", t.processes.size());
    i = 0;
    // The start-flag field is the third comma-separated field of a PROCESS record, and
    // StartProcessWarning reads it back as "-1".
    for (const ProcessRecord &p : t.processes)
        RecordLine(out, i++).Padded(p.name, 32).Comma().Padded(p.label, 16).Comma().Number(p.startFlag)
            .Text(",0,").End(p.file, p.line);
    Header(out, "[SUB]", t.subs.size());
    i = 0;
    for (const SubRecord &s : t.subs)
        RecordLine(out, i++).Padded(s.name, 32).Comma().Padded("", 16).Comma().Padded(s.scope, 32).Comma()
            .Number(s.paramCount).Comma().Number(s.entry).Comma().End(s.file, s.line);
    Header(out, "[FUNCTION]", t.functions.size());
    i = 0;
    for (const FunctionRecord &f : t.functions)
        RecordLine(out, i++).Padded(f.name, 32).Comma().Padded(f.resultRegister, 16).Comma().Padded(f.scope, 32)
            .Comma().Number(f.paramCount).Comma().Letter(f.resultType).Comma().Number(f.entry).Comma()
            .End(f.file, f.line);
    Header(out, "[LABEL]", t.labels.size());
    i = 0;
    for (const LabelRecord &l : t.labels)
        RecordLine(out, i++).Padded(l.name, 32).Comma().Padded(l.marker, 16).Comma().Padded(l.scope, 32).Comma()
            .Number(l.address).Comma().End(l.file, l.line);
    return out;
}

void WriteSymbolFile(Compiler &C)
{
    std::string path = C.OutputPath(".sym");
    if (!WriteFileReplacing(path, SymbolFileText(C)))
        FailFileAccess(path);
}

void WriteProgramFile(Compiler &C)
{
    std::string path = C.OutputPath(".obc");
    // With errors, the object file of an earlier compile is deleted so that no stale program
    // remains; a failed delete is ignored.
    if (C.errorCount > 0) {
        std::remove(path.c_str());
        return;
    }
    if (!WriteFileReplacing(path, C.code + "\r\n"))
        FailFileAccess(path);
}

std::string SummaryText(const Compiler &C)
{
    const TargetRecord &t = C.target;
    int64_t localNum = 0, localText = 0, globalNum = 0, globalText = 0;
    std::vector<std::pair<int64_t, int64_t>> local, global;
    // Text variables ('S') are counted as texts, and every other data type is counted as numeric.
    auto count = [](char type, int64_t &num, int64_t &text) { ++(type == 'S' ? text : num); };
    // A text value occupies 16 registers, reg through reg + 15, and a numeric value occupies one.
    auto span = [](char type, int64_t reg) { return std::make_pair(reg, reg + (type == 'S' ? 15 : 0)); };
    int64_t reg;
    for (const VariableRecord &v : C.symbols.Variables()) {
        if (v.kind == 'V' || v.kind == 'G') {
            count(v.dataType, localNum, localText);
            if (RegisterOf(v.location, reg))
                local.push_back(span(v.dataType, reg));
        } else if (v.kind == 'E' || v.kind == 'I') {
            count(v.dataType, globalNum, globalText);
            if (RegisterOf(v.location, reg))
                global.push_back(span(v.dataType, reg - t.globalVarOffset));
        }
    }
    for (const FunctionRecord &f : C.symbols.functions) {
        // Every function result counts as a local value, and its result register counts toward
        // local register use.
        count(f.resultType, localNum, localText);
        if (RegisterOf(f.resultRegister, reg))
            local.push_back(span(f.resultType, reg));
    }
    int64_t length = static_cast<int64_t>(C.code.size());
    std::string out;
    // Eight fields, each followed by "|", the last one included: the code length and its share of
    // the target size, then the local numeric and text counts with the local register share, then
    // the same three for globals.
    for (const std::string &field :
         {std::to_string(length), PercentText(length, t.size), std::to_string(localNum), std::to_string(localText),
          PercentText(CoveredRegisters(local, 1, t.localVar), t.localVar), std::to_string(globalNum),
          std::to_string(globalText), PercentText(CoveredRegisters(global, 1, t.globalVar), t.globalVar)})
        out += field + "|";
    return out;
}
