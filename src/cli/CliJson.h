#pragma once
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <iostream>
#include <string>

// JSON output of the commands: Latin-1 texts, one document on standard output.
inline QString JsonText(const std::string &Text) { return QString::fromLatin1(Text.data(), static_cast<qsizetype>(Text.size())); }

inline void PrintJson(const QJsonDocument &Document)
{
    std::cout << Document.toJson(QJsonDocument::Indented).constData();
}
