/*
 * Answers read-only queries about one finished check, held in an AnalysisData shared through a
 * pointer to const. Path arguments pass through NormalPath so they match the keys the recorder
 * stored. Position queries go through SymbolAt, which searches a file's occurrences sorted by line
 * and column. Scope queries go through RoutineAt. NamesInScope locks data_->lookup around the
 * table lookups.
 */
#include "AnalysisData.h"
#include "LanguageService.h"
#include "MiscStuff.h"
#include "SourceReader.h"

#include <algorithm>
#include <set>

namespace langservice
{

Analysis::Analysis(std::shared_ptr<const AnalysisData> Data) : data_(std::move(Data)) {}

const std::string &Analysis::ProjectFile() const
{
    return data_->projectFile;
}
const std::vector<std::string> &Analysis::Sources() const
{
    return data_->sources;
}
bool Analysis::IsLibrarySource(const std::string &Path) const
{
    // The set holds normalized paths, so any spelling of the path that normalizes alike matches.
    return data_->librarySources.count(NormalPath(Path)) > 0;
}
int Analysis::ErrorCount() const
{
    return data_->errorCount;
}
const std::vector<Diagnostic> &Analysis::Diagnostics() const
{
    return data_->diagnostics;
}
const std::vector<Symbol> &Analysis::Symbols() const
{
    return data_->symbols;
}

// Linear scan; errors about the project as a whole carry the project file's path.
std::vector<Diagnostic> Analysis::DiagnosticsOf(const std::string &Path) const
{
    const std::string path = NormalPath(Path);
    std::vector<Diagnostic> out;
    for (const Diagnostic &d : data_->diagnostics)
        if (d.where.path == path)
            out.push_back(d);
    return out;
}

const Symbol *Analysis::SymbolAt(const std::string &Path, int Line, int Column) const
{
    auto file = data_->occurrences.find(NormalPath(Path));
    if (file == data_->occurrences.end())
        return nullptr;
    const std::vector<Occurrence> &list = file->second;
    // lower_bound depends on each file's list being sorted by line, which CheckRecorder::Finish
    // does.
    auto it = std::lower_bound(list.begin(), list.end(), Line,
                               [](const Occurrence &o, int line) { return o.line < line; });
    const Occurrence *touching = nullptr; // the caret right after a name
    // A name's columns are half-open: a name at column 4 with endColumn 8 covers columns 4 to 7.
    for (; it != list.end() && it->line == Line; ++it) {
        // A name under the caret wins at once over a name the caret merely follows.
        if (Column >= it->column && Column < it->endColumn)
            return &data_->symbols[static_cast<size_t>(it->symbol)];
        // The caret at column 8, right after that name, counts as touching; if several names end
        // there, the last one checked is used.
        if (Column == it->endColumn)
            touching = &*it;
    }
    return touching ? &data_->symbols[static_cast<size_t>(touching->symbol)] : nullptr;
}

std::optional<Location> Analysis::DefinitionAt(const std::string &Path, int Line, int Column) const
{
    if (const Symbol *s = SymbolAt(Path, Line, Column))
        return s->declaration;
    return std::nullopt;
}

std::vector<Location> Analysis::ReferencesAt(const std::string &Path, int Line, int Column,
                                             bool IncludeDeclaration) const
{
    const Symbol *s = SymbolAt(Path, Line, Column);
    if (!s)
        return {};
    std::vector<Location> out;
    // The declaration comes first, then the uses, already sorted and deduplicated by Finish.
    if (IncludeDeclaration)
        out.push_back(s->declaration);
    out.insert(out.end(), s->references.begin(), s->references.end());
    return out;
}

namespace
{
bool IsRoutine(SymbolKind Kind)
{
    return Kind == SymbolKind::Process || Kind == SymbolKind::Sub || Kind == SymbolKind::Function;
}
} // namespace

std::vector<OutlineEntry> Analysis::Outline(const std::string &Path) const
{
    const std::string path = NormalPath(Path);
    std::vector<OutlineEntry> out;
    for (const Symbol &s : data_->symbols)
        if (s.declaration.path == path && (IsRoutine(s.kind) || s.kind == SymbolKind::Label))
            out.push_back({s.spelling, s.kind, s.declaration.line, s.endLine, s.id});
    // Stable sort by declaration line, so entries on one line keep the symbols' order.
    std::stable_sort(out.begin(), out.end(),
                     [](const OutlineEntry &a, const OutlineEntry &b) { return a.line < b.line; });
    return out;
}

const Symbol *Analysis::RoutineAt(const std::string &Path, int Line) const
{
    const std::string path = NormalPath(Path);
    const Symbol *found = nullptr;
    for (const Symbol &s : data_->symbols)
        if (IsRoutine(s.kind) && s.declaration.path == path && s.declaration.line <= Line &&
            (s.endLine == 0 || Line <= s.endLine) && (!found || s.declaration.line > found->declaration.line))
            found = &s;
    return found;
}

std::vector<const Symbol *> Analysis::NamesInScope(const std::string &Path, int Line) const
{
    const Symbol *routine = RoutineAt(Path, Line);
    // Outside any routine the lookup uses the scope "_GLOBAL".
    const std::string scope = routine ? routine->name : "_GLOBAL";
    const std::string file = FileNameOf(NormalPath(Path));
    std::vector<const Symbol *> out;
    {
        // The compiler's own rule picks the record each name means here.
        std::lock_guard<std::mutex> lock(data_->lookup);
        // Each distinct variable name is resolved once for this scope and file. Records that never
        // became a symbol map to -1 or lie past the map and are skipped.
        for (const std::string &name : data_->variableNames) {
            VariableFound found;
            if (!data_->tables.FindVariable(name, scope, file, found))
                continue;
            const auto &map = data_->variableSymbol;
            if (found.index >= 0 && static_cast<size_t>(found.index) < map.size() && map[found.index] >= 0)
                out.push_back(&data_->symbols[static_cast<size_t>(map[found.index])]);
        }
    }
    // Routines from every file are in scope; labels are only those of the enclosing routine, so
    // none are listed outside a routine.
    for (const Symbol &s : data_->symbols)
        if (IsRoutine(s.kind) || (s.kind == SymbolKind::Label && routine && s.scope == scope))
            out.push_back(&s);
    std::sort(out.begin(), out.end(), [](const Symbol *a, const Symbol *b) { return a->name < b->name; });
    return out;
}

// The upper-cased prefix is compared against each symbol's table name, not its spelling; an empty
// prefix matches every symbol.
std::vector<const Symbol *> Analysis::FindSymbols(const std::string &Prefix) const
{
    const std::string prefix = UpperText(Prefix);
    std::vector<const Symbol *> out;
    for (const Symbol &s : data_->symbols)
        if (s.name.compare(0, prefix.size(), prefix) == 0)
            out.push_back(&s);
    return out;
}

} // namespace langservice
