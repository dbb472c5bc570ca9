/*
 * Holds the open documents' texts by URI and converts between file: URIs and cleaned local paths.
 */
#include "DocumentStore.h"

#include <QDir>
#include <QUrl>

void DocumentStore::Open(const QString &uri, const QString &text, int version)
{
    // Opening a URI that is already open replaces its text and version.
    documents_.insert(uri, TextDocument(text, version));
}

bool DocumentStore::Change(const QString &uri, int version,
                           const QList<std::pair<std::optional<LspRange>, QString>> &changes, QString &error)
{
    const auto it = documents_.find(uri);
    if (it == documents_.end()) {
        error = QStringLiteral("%1 is not open").arg(uri);
        return false;
    }
    // The version is set before any change is applied, so it stays updated even when a later
    // change fails.
    it->SetVersion(version);
    for (const auto &[range, text] : changes)
        if (!it->Apply(range, text, error))
            return false;
    return true;
}

void DocumentStore::Close(const QString &uri)
{
    documents_.remove(uri);
}

const TextDocument *DocumentStore::Find(const QString &uri) const
{
    const auto it = documents_.constFind(uri);
    return it == documents_.cend() ? nullptr : &*it;
}

QString DocumentStore::FilePath(const QString &uri)
{
    const QUrl url(uri);
    if (!url.isLocalFile())
        return {};
    // Both conversions clean the path, so "a/./b" and "a/b" give the same path and URI.
    return QDir::cleanPath(url.toLocalFile());
}

QString DocumentStore::Uri(const QString &filePath)
{
    return QUrl::fromLocalFile(QDir::cleanPath(filePath)).toString(QUrl::FullyEncoded);
}
