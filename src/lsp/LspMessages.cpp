/*
 * Builds the JSON-RPC 2.0 envelopes the server sends (result, error and notification) and converts
 * positions and ranges between JSON and LspPosition and LspRange. The readers check the shape of a
 * value and return nothing for any other shape. Callers then turn that into an InvalidParams reply
 * or an ignored notification.
 */
#include "LspMessages.h"

#include <cmath>
#include <limits>

QJsonObject LspResponse(const QJsonValue &id, const QJsonValue &result)
{
    return {{"jsonrpc", "2.0"}, {"id", id}, {"result", result}};
}

QJsonObject LspErrorResponse(const QJsonValue &id, LspError code, const QString &message)
{
    return {{"jsonrpc", "2.0"},
            {"id", id},
            {"error", QJsonObject{{"code", static_cast<int>(code)}, {"message", message}}}};
}

QJsonObject LspNotification(const QString &method, const QJsonValue &params)
{
    return {{"jsonrpc", "2.0"}, {"method", method}, {"params", params}};
}

std::optional<int> LspReadIndex(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    // JSON numbers arrive as doubles. Negatives, fractions such as 2.5 and values above INT_MAX
    // are rejected, so the cast is exact; 3.0 gives 3.
    if (d < 0 || d > std::numeric_limits<int>::max() || std::floor(d) != d)
        return std::nullopt;
    return static_cast<int>(d);
}

std::optional<LspPosition> LspReadPosition(const QJsonValue &value)
{
    const QJsonObject o = value.toObject();
    const std::optional<int> line = LspReadIndex(o.value("line"));
    const std::optional<int> character = LspReadIndex(o.value("character"));
    // toObject on a non-object yields an empty object whose lookups already fail. The isObject
    // test makes the rejection explicit.
    if (!value.isObject() || !line || !character)
        return std::nullopt;
    return LspPosition{*line, *character};
}

std::optional<LspRange> LspReadRange(const QJsonValue &value)
{
    const QJsonObject o = value.toObject();
    const std::optional<LspPosition> start = LspReadPosition(o.value("start"));
    const std::optional<LspPosition> end = LspReadPosition(o.value("end"));
    // The comparison uses the defaulted <=>, which orders by Line and then Character. So
    // {1,5}..{1,3} is rejected, while an empty range with end equal to start is accepted.
    if (!start || !end || *end < *start)
        return std::nullopt;
    return LspRange{*start, *end};
}

QJsonObject LspToJson(const LspPosition &position)
{
    return {{"line", position.Line}, {"character", position.Character}};
}

QJsonObject LspToJson(const LspRange &range)
{
    return {{"start", LspToJson(range.Start)}, {"end", LspToJson(range.End)}};
}

QJsonObject LspLocation(const QString &uri, const LspRange &range)
{
    return {{"uri", uri}, {"range", LspToJson(range)}};
}
