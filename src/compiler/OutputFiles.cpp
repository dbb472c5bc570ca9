#include "OutputFiles.h"

#include "CompilerFailure.h"
#include "CompilerState.h"
#include "INIdata.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

std::string LineField(int line) { return Field("L=" + std::to_string(line), 10); }

void Header(std::string &out, const char *section, size_t count)
{
    out += section;
    out += "\r\nNumber=" + std::to_string(count) + "\r\n";
}

// Registers of [low, high] covered by the intervals, each counted once.
int64_t CoveredRegisters(std::vector<std::pair<int64_t, int64_t>> spans, int64_t low, int64_t high)
{
    for (auto &s : spans) {
        s.first = std::max(s.first, low);
        s.second = std::min(s.second, high);
    }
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

std::string Percent(int64_t part, int64_t whole)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", whole > 0 ? 100.0 * static_cast<double>(part) / whole : 0.0);
    return buf;
}

// The register number of a location "GN12" / "GS7"; false when it has fewer than 3 characters.
bool RegisterOf(const std::string &location, int64_t &reg)
{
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

std::string Field(const std::string &Text, size_t Width)
{
    std::string out = Text.substr(0, Width);
    out.resize(Width, ' ');
    return out;
}

std::string SymbolFileText(const Compiler &C)
{
    const SymbolTables &t = C.symbols;
    std::string out;
    Header(out, "[VARIABLE]", t.Variables().size());
    size_t i = 0;
    for (const VariableRecord &v : t.Variables())
        out += "Ident" + std::to_string(i++) + "=" + v.kind + "," + v.dataType + "," + Field(v.name, 32) + "," +
               Field(v.scope, 32) + "," + v.location + "  ," + LineField(v.line) + "," + v.file + "\r\n";
    Header(out, "[PROCESS]", t.processes.size());
    i = 0;
    for (const ProcessRecord &p : t.processes)
        out += "Ident" + std::to_string(i++) + "=" + Field(p.name, 32) + "," + Field(p.label, 16) + "," +
               std::to_string(p.startFlag) + ",0," + LineField(p.line) + "," + p.file + "\r\n";
    Header(out, "[SUB]", t.subs.size());
    i = 0;
    for (const SubRecord &s : t.subs)
        out += "Ident" + std::to_string(i++) + "=" + Field(s.name, 32) + "," + Field("", 16) + "," +
               Field(s.scope, 32) + "," + std::to_string(s.paramCount) + "," + std::to_string(s.entry) + "," +
               LineField(s.line) + "," + s.file + "\r\n";
    Header(out, "[FUNCTION]", t.functions.size());
    i = 0;
    for (const FunctionRecord &f : t.functions)
        out += "Ident" + std::to_string(i++) + "=" + Field(f.name, 32) + "," + Field(f.resultRegister, 16) + "," +
               Field(f.scope, 32) + "," + std::to_string(f.paramCount) + "," + f.resultType + "," +
               std::to_string(f.entry) + "," + LineField(f.line) + "," + f.file + "\r\n";
    Header(out, "[LABEL]", t.labels.size());
    i = 0;
    for (const LabelRecord &l : t.labels)
        out += "Ident" + std::to_string(i++) + "=" + Field(l.name, 32) + "," + Field(l.marker, 16) + "," +
               Field(l.scope, 32) + "," + std::to_string(l.address) + "," + LineField(l.line) + "," + l.file + "\r\n";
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
    auto count = [](char type, int64_t &num, int64_t &text) { ++(type == 'S' ? text : num); };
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
        count(f.resultType, localNum, localText);
        if (RegisterOf(f.resultRegister, reg))
            local.push_back(span(f.resultType, reg));
    }
    int64_t length = static_cast<int64_t>(C.code.size());
    std::string out;
    for (const std::string &field :
         {std::to_string(length), Percent(length, t.size), std::to_string(localNum), std::to_string(localText),
          Percent(CoveredRegisters(local, 1, t.localVar), t.localVar), std::to_string(globalNum),
          std::to_string(globalText), Percent(CoveredRegisters(global, 1, t.globalVar), t.globalVar)})
        out += field + "|";
    return out;
}
