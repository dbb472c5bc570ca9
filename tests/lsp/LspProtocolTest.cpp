// The server's protocol: lifecycle, capabilities and the error answers to bad input,
// for the server's class in-process and for the real program.

#include "LspTestSupport.h"

#include <QDir>
#include <QJsonDocument>
#include <QUrl>

#include <gtest/gtest.h>

namespace
{

using namespace lsp_test;

// A file URI in a temporary folder that does not exist, so the document is neither on disk nor in
// any project and exists only as an opened buffer.
const QString Orphan = QUrl::fromLocalFile(QDir::tempPath() + "/mvatls-no-such-folder/orphan.src").toString();

// Wraps a JSON text in a Content-Length frame.
QByteArray Json(const char *text)
{
    return LspFrame(text);
}

// A hover request on Orphan. An undefined position leaves the member out, to test a missing
// position.
QByteArray Hover(int id, const QJsonValue &position)
{
    QJsonObject params{{"textDocument", QJsonObject{{"uri", Orphan}}}};
    if (!position.isUndefined())
        params["position"] = position;
    return LspFrame(
        QJsonDocument(
            QJsonObject{{"jsonrpc", "2.0"}, {"id", id}, {"method", "textDocument/hover"}, {"params", params}})
            .toJson(QJsonDocument::Compact));
}

// One piece of bad input and the error answer it is expected to draw.
struct BadInput {
    const char *name;
    QByteArray bytes;
    int code;      // the error answered; 0: no answer
    QJsonValue id; // the id of the error answer
};

// The codes are the JSON-RPC errors: -32700 parse error, -32600 invalid request, -32601 method not
// found, -32602 invalid params. Where the request's id can't be read, the error answer carries a
// null id.
std::vector<BadInput> BadInputs()
{
    const QJsonValue null = QJsonValue::Null;
    return {
        {"malformed JSON", Json(R"({"jsonrpc":"2.0","id":1,)"), -32700, null},
        {"header without Content-Length", "Content-Type: text/plain\r\n\r\n{\"jsonrpc\":\"2.0\",\"id\":2}",
         -32700, null},
        {"Content-Length not a number", "Content-Length: twelve\r\n\r\n", -32700, null},
        {"garbage before a frame",
         "\x01\xffgarbage" + Json(R"({"jsonrpc":"2.0","id":3,"method":"shutdown"})"), -32700, null},
        {"a batch", Json(R"([{"jsonrpc":"2.0","id":4,"method":"shutdown"}])"), -32600, null},
        {"no jsonrpc member", Json(R"({"id":5,"method":"workspace/symbol","params":{"query":""}})"), -32600,
         5},
        {"id an object", Json(R"({"jsonrpc":"2.0","id":{},"method":"shutdown"})"), -32600, null},
        {"method not a string", Json(R"({"jsonrpc":"2.0","id":"six","method":6})"), -32600, "six"},
        {"params a string", Json(R"({"jsonrpc":"2.0","id":7,"method":"workspace/symbol","params":"x"})"),
         -32600, 7},
        {"params an array", Json(R"({"jsonrpc":"2.0","id":8,"method":"workspace/symbol","params":[]})"),
         -32602, 8},
        {"unknown method", Json(R"({"jsonrpc":"2.0","id":9,"method":"textDocument/rename","params":{}})"),
         -32601, 9},
        {"unknown $/ request", Json(R"({"jsonrpc":"2.0","id":10,"method":"$/unknown"})"), -32601, 10},
        {"unknown notification", Json(R"({"jsonrpc":"2.0","method":"textDocument/willSave","params":{}})"), 0,
         null},
        {"line past the text", Hover(11, QJsonObject{{"line", 3}, {"character", 0}}), -32602, 11},
        {"negative character", Hover(12, QJsonObject{{"line", 0}, {"character", -1}}), -32602, 12},
        {"fractional line", Hover(13, QJsonObject{{"line", 0.5}, {"character", 0}}), -32602, 13},
        {"no position", Hover(14, QJsonValue()), -32602, 14},
        {"document neither open nor a file",
         Json(R"({"jsonrpc":"2.0","id":15,"method":"textDocument/definition","params":{"textDocument":)"
              R"({"uri":"file:///no/such/file.src"},"position":{"line":0,"character":0}}})"),
         -32602, 15},
        {"workspace/symbol without query",
         Json(R"({"jsonrpc":"2.0","id":16,"method":"workspace/symbol","params":{}})"), -32602, 16},
        {"second initialize", Json(R"({"jsonrpc":"2.0","id":17,"method":"initialize","params":{}})"), -32600,
         17},
        {"change outside the text",
         Json(QJsonDocument(
                  QJsonObject{
                      {"jsonrpc", "2.0"},
                      {"method", "textDocument/didChange"},
                      {"params",
                       QJsonObject{
                           {"textDocument", QJsonObject{{"uri", Orphan}, {"version", 2}}},
                           {"contentChanges",
                            QJsonArray{QJsonObject{
                                {"range", QJsonObject{{"start", QJsonObject{{"line", 9}, {"character", 0}}},
                                                      {"end", QJsonObject{{"line", 9}, {"character", 0}}}}},
                                {"text", "x"}}}}}}})
                  .toJson(QJsonDocument::Compact)
                  .constData()),
         0, null},
    };
}

// Sends the bad input, then a good request, and checks the error answers in between
// and that the good request is still answered.
void ExpectAnswers(Client &client, const BadInput &bad)
{
    // The bad bytes and the good request go out back to back. The good request's answer then marks
    // the end of what the bad input caused.
    client.SendRaw(bad.bytes);
    const int check = client.Request("workspace/symbol", QJsonObject{{"query", "NOTHING"}});
    // UpTo collects every message up to and including the answer to the good request.
    const QList<QJsonObject> answers = client.UpTo(check);
    ASSERT_FALSE(answers.isEmpty()) << bad.name << ": the server stopped answering";
    // The last message must be the good request's answer, an empty result for "NOTHING".
    EXPECT_EQ(answers.last().value("result"), QJsonValue(QJsonArray{})) << bad.name;
    QList<QJsonObject> errors;
    for (const QJsonObject &m : answers)
        if (m.contains("error"))
            errors << m;
    // Notifications never get an answer, so a code of 0 means no error may appear at all.
    if (bad.code == 0) {
        EXPECT_TRUE(errors.isEmpty()) << bad.name;
        return;
    }
    ASSERT_EQ(errors.size(), 1) << bad.name;
    EXPECT_EQ(errors[0].value("error").toObject().value("code").toInt(), bad.code) << bad.name;
    EXPECT_EQ(errors[0].value("id"), bad.id) << bad.name;
    EXPECT_FALSE(errors[0].value("error").toObject().value("message").toString().isEmpty()) << bad.name;
}

void OpenOrphan(Client &client)
{
    // Opens three lines, 0 to 2, with the last one empty.
    client.Notify("textDocument/didOpen", TextDocumentItem(Orphan, "PROCESS P\nEND PROCESS\n"));
}

TEST(LspProtocol, InitializeAnnouncesTheCapabilities)
{
    InProcess client;
    const QJsonObject answer = client.Initialize();
    // The capabilities are compared as one object, so any extra or missing capability fails. A
    // change value of 2 announces incremental changes.
    const QJsonObject capabilities = answer.value("result").toObject().value("capabilities").toObject();
    const QJsonObject expected = QJsonDocument::fromJson(R"({
        "positionEncoding": "utf-16",
        "textDocumentSync": {"openClose": true, "change": 2, "save": {"includeText": false}},
        "completionProvider": {"triggerCharacters": ["."]},
        "hoverProvider": true, "definitionProvider": true, "referencesProvider": true,
        "documentSymbolProvider": true, "workspaceSymbolProvider": true})")
                                     .object();
    EXPECT_EQ(capabilities, expected);
    EXPECT_EQ(answer.value("result").toObject().value("serverInfo").toObject().value("name"),
              QJsonValue("mvatls"));
}

TEST(LspProtocol, BadInputGetsTheProtocolsErrorsInProcess)
{
    // Each bad input gets a fresh in-process server, so an error left by one case can't spill into
    // the next.
    for (const BadInput &bad : BadInputs()) {
        InProcess client;
        client.Initialize();
        OpenOrphan(client);
        ExpectAnswers(client, bad);
        EXPECT_TRUE(client.Running()) << bad.name;
    }
}

TEST(LspProtocol, BadInputNeverEndsTheProgram)
{
    // Here one real server process takes every bad input in turn and must still shut down and exit
    // with 0.
    Program client;
    client.Initialize();
    OpenOrphan(client);
    for (const BadInput &bad : BadInputs())
        ExpectAnswers(client, bad);
    EXPECT_EQ(client.Call("shutdown", QJsonValue::Null), QJsonObject({{"result", QJsonValue::Null}}));
    client.Notify("exit", QJsonValue::Null);
    ASSERT_TRUE(client.WaitForExit());
    EXPECT_EQ(client.ExitCode(), 0);
}

TEST(LspProtocol, RequestsBeforeInitializeAndAfterShutdownAreRefused)
{
    InProcess client;
    // -32002 is the protocol's "server not initialized" error.
    EXPECT_EQ(client.Call("workspace/symbol", QJsonObject{{"query", ""}}).value("code").toInt(), -32002);
    // The didOpen is expected to be dropped rather than queued, so no diagnostics follow it.
    OpenOrphan(client); // dropped before initialize: no diagnostics
    EXPECT_EQ(client.DiagnosticsBeforeNextAnswer(), 0);
    client.Initialize();
    EXPECT_EQ(client.Call("shutdown", QJsonValue::Null), QJsonObject({{"result", QJsonValue::Null}}));
    // After shutdown, requests are refused as invalid, but the process keeps running until "exit".
    EXPECT_EQ(client.Call("workspace/symbol", QJsonObject{{"query", ""}}).value("code").toInt(), -32600);
    EXPECT_TRUE(client.Running());
    client.Notify("exit", QJsonValue::Null);
    EXPECT_EQ(client.ExitCode(), 0);
}

// The exit code is expected to be 0 only when shutdown came first, whether input then ends or
// "exit" arrives.
TEST(LspProtocol, ExitCodeTellsWhetherShutdownCameFirst)
{
    struct Case {
        const char *name;
        bool shutdown;
        bool exitMessage; // false: the input just ends
        int code;
    } cases[] = {
        {"shutdown, exit", true, true, 0},
        {"exit alone", false, true, 1},
        {"end of input", false, false, 1},
        {"shutdown, end of input", true, false, 0},
    };
    for (const Case &c : cases) {
        Program client;
        client.Initialize();
        if (c.shutdown)
            client.Call("shutdown", QJsonValue::Null);
        if (c.exitMessage)
            client.Notify("exit", QJsonValue::Null);
        else
            client.CloseInput();
        ASSERT_TRUE(client.WaitForExit()) << c.name;
        EXPECT_EQ(client.ExitCode(), c.code) << c.name;
    }
}

TEST(LspProtocol, IncrementalChangesMoveTheTextsEnd)
{
    InProcess client;
    client.Initialize();
    OpenOrphan(client); // 3 lines: the last one empty
    const auto hoverAnswer = [&](int line) {
        return client.Call("textDocument/hover", PositionParams(Orphan, line, 0));
    };
    EXPECT_EQ(hoverAnswer(3).value("code").toInt(), -32602);
    const auto change = [&](int version, LspRange range, const QString &text) {
        client.Notify("textDocument/didChange",
                      QJsonObject{{"textDocument", QJsonObject{{"uri", Orphan}, {"version", version}}},
                                  {"contentChanges",
                                   QJsonArray{QJsonObject{{"range", LspToJson(range)}, {"text", text}}}}});
    };
    change(2, {{1, 0}, {1, 0}}, "X = 1\r\nY = 2\n");
    EXPECT_FALSE(hoverAnswer(4).contains("code"));
    change(3, {{0, 9}, {3, 0}}, "");
    EXPECT_EQ(hoverAnswer(2).value("code").toInt(), -32602);
    EXPECT_FALSE(hoverAnswer(1).contains("code"));
    client.Notify("textDocument/didChange",
                  QJsonObject{{"textDocument", QJsonObject{{"uri", Orphan}, {"version", 4}}},
                              {"contentChanges", QJsonArray{QJsonObject{{"text", "ONE LINE"}}}}});
    EXPECT_EQ(hoverAnswer(1).value("code").toInt(), -32602);
    EXPECT_FALSE(hoverAnswer(0).contains("code"));
}

} // namespace
