/*
 * Turns the compiler's callbacks during one check into AnalysisData. Declared makes a symbol per
 * declared record and maps that table's record index to the symbol's id; Referred and JumpResolved
 * add uses to those symbols. RoutineEnded closes the open routine's lines, and the WITH callbacks
 * record ranges through a stack of open blocks. Error turns compiler errors into diagnostics.
 * Finish runs after the compile: it copies names, scopes and types from the tables, sorts and
 * deduplicates occurrences and references, and widens diagnostics. SymbolAt needs those lists
 * sorted, so Finish must run before queries.
 */
#include "CheckRecorder.h"

#include "CompilerErrors.h"
#include "CompilerState.h"

#include <algorithm>

namespace langservice
{

namespace
{

// Any letter not listed, including unknown ones, makes a local.
SymbolKind VariableKind(char Kind)
{
    switch (Kind) {
    case 'C':
        return SymbolKind::Constant;
    case 'G':
        return SymbolKind::Global;
    case 'E':
        return SymbolKind::Export;
    case 'I':
        return SymbolKind::Import;
    case 'Y':
        return SymbolKind::Parameter;
    default:
        return SymbolKind::Local;
    }
}

// The line without its comment and the blanks around it.
std::string StatementText(std::string_view Line)
{
    // A quote toggles quoted text; an apostrophe or semicolon outside quotes starts the comment.
    // For example, `  X = "a;b" ; note` gives `X = "a;b"`. A line with nothing but blanks gives an
    // empty string.
    bool quoted = false;
    size_t end = Line.size();
    for (size_t i = 0; i < Line.size(); ++i) {
        char c = Line[i];
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '\'' || c == ';')) {
            end = i;
            break;
        }
    }
    std::string_view s = Line.substr(0, end);
    size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    size_t last = s.find_last_not_of(" \t\r");
    return std::string(s.substr(first, last - first + 1));
}

// Line Number (from 1) of Text; empty past its end.
std::string_view LineOf(const std::string &Text, int Number)
{
    // Number 3 skips two newlines; a number of 1 or less gives the first line. A trailing carriage
    // return is dropped.
    size_t start = 0;
    for (int n = 1; n < Number; ++n) {
        size_t nl = Text.find('\n', start);
        if (nl == std::string::npos)
            return {};
        start = nl + 1;
    }
    size_t end = Text.find('\n', start);
    std::string_view line(Text.data() + start, (end == std::string::npos ? Text.size() : end) - start);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

} // namespace

CheckRecorder::CheckRecorder(AnalysisData &Data, std::function<std::string(const std::string &)> Normal)
    : data_(Data), normal_(std::move(Normal))
{
}

const std::string &CheckRecorder::PathOf(const Compiler &C)
{
    // A one-entry cache for consecutive calls from the same file. normal_ runs once for each
    // distinct raw path.
    if (lastPath_ && lastPath_->first == C.reader.currentPath)
        return lastPath_->second;
    auto it = paths_.find(C.reader.currentPath);
    if (it == paths_.end())
        it = paths_.emplace(C.reader.currentPath, normal_(C.reader.currentPath)).first;
    lastPath_ = &*it;
    return it->second;
}

bool CheckRecorder::TokenSite(const Compiler &C, int Token, Site &Out)
{
    const Statement &s = C.reader.stmt;
    // Fails for no token, an empty token slot, or a statement without a line.
    if (Token < 0 || s.Type(Token) == TokNone || s.line <= 0)
        return false;
    Out.path = PathOf(C);
    Out.line = s.line;
    Out.column = s.first[Token];
    Out.endColumn = s.last[Token];
    // A name after a WITH prefix: only its own characters are in the line.
    return Out.endColumn > Out.column;
}

std::vector<int> &CheckRecorder::SymbolsOf(NameTable Table)
{
    // Labels, and any value not listed, share labelSymbol.
    switch (Table) {
    case NameTable::Variable:
        return data_.variableSymbol;
    case NameTable::Process:
        return data_.processSymbol;
    case NameTable::Sub:
        return data_.subSymbol;
    case NameTable::Function:
        return data_.functionSymbol;
    case NameTable::Label:
        break;
    }
    return data_.labelSymbol;
}

void CheckRecorder::AddOccurrence(const Site &S, int Symbol, bool Declaration)
{
    // The vector pointer is cached per path; std::map keeps references to elements valid when
    // other paths are inserted.
    if (!lastOccurrences_ || lastOccurrencesPath_ != S.path) {
        lastOccurrences_ = &data_.occurrences[S.path];
        lastOccurrencesPath_ = S.path;
    }
    lastOccurrences_->push_back({S.line, S.column, S.endColumn, Symbol, Declaration});
    // Both declarations and uses go into the file's occurrence list; only uses are added to the
    // symbol's references.
    if (!Declaration)
        data_.symbols[Symbol].references.push_back({S.path, S.line, S.column, S.endColumn});
}

std::string CheckRecorder::RoutineSpelling(const Compiler &C)
{
    // Finds the symbol of the routine the compiler is inside; it is empty outside a routine or
    // when that routine has no symbol.
    const std::vector<int> *map = C.blockKind == BlockProcess    ? &data_.processSymbol
                                  : C.blockKind == BlockSub      ? &data_.subSymbol
                                  : C.blockKind == BlockFunction ? &data_.functionSymbol
                                                                 : nullptr;
    if (!map || C.blockIndex < 0 || static_cast<size_t>(C.blockIndex) >= map->size() ||
        (*map)[static_cast<size_t>(C.blockIndex)] < 0)
        return {};
    return data_.symbols[(*map)[static_cast<size_t>(C.blockIndex)]].spelling;
}

void CheckRecorder::Declared(const Compiler &C, NameTable Table, int Index, int Token)
{
    Site site;
    if (!TokenSite(C, Token, site))
        return;
    // A routine still open from another file would otherwise become the container of this file's
    // variables.
    if (openRoutine_ >= 0 && data_.symbols[openRoutine_].declaration.path != site.path)
        openRoutine_ = -1; // a routine left open at the end of its file
    Symbol s;
    // A symbol's id is always its index in data_.symbols.
    s.id = static_cast<int>(data_.symbols.size());
    s.declaration = {site.path, site.line, site.column, site.endColumn};
    // Other symbols end on their own line; routines are set to 0 below until RoutineEnded.
    s.endLine = site.line;
    // The spelling keeps the source's own characters, while name is filled later from the tables.
    s.spelling = C.reader.currentLine.substr(static_cast<size_t>(site.column),
                                             static_cast<size_t>(site.endColumn - site.column));
    s.declarationText = StatementText(C.reader.currentLine);
    switch (Table) {
    case NameTable::Variable: {
        const VariableRecord &r = C.symbols.Variables()[static_cast<size_t>(Index)];
        s.kind = VariableKind(r.kind);
        if (r.kind == 'C' && r.location.size() > 2)
            s.value = r.location.substr(2);
        // Variables take the open routine as container, while labels ask the compiler's current
        // block.
        if (openRoutine_ >= 0)
            s.container = data_.symbols[openRoutine_].spelling;
        break;
    }
    case NameTable::Process:
        s.kind = SymbolKind::Process;
        break;
    case NameTable::Sub:
        s.kind = SymbolKind::Sub;
        break;
    case NameTable::Function:
        s.kind = SymbolKind::Function;
        break;
    case NameTable::Label:
        s.kind = SymbolKind::Label;
        s.container = RoutineSpelling(C);
        break;
    }
    // The new routine replaces any open one and stays open until RoutineEnded.
    if (Table == NameTable::Process || Table == NameTable::Sub || Table == NameTable::Function) {
        openRoutine_ = s.id;
        s.endLine = 0;
    }
    std::vector<int> &map = SymbolsOf(Table);
    // Gaps are filled with -1 for records without a symbol: Index 5 on a map of size 2 gives size
    // 6, with entries 2 to 4 set to -1.
    if (map.size() <= static_cast<size_t>(Index))
        map.resize(static_cast<size_t>(Index) + 1, -1);
    map[static_cast<size_t>(Index)] = s.id;
    data_.symbols.push_back(std::move(s));
    // s was moved into the vector, so the id is read from the stored copy.
    AddOccurrence(site, data_.symbols.back().id, true);
}

void CheckRecorder::Referred(const Compiler &C, NameTable Table, int Index, int Token)
{
    const std::vector<int> &map = SymbolsOf(Table);
    // Records that never got a symbol, for example ones declared without a site, are ignored.
    if (Index < 0 || static_cast<size_t>(Index) >= map.size() || map[static_cast<size_t>(Index)] < 0)
        return;
    Site site;
    if (TokenSite(C, Token, site))
        AddOccurrence(site, map[static_cast<size_t>(Index)], false);
}

void CheckRecorder::RoutineEnded(const Compiler &C)
{
    if (openRoutine_ >= 0)
        data_.symbols[openRoutine_].endLine = C.reader.lineNumber;
    openRoutine_ = -1;
}

void CheckRecorder::WithOpened(const Compiler &C, const std::string &Object)
{
    // Indexes into data_.withs are stacked so nested blocks close in order; lastLine stays 0 until
    // closed.
    openWiths_.push_back(data_.withs.size());
    data_.withs.push_back({PathOf(C), C.reader.lineNumber, 0, Object});
}

void CheckRecorder::WithClosed(const Compiler &C)
{
    // An END WITH without an open block is ignored.
    if (openWiths_.empty())
        return;
    data_.withs[openWiths_.back()].lastLine = C.reader.lineNumber;
    openWiths_.pop_back();
}

void CheckRecorder::JumpAdded(const Compiler &C, size_t Fixup, int Token)
{
    Site site;
    // The site waits under its fixup until JumpResolved learns the target; jumps without a site
    // are never stored, so their resolution is dropped.
    if (TokenSite(C, Token, site))
        jumps_[Fixup] = site;
}

void CheckRecorder::JumpResolved(const Compiler &, size_t Fixup, NameTable Table, int Index)
{
    auto it = jumps_.find(Fixup);
    const std::vector<int> &map = SymbolsOf(Table);
    if (it == jumps_.end() || Index < 0 || static_cast<size_t>(Index) >= map.size() ||
        map[static_cast<size_t>(Index)] < 0)
        return;
    AddOccurrence(it->second, map[static_cast<size_t>(Index)], false);
}

void CheckRecorder::Error(const Compiler &C, int Code, const std::string &Message, const std::string &Source,
                          ErrorSpot Spot)
{
    Diagnostic d;
    d.code = Code;
    d.message = Message;
    d.sourceField = Source;
    d.errorLine = ErrorLine(Code, Message, Source);
    // Only a source starting with "L=" is tied to a source line. Other errors go to the project
    // file with no line, and Finish skips them.
    if (Source.rfind("L=", 0) != 0) {
        d.where.path = data_.projectFile; // about the project or the target data
        data_.diagnostics.push_back(std::move(d));
        return;
    }
    d.where.path = PathOf(C);
    d.where.line = C.reader.lineNumber;
    Site site;
    // Exact token columns are used only when the reader's statement is the current line.
    if (C.reader.stmt.line == C.reader.lineNumber && TokenSite(C, Spot.token, site)) {
        d.where.column = site.column;
        d.where.endColumn = site.endColumn;
        d.exactColumns = true;
    } else if (Spot.column >= 0) {
        d.where.column = Spot.column;
        // An end of -1 is left for Finish, which sets it to the line's length.
        d.where.endColumn = Code == 1011 ? -1 : Spot.column + 1; // an open text runs to the line's end
        d.exactColumns = true;
    } else {
        // Without columns, Finish later spans the statement on this line.
        d.where.column = d.where.endColumn = -1;
    }
    data_.diagnostics.push_back(std::move(d));
}

void CheckRecorder::Finish(const Compiler &C)
{
    const SymbolTables &t = C.symbols;
    for (const VariableRecord &r : t.Variables())
        data_.variableNames.push_back(r.name);
    // Sorted and deduplicated, since many records can share one name.
    std::sort(data_.variableNames.begin(), data_.variableNames.end());
    data_.variableNames.erase(std::unique(data_.variableNames.begin(), data_.variableNames.end()),
                              data_.variableNames.end());
    // Both bounds are checked, so map entries past the tables, or records past the map, are
    // skipped.
    for (size_t i = 0; i < data_.variableSymbol.size() && i < t.Variables().size(); ++i)
        if (int id = data_.variableSymbol[i]; id >= 0) {
            Symbol &s = data_.symbols[id];
            s.name = t.Variables()[i].name;
            s.scope = t.Variables()[i].scope;
            s.dataType = t.Variables()[i].dataType;
        }
    auto routine = [&](const std::vector<int> &map, auto &table, auto fill) {
        for (size_t i = 0; i < map.size() && i < table.size(); ++i)
            if (int id = map[i]; id >= 0) {
                data_.symbols[id].name = table[i].name;
                // Routines are global; the label step below overwrites this with each label's own
                // scope.
                data_.symbols[id].scope = "_GLOBAL";
                fill(data_.symbols[id], table[i]);
            }
    };
    routine(data_.processSymbol, t.processes, [](Symbol &, const ProcessRecord &) {});
    routine(data_.subSymbol, t.subs, [](Symbol &s, const SubRecord &r) { s.parameterCount = r.paramCount; });
    routine(data_.functionSymbol, t.functions, [](Symbol &s, const FunctionRecord &r) {
        s.parameterCount = r.paramCount;
        s.dataType = r.resultType;
    });
    routine(data_.labelSymbol, t.labels, [](Symbol &s, const LabelRecord &r) { s.scope = r.scope; });

    for (auto &[path, list] : data_.occurrences) {
        // Ordered by line, column and symbol. At an equal site the declaration sorts first,
        // because the flags are swapped in the comparison.
        std::sort(list.begin(), list.end(), [](const Occurrence &a, const Occurrence &b) {
            return std::tie(a.line, a.column, a.symbol, b.declaration) <
                   std::tie(b.line, b.column, b.symbol, a.declaration);
        });
        // Duplicates at one site for one symbol are dropped, keeping the first, which is the
        // declaration when there is one.
        list.erase(std::unique(list.begin(), list.end(),
                               [](const Occurrence &a, const Occurrence &b) {
                                   return a.line == b.line && a.column == b.column && a.symbol == b.symbol;
                               }),
                   list.end());
    }
    for (Symbol &s : data_.symbols) {
        s.inLibrary = data_.librarySources.count(s.declaration.path) > 0;
        auto &refs = s.references;
        std::sort(refs.begin(), refs.end(), [](const Location &a, const Location &b) {
            return std::tie(a.path, a.line, a.column) < std::tie(b.path, b.line, b.column);
        });
        refs.erase(std::unique(refs.begin(), refs.end()), refs.end());
    }
    // Errors without a known token cover the statement on their line.
    for (Diagnostic &d : data_.diagnostics) {
        // Errors without a line, such as project errors, stay as they are.
        if (d.where.line <= 0)
            continue;
        auto text = data_.texts.find(d.where.path);
        // A path whose text was not kept yields an empty line, giving column 0 and zero width.
        std::string_view line =
            text == data_.texts.end() ? std::string_view() : LineOf(text->second, d.where.line);
        if (d.where.endColumn == -1 && d.exactColumns) {
            d.where.endColumn = static_cast<int>(line.size());
            continue;
        }
        if (d.exactColumns)
            continue;
        // For example, in `   GOTO X ' jump` the first non-blank is at 3 and the statement `GOTO
        // X` has 6 characters, so the error spans columns 3 to 9.
        std::string statement = StatementText(line);
        size_t first = line.find_first_not_of(" \t");
        d.where.column = first == std::string_view::npos ? 0 : static_cast<int>(first);
        d.where.endColumn = d.where.column + static_cast<int>(statement.size());
    }
}

} // namespace langservice
