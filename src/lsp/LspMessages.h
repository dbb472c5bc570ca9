#pragma once
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// JSON-RPC 2.0 messages of the protocol and its basic structures.

enum class LspError {
    ParseError = -32700,
    InvalidRequest = -32600,
    MethodNotFound = -32601,
    InvalidParams = -32602,
    InternalError = -32603,
    ServerNotInitialized = -32002,
    RequestFailed = -32803,
};

// A line and a UTF-16 code unit in it, both from 0.
struct LspPosition {
    int Line = 0;
    int Character = 0;
    friend bool operator==(const LspPosition &, const LspPosition &) = default;
    friend auto operator<=>(const LspPosition &, const LspPosition &) = default;
};

struct LspRange {
    LspPosition Start;
    LspPosition End;
    friend bool operator==(const LspRange &, const LspRange &) = default;
};

// The answer to a request: a result, or an error code and its message.
struct LspReply {
    QJsonValue Result;
    std::optional<LspError> Error;
    QString Message;

    static LspReply Failure(LspError code, const QString &message) { return {QJsonValue(), code, message}; }
};

QJsonObject LspResponse(const QJsonValue &id, const QJsonValue &result);
QJsonObject LspErrorResponse(const QJsonValue &id, LspError code, const QString &message);
QJsonObject LspNotification(const QString &method, const QJsonValue &params);

// Readers of the protocol's structures: nothing when the value has another shape.
std::optional<int> LspReadIndex(const QJsonValue &value); // an integer 0 .. 2^31-1
std::optional<LspPosition> LspReadPosition(const QJsonValue &value);
std::optional<LspRange> LspReadRange(const QJsonValue &value);

QJsonObject LspToJson(const LspPosition &position);
QJsonObject LspToJson(const LspRange &range);
QJsonObject LspLocation(const QString &uri, const LspRange &range);
