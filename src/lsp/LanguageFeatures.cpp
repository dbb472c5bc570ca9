/*
 * Connects the open documents to the language service through projects: each source path is mapped
 * to the project file that owns it. Each project keeps its listed sources, its last check result
 * and the URIs it published diagnostics to. Document events mark the owning project Dirty.
 * CheckChanged, AnalysisFor and WorkspaceSymbols re-check dirty projects, passing open texts in
 * place of the files on disk, then publish diagnostics per URI. Requests convert between the
 * protocol's zero-based lines and the service's one-based lines, and every path goes through Key
 * so the keys of projects_, projectOf_ and Sources compare in one form.
 */
#include "LanguageFeatures.h"

#include "CompileProject.h"
#include "LanguageService.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

#include <algorithm>

namespace ls = langservice;

namespace
{

// File names follow the system's locale; the sources' texts are Latin-1.
std::string Native(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

QString FromNative(const std::string &path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

QString Text(const std::string &latin1)
{
    return QString::fromLatin1(latin1.data(), static_cast<qsizetype>(latin1.size()));
}

// A path as the service keys its files; empty for a document that is no file.
QString Key(const QString &path)
{
    // An empty path stays empty, so documents that are not files never share a key with a real
    // file.
    return path.isEmpty() ? QString() : FromNative(ls::NormalPath(Native(path)));
}

QJsonObject Plain(const std::string &text)
{
    return {{"kind", "plaintext"}, {"value", Text(text)}};
}

LspRange RangeOf(const ls::Location &where)
{
    const int line = std::max(where.line - 1, 0);
    return {{line, where.column}, {line, std::max(where.endColumn, where.column)}};
}

// The protocol's CompletionItemKind.
int CompletionKindOf(ls::CompletionKind kind)
{
    // Several service kinds share one protocol number; a value outside the listed cases returns 1.
    switch (kind) {
    case ls::CompletionKind::Keyword:
        return 14;
    case ls::CompletionKind::BuiltinFunction:
        return 3;
    case ls::CompletionKind::Operator:
        return 24;
    case ls::CompletionKind::Variable:
        return 6;
    case ls::CompletionKind::Constant:
        return 21;
    case ls::CompletionKind::Parameter:
        return 6;
    case ls::CompletionKind::Process:
        return 9;
    case ls::CompletionKind::Sub:
        return 3;
    case ls::CompletionKind::Function:
        return 3;
    case ls::CompletionKind::Label:
        return 18;
    case ls::CompletionKind::HardwareObject:
        return 7;
    case ls::CompletionKind::HardwareProperty:
        return 10;
    }
    return 1;
}

// The protocol's SymbolKind.
int SymbolKindOf(ls::SymbolKind kind)
{
    // A value outside the listed cases returns 13, the same as the variable-like kinds.
    switch (kind) {
    case ls::SymbolKind::Constant:
        return 14;
    case ls::SymbolKind::Local:
    case ls::SymbolKind::Global:
    case ls::SymbolKind::Export:
    case ls::SymbolKind::Import:
    case ls::SymbolKind::Parameter:
        return 13;
    case ls::SymbolKind::Process:
        return 2;
    case ls::SymbolKind::Sub:
    case ls::SymbolKind::Function:
        return 12;
    case ls::SymbolKind::Label:
        return 20;
    }
    return 13;
}

// The service's line and column of a position in the document's current text.
struct ServicePosition {
    // One-based, as the service counts lines.
    int Line;
    int Column;
    std::string LineText;
};

// The column is clamped to the line's length: character 40 on a 12-character line becomes 12. The
// line's text goes along as Latin-1.
ServicePosition ToService(const TextDocument &text, const LspPosition &position)
{
    const QString line = text.Line(position.Line);
    return {position.Line + 1, static_cast<int>(std::min<qsizetype>(position.Character, line.size())),
            line.toLatin1().toStdString()};
}

} // namespace

LanguageFeatures::LanguageFeatures(const DocumentStore &documents, const QString &programFolder,
                                   Publisher publish)
    : documents_(documents), service_(std::make_unique<ls::LanguageService>(Native(programFolder))),
      publish_(std::move(publish))
{
    // Library sources are named relative to the program folder ("0@lib\tones.src").
    SetProgramFolder(Native(programFolder));
}

LanguageFeatures::~LanguageFeatures() = default;

QString LanguageFeatures::NoProjectMessage(const QString &path)
{
    return QStringLiteral("\"%1\" belongs to no project: no project file (.prj) in its folder lists it, "
                          "so it is not checked. Add it to the project's sources, or name the project "
                          "in the initialization options (\"project\").")
        .arg(QFileInfo(path).fileName());
}

// Clearing the whole ownership cache makes every path be looked up again, now trying the named
// project first.
void LanguageFeatures::SetProject(const QString &projectFile)
{
    namedProject_ = Key(projectFile);
    projectOf_.clear();
}

// On the first sight of a project file, inserts an entry and fills its Sources from the paths the
// project file lists, relative to its folder. Later calls return the existing entry unchanged.
LanguageFeatures::Project &LanguageFeatures::Known(const QString &projectFile)
{
    auto it = projects_.find(projectFile);
    if (it == projects_.end()) {
        it = projects_.insert(projectFile, Project{});
        const QString folder = QFileInfo(projectFile).absolutePath();
        for (const std::string &source : ProjectSourcePaths(Native(projectFile), Native(folder)))
            it->Sources.insert(Key(FromNative(source)));
    }
    return *it;
}

// Lookup order: the cache; then the named project, if its file exists and lists the path; then any
// project already known that lists the path; then the service's ProjectOwning search. An owner
// found this way is registered through Known. Empty results are cached as well, so a path with no
// project is not searched again until Opened, Closed or SetProject clears the cache entry.
QString LanguageFeatures::ProjectOf(const QString &path)
{
    if (path.isEmpty())
        return {};
    const auto cached = projectOf_.constFind(path);
    if (cached != projectOf_.cend())
        return *cached;
    QString owner;
    if (!namedProject_.isEmpty() && QFileInfo::exists(namedProject_) &&
        Known(namedProject_).Sources.contains(path))
        owner = namedProject_;
    for (auto it = projects_.cbegin(); owner.isEmpty() && it != projects_.cend(); ++it)
        if (it->Sources.contains(path))
            owner = it.key();
    if (owner.isEmpty()) {
        const std::string found = ls::ProjectOwning(Native(path));
        if (!found.empty())
            owner = Key(FromNative(found));
    }
    if (!owner.isEmpty())
        Known(owner);
    projectOf_.insert(path, owner);
    return owner;
}

// Prefers the URI the client used for an open document with the same key, so diagnostics and
// locations use the client's spelling; otherwise it builds a URI from the path.
QString LanguageFeatures::UriOf(const QString &path) const
{
    for (const QString &uri : documents_.Uris())
        if (Key(DocumentStore::FilePath(uri)) == path)
            return uri;
    return DocumentStore::Uri(path);
}

// The cached owner is dropped first so a project file created since the last lookup can be found.
// Without a project, one diagnostic at the empty range is published on the document itself.
void LanguageFeatures::Opened(const QString &uri)
{
    const QString path = Key(DocumentStore::FilePath(uri));
    projectOf_.remove(path);
    const QString project = ProjectOf(path);
    if (project.isEmpty()) {
        const QJsonObject diagnostic{{"range", LspToJson(LspRange{})},
                                     {"severity", 2},
                                     {"source", "mvatls"},
                                     {"message", NoProjectMessage(path.isEmpty() ? uri : path)}};
        publish_(uri, QJsonArray{diagnostic});
        return;
    }
    // The entry exists because ProjectOf registered the owner through Known.
    projects_[project].Dirty = true;
}

void LanguageFeatures::Changed(const QString &uri)
{
    // Uses the cached owner, so a change never starts a new project search.
    const QString project = ProjectOf(Key(DocumentStore::FilePath(uri)));
    if (!project.isEmpty())
        projects_[project].Dirty = true;
}

void LanguageFeatures::Closed(const QString &uri)
{
    const QString path = Key(DocumentStore::FilePath(uri));
    // The owner is looked up before its cache entry is removed.
    const QString project = ProjectOf(path);
    projectOf_.remove(path);
    if (project.isEmpty()) {
        // An empty list clears the no-project diagnostic that Opened published.
        publish_(uri, {});
        return;
    }
    // Its text on disk counts again; with no open document left the project rests.
    Project &p = projects_[project];
    p.Dirty = true;
    // When no open document still belongs to the project, every URI it published to gets an empty
    // list, and the project drops its result and is no longer dirty.
    bool stillOpen = false;
    for (const QString &other : documents_.Uris())
        stillOpen = stillOpen || p.Sources.contains(Key(DocumentStore::FilePath(other)));
    if (!stillOpen) {
        for (const QString &published : std::as_const(p.Published))
            publish_(published, {});
        p.Published.clear();
        p.Dirty = false;
        p.Result.reset();
    }
}

bool LanguageFeatures::CheckDue() const
{
    // True when any known project is dirty.
    return std::any_of(projects_.cbegin(), projects_.cend(), [](const Project &p) { return p.Dirty; });
}

void LanguageFeatures::CheckChanged()
{
    for (auto it = projects_.begin(); it != projects_.end(); ++it)
        if (it->Dirty) {
            Check(it.key(), *it);
            Publish(it.key(), *it);
        }
}

// Every open document with a file path goes into openTexts, not only this project's documents.
// Sources grows with the sources the result names and never shrinks.
void LanguageFeatures::Check(const QString &projectFile, Project &project)
{
    ls::CheckRequest request;
    request.projectFile = Native(projectFile);
    request.projectFolder = Native(QFileInfo(projectFile).absolutePath());
    for (const QString &uri : documents_.Uris()) {
        const QString path = Key(DocumentStore::FilePath(uri));
        if (!path.isEmpty())
            request.openTexts[Native(path)] = documents_.Find(uri)->Text().toLatin1().toStdString();
    }
    project.Result = service_->Check(request);
    project.Dirty = false;
    for (const std::string &source : project.Result->Sources())
        project.Sources.insert(Key(FromNative(source)));
}

void LanguageFeatures::Publish(const QString &projectFile, Project &project)
{
    // Each open document of the project starts with an empty list, so a file whose errors
    // disappeared receives an empty array.
    QHash<QString, QJsonArray> byUri;
    QStringList openOfProject;
    for (const QString &uri : documents_.Uris())
        if (project.Sources.contains(Key(DocumentStore::FilePath(uri)))) {
            openOfProject << uri;
            byUri[uri];
        }
    for (const ls::Diagnostic &d : project.Result->Diagnostics()) {
        const QString path = Key(FromNative(d.where.path));
        QJsonObject diagnostic{{"severity", 1}, {"code", d.code}, {"source", "mvatc"}};
        if (d.where.line > 0 && project.Sources.contains(path)) {
            LspRange range = RangeOf(d.where);
            const TextDocument *open = documents_.Find(UriOf(path));
            // A zero-width range in an open document is stretched to the end of the line: column 4
            // on a 20-character line gives 4..20.
            if (range.End == range.Start && open)
                range.End.Character = static_cast<int>(open->Line(range.Start.Line).size());
            diagnostic["range"] = LspToJson(range);
            diagnostic["message"] = Text(d.message);
            byUri[UriOf(path)].append(diagnostic);
            continue;
        }
        // About the project file or a missing source: shown at the top of each open file.
        diagnostic["range"] = LspToJson(LspRange{});
        const QString about =
            d.where.path.empty() ? QFileInfo(projectFile).fileName() : QFileInfo(path).fileName();
        diagnostic["message"] = about + ": " + Text(d.message);
        for (const QString &uri : std::as_const(openOfProject))
            byUri[uri].append(diagnostic);
    }
    // URIs published to last time also get an entry, so their stale diagnostics are cleared.
    // Published then records only the URIs that received a non-empty list.
    for (const QString &uri : std::as_const(project.Published))
        byUri[uri];
    project.Published.clear();
    for (auto it = byUri.cbegin(); it != byUri.cend(); ++it) {
        publish_(it.key(), *it);
        if (!it->isEmpty())
            project.Published.insert(it.key());
    }
}

// Returns null when the path has no project. Checks lazily, only when the project is dirty or was
// never checked, and publishes the new result straight away.
const ls::Analysis *LanguageFeatures::AnalysisFor(const QString &path)
{
    const QString projectFile = ProjectOf(Key(path));
    if (projectFile.isEmpty())
        return nullptr;
    Project &project = projects_[projectFile];
    if (project.Dirty || !project.Result) {
        Check(projectFile, project);
        Publish(projectFile, project);
    }
    return project.Result.get();
}

QJsonValue LanguageFeatures::Completion(const QString &path, const TextDocument &text,
                                        const LspPosition &position)
{
    // Without an analysis the reply is still a valid, empty completion list.
    QJsonArray items;
    const ls::Analysis *analysis = AnalysisFor(path);
    if (analysis) {
        const ServicePosition at = ToService(text, position);
        const ls::Completion completion =
            analysis->CompleteAt(Native(Key(path)), at.Line, at.Column, at.LineText);
        // The request's zero-based line is combined with the service's replacement columns.
        const LspRange replaced{{position.Line, completion.replaceFrom},
                                {position.Line, completion.replaceTo}};
        for (const ls::CompletionItem &item : completion.items) {
            QJsonObject entry{{"label", Text(item.label)},
                              {"kind", CompletionKindOf(item.kind)},
                              {"textEdit", QJsonObject{{"range", LspToJson(replaced)},
                                                       {"newText", Text(item.insertText)}}}};
            if (!item.detail.empty())
                entry["detail"] = Text(item.detail);
            if (!item.documentation.empty())
                entry["documentation"] = Plain(item.documentation);
            items.append(entry);
        }
    }
    return QJsonObject{{"isIncomplete", false}, {"items", items}};
}

QJsonValue LanguageFeatures::Hover(const QString &path, const TextDocument &text, const LspPosition &position)
{
    const ls::Analysis *analysis = AnalysisFor(path);
    if (!analysis)
        return QJsonValue::Null;
    const ServicePosition at = ToService(text, position);
    const std::optional<ls::Hover> hover =
        analysis->HoverAt(Native(Key(path)), at.Line, at.Column, at.LineText);
    if (!hover || hover->text.empty())
        return QJsonValue::Null;
    // RangeOf derives the line from the service's line, so the range is moved back to the
    // request's line.
    LspRange range = RangeOf(hover->range);
    range.Start.Line = range.End.Line = position.Line;
    return QJsonObject{{"contents", Plain(hover->text)}, {"range", LspToJson(range)}};
}

QJsonValue LanguageFeatures::Definition(const QString &path, const LspPosition &position)
{
    const ls::Analysis *analysis = AnalysisFor(path);
    if (!analysis)
        return QJsonValue::Null;
    const std::optional<ls::Location> where =
        analysis->DefinitionAt(Native(Key(path)), position.Line + 1, position.Character);
    if (!where)
        return QJsonValue::Null;
    return LspLocation(UriOf(Key(FromNative(where->path))), RangeOf(*where));
}

QJsonValue LanguageFeatures::References(const QString &path, const LspPosition &position,
                                        bool includeDeclaration)
{
    QJsonArray locations;
    if (const ls::Analysis *analysis = AnalysisFor(path))
        for (const ls::Location &where : analysis->ReferencesAt(Native(Key(path)), position.Line + 1,
                                                                position.Character, includeDeclaration))
            locations.append(LspLocation(UriOf(Key(FromNative(where.path))), RangeOf(where)));
    return locations;
}

// Each entry's range runs from its first line to the end of its last line. The selection is the
// symbol's declaration when the symbol index is valid, else a zero-width range at the start of the
// entry's line.
QJsonValue LanguageFeatures::DocumentSymbols(const QString &path, const TextDocument &text)
{
    QJsonArray result;
    const ls::Analysis *analysis = AnalysisFor(path);
    if (!analysis)
        return result;
    const auto symbolJson = [&](const ls::OutlineEntry &entry) {
        const int last = std::max(entry.endLine, entry.line) - 1;
        LspRange selection{{entry.line - 1, 0}, {entry.line - 1, 0}};
        if (entry.symbol >= 0 && entry.symbol < static_cast<int>(analysis->Symbols().size()))
            selection = RangeOf(analysis->Symbols()[entry.symbol].declaration);
        const LspRange whole{{entry.line - 1, 0}, {last, static_cast<int>(text.Line(last).size())}};
        return QJsonObject{{"name", Text(entry.name)},
                           {"detail", ls::KindName(entry.kind)},
                           {"kind", SymbolKindOf(entry.kind)},
                           {"range", LspToJson(whole)},
                           {"selectionRange", LspToJson(selection)}};
    };
    // Labels go inside the routine that holds them.
    QJsonObject routine;
    QJsonArray labels;
    int routineEnd = -1;
    const auto closeRoutine = [&] {
        if (routine.isEmpty())
            return;
        if (!labels.isEmpty())
            routine["children"] = labels;
        result.append(routine);
        routine = {};
        labels = {};
    };
    for (const ls::OutlineEntry &entry : analysis->Outline(Native(Key(path)))) {
        if (entry.kind == ls::SymbolKind::Label && !routine.isEmpty() && entry.line <= routineEnd) {
            labels.append(symbolJson(entry));
            continue;
        }
        closeRoutine();
        if (entry.kind == ls::SymbolKind::Label) {
            result.append(symbolJson(entry));
        } else {
            routine = symbolJson(entry);
            routineEnd = std::max(entry.endLine, entry.line);
        }
    }
    closeRoutine();
    return result;
}

// Dirty projects are checked first. A symbol seen through several projects is reported once, keyed
// by URI, declaration line and name, and its spelling is preferred over its name when present.
QJsonValue LanguageFeatures::WorkspaceSymbols(const QString &query)
{
    QJsonArray result;
    QSet<QString> seen;
    for (auto it = projects_.begin(); it != projects_.end(); ++it) {
        if (it->Dirty) {
            Check(it.key(), *it);
            Publish(it.key(), *it);
        }
        if (!it->Result)
            continue;
        for (const ls::Symbol *symbol : it->Result->FindSymbols(query.toLatin1().toStdString())) {
            const QString uri = UriOf(Key(FromNative(symbol->declaration.path)));
            const QString id =
                uri + '|' + QString::number(symbol->declaration.line) + '|' + Text(symbol->name);
            if (seen.contains(id))
                continue;
            seen.insert(id);
            QJsonObject entry{{"name", Text(symbol->spelling.empty() ? symbol->name : symbol->spelling)},
                              {"kind", SymbolKindOf(symbol->kind)},
                              {"location", LspLocation(uri, RangeOf(symbol->declaration))}};
            if (!symbol->container.empty())
                entry["containerName"] = Text(symbol->container);
            result.append(entry);
        }
    }
    return result;
}
