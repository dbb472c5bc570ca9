#pragma once
#include "TextDocument.h"

#include <QHash>
#include <QString>
#include <QStringList>

// The documents the client has open, by URI. Their texts stand in for the files on disk.
class DocumentStore
{
  public:
    void Open(const QString &uri, const QString &text, int version);
    // False with the reason when the document is not open or a range is not in its text;
    // the changes before the bad one stay applied, as the client sent them in order.
    bool Change(const QString &uri, int version,
                const QList<std::pair<std::optional<LspRange>, QString>> &changes, QString &error);
    void Close(const QString &uri);

    const TextDocument *Find(const QString &uri) const;
    QStringList Uris() const { return documents_.keys(); }

    // The local file of a file: URI, empty for other URIs.
    static QString FilePath(const QString &uri);
    static QString Uri(const QString &filePath);

  private:
    QHash<QString, TextDocument> documents_;
};
