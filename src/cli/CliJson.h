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

// A text of the instrument (Latin-1) as text output (UTF-8).
inline std::string OutputText(const std::string &Text) { return JsonText(Text).toStdString(); }

inline void PrintJson(const QJsonDocument &Document)
{
    std::cout << Document.toJson(QJsonDocument::Indented).constData();
}
