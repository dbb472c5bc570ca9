#pragma once
#include "DocumentStore.h"
#include "LspMessages.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

namespace langservice
{
class Analysis;
class LanguageService;
} // namespace langservice

// The language service seen through the protocol: which project each document
// belongs to, checks of the projects with the open texts, diagnostics to publish and
// the answers to the feature requests in the protocol's JSON.
class LanguageFeatures
{
  public:
    using Publisher = std::function<void(const QString &uri, const QJsonArray &diagnostics)>;

    LanguageFeatures(const DocumentStore &documents, const QString &programFolder, Publisher publish);
    ~LanguageFeatures();

    // The project named in the initialize options: it owns the files it lists.
    void SetProject(const QString &projectFile);

    // A document opened, changed, saved or closed: its project is checked again.
    void Opened(const QString &uri);
    void Changed(const QString &uri);
    void Closed(const QString &uri);
    bool CheckDue() const;
    // Checks the projects whose texts changed and publishes their diagnostics.
    void CheckChanged();

    QJsonValue Completion(const QString &path, const TextDocument &text, const LspPosition &position);
    QJsonValue Hover(const QString &path, const TextDocument &text, const LspPosition &position);
    QJsonValue Definition(const QString &path, const LspPosition &position);
    QJsonValue References(const QString &path, const LspPosition &position, bool includeDeclaration);
    QJsonValue DocumentSymbols(const QString &path, const TextDocument &text);
    QJsonValue WorkspaceSymbols(const QString &query);

    // The message of the one diagnostic of a file that no project lists.
    static QString NoProjectMessage(const QString &path);

  private:
    struct Project {
        QSet<QString> Sources; // full paths, libraries included
        std::shared_ptr<const langservice::Analysis> Result;
        bool Dirty = false;
        QSet<QString> Published; // URIs with diagnostics last time
    };

    QString ProjectOf(const QString &path);
    Project &Known(const QString &projectFile);
    // The fresh check of the document's project; null for a file in no project.
    const langservice::Analysis *AnalysisFor(const QString &path);
    void Check(const QString &projectFile, Project &project);
    void Publish(const QString &projectFile, Project &project);
    QString UriOf(const QString &path) const;

    const DocumentStore &documents_;
    std::unique_ptr<langservice::LanguageService> service_;
    Publisher publish_;
    QString namedProject_;
    QHash<QString, Project> projects_;  // by project file
    QHash<QString, QString> projectOf_; // document path -> project file, empty for none
};
