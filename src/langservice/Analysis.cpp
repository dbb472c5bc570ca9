#include "AnalysisData.h"
#include "LanguageService.h"

namespace langservice {

Analysis::Analysis(std::shared_ptr<const AnalysisData> Data) : data_(std::move(Data)) {}

const std::string &Analysis::ProjectFile() const { return data_->projectFile; }
const std::vector<std::string> &Analysis::Sources() const { return data_->sources; }
bool Analysis::IsLibrarySource(const std::string &Path) const { return data_->librarySources.count(Path) > 0; }
int Analysis::ErrorCount() const { return data_->errorCount; }
const std::vector<Diagnostic> &Analysis::Diagnostics() const { return data_->diagnostics; }
const std::vector<Symbol> &Analysis::Symbols() const { return data_->symbols; }

std::vector<Diagnostic> Analysis::DiagnosticsOf(const std::string &Path) const
{
    std::vector<Diagnostic> out;
    for (const Diagnostic &d : data_->diagnostics)
        if (d.where.path == Path)
            out.push_back(d);
    return out;
}

const Symbol *Analysis::SymbolAt(const std::string &, int, int) const { return nullptr; }
std::optional<Location> Analysis::DefinitionAt(const std::string &, int, int) const { return std::nullopt; }
std::vector<Location> Analysis::ReferencesAt(const std::string &, int, int, bool) const { return {}; }
std::vector<OutlineEntry> Analysis::Outline(const std::string &) const { return {}; }
const Symbol *Analysis::RoutineAt(const std::string &, int) const { return nullptr; }
std::vector<const Symbol *> Analysis::NamesInScope(const std::string &, int) const { return {}; }
std::vector<const Symbol *> Analysis::FindSymbols(const std::string &) const { return {}; }
Completion Analysis::CompleteAt(const std::string &, int, int, const std::string &) const { return {}; }
std::optional<Hover> Analysis::HoverAt(const std::string &, int, int, const std::string &) const
{
    return std::nullopt;
}

std::string ProjectOwning(const std::string &) { return {}; }
std::string NormalPath(const std::string &Path) { return Path; }

} // namespace langservice
