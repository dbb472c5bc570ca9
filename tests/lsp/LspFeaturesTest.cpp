// The server's answers from the language service, on copies of the sample projects.

#include "LspTestSupport.h"

#include <QDir>
#include <QJsonDocument>
#include <QUrl>

#include <gtest/gtest.h>

namespace
{

using namespace lsp_test;

// Turns the two positions into the protocol's range object through LspToJson.
QJsonObject Range(int line, int from, int toLine, int to)
{
    return LspToJson(LspRange{{line, from}, {toLine, to}});
}

// A location on one line, from column from to column to.
QJsonObject Location(const QString &uri, int line, int from, int to)
{
    return {{"uri", uri}, {"range", Range(line, from, line, to)}};
}

// Gives the diagnostics array of the last publish for uri. When nothing was published it gives an
// array holding a marker string, so a comparison with an empty QJsonArray fails instead of
// passing.
QJsonArray DiagnosticsOf(Client &client, const QString &uri)
{
    const std::optional<QJsonObject> published = client.Diagnostics(uri);
    if (!published)
        return {QJsonValue("no diagnostics published")};
    return published->value("params").toObject().value("diagnostics").toArray();
}

// Sends one incremental change that replaces line from column 0 up to endCharacter with text,
// under the given document version.
void ChangeLine(Client &client, const QString &uri, int version, int line, int endCharacter,
                const QString &text)
{
    client.Notify(
        "textDocument/didChange",
        QJsonObject{{"textDocument", QJsonObject{{"uri", uri}, {"version", version}}},
                    {"contentChanges", QJsonArray{QJsonObject{{"range", Range(line, 0, line, endCharacter)},
                                                              {"text", text}}}}});
}

QString LibraryUri(const QString &file)
{
    // cleanPath removes "." and ".." parts before the path becomes a file URI.
    return QUrl::fromLocalFile(QDir::cleanPath(QDir(MV_BIN_DIR).filePath("lib/" + file))).toString();
}

// The sample opens with no diagnostics. Each edit below is then expected to republish the file's
// full diagnostic list.
TEST(LspFeatures, DiagnosticsFollowTheEditsAsTheCompilerReportsThem)
{
    SampleCopy sample("counter");
    InProcess client;
    client.Initialize();
    const QString main = sample.Uri("main.src");
    client.Notify("textDocument/didOpen", TextDocumentItem(main, sample.Text("main.src")));
    EXPECT_EQ(DiagnosticsOf(client, main), QJsonArray{});

    // "    LAPS = (" puts the "(" at column 11 (4 spaces, then "LAPS = " takes columns 4 to 10),
    // hence the range 5:11-5:12.
    ChangeLine(client, main, 2, 5, 12, "    LAPS = (");
    const QJsonObject broken{{"range", Range(5, 11, 5, 12)},
                             {"severity", 1},
                             {"code", 1021},
                             {"source", "mvatc"},
                             {"message", "The program line's syntax is invalid for this keyword."}};
    EXPECT_EQ(DiagnosticsOf(client, main), QJsonArray{broken});

    // Putting "0" back is expected to publish an empty list, which clears the earlier error.
    ChangeLine(client, main, 3, 5, 12, "    LAPS = 0");
    EXPECT_EQ(DiagnosticsOf(client, main), QJsonArray{});

    // An error in another file of the project, open or not, is published for that file.
    sample.Write("tick.src", "SUB TICK(NUMERIC S)\r\n    M = S\r\nEND SUB\r\n");
    // Saving main.src is expected to recheck the project, tick.src included, though that file was
    // never opened.
    client.Notify("textDocument/didSave", QJsonObject{{"textDocument", QJsonObject{{"uri", main}}}});
    const QJsonArray tick = DiagnosticsOf(client, sample.Uri("tick.src"));
    ASSERT_EQ(tick.size(), 1);
    EXPECT_EQ(tick[0].toObject().value("range"), QJsonValue(Range(1, 4, 1, 5)));
    EXPECT_EQ(tick[0].toObject().value("code"), QJsonValue(1031));

    // After the project's only open file closes, tick.src is expected to get an empty list.
    client.Notify("textDocument/didClose", QJsonObject{{"textDocument", QJsonObject{{"uri", main}}}});
    EXPECT_EQ(DiagnosticsOf(client, sample.Uri("tick.src")), QJsonArray{});
}

TEST(LspFeatures, ABurstOfChangesIsCheckedOnce)
{
    SampleCopy sample("counter");
    InProcess client;
    client.Initialize();
    const QString main = sample.Uri("main.src");
    client.Notify("textDocument/didOpen", TextDocumentItem(main, sample.Text("main.src")));
    EXPECT_EQ(DiagnosticsOf(client, main), QJsonArray{});
    // Five didChange frames for versions 2 to 6 are joined into one write. Even versions put "("
    // at 5:11 and odd versions put "0".
    QByteArray burst;
    for (int version = 2; version <= 6; ++version) {
        const QJsonObject change{{"range", Range(5, 11, 5, 12)}, {"text", version % 2 == 0 ? "(" : "0"}};
        burst += LspFrame(
            QJsonDocument(
                QJsonObject{
                    {"jsonrpc", "2.0"},
                    {"method", "textDocument/didChange"},
                    {"params", QJsonObject{{"textDocument", QJsonObject{{"uri", main}, {"version", version}}},
                                           {"contentChanges", QJsonArray{change}}}}})
                .toJson(QJsonDocument::Compact));
    }
    client.SendRaw(burst); // typed faster than the check delay
    // Only one publish is expected, for version 6. Version 6 is even and ends with "(", hence one
    // diagnostic.
    const std::optional<QJsonObject> published = client.Diagnostics(main);
    ASSERT_TRUE(published);
    EXPECT_EQ(published->value("params").toObject().value("version"), QJsonValue(6));
    EXPECT_EQ(published->value("params").toObject().value("diagnostics").toArray().size(), 1);
    // No second publish may come before the next answer, so the burst is expected to have been
    // checked once.
    EXPECT_EQ(client.DiagnosticsBeforeNextAnswer(), 0);
}

TEST(LspFeatures, AFileInNoProjectGetsOneDiagnosticSayingSo)
{
    SampleCopy sample("counter");
    // extra.src sits in the sample folder, but no .prj lists it.
    sample.Write("extra.src", "PROCESS EXTRA\r\nEND PROCESS\r\n");
    InProcess client;
    client.Initialize();
    client.Notify("textDocument/didOpen",
                  TextDocumentItem(sample.Uri("extra.src"), sample.Text("extra.src")));
    // The expected warning (severity 2) sits at 0:0 and comes from the server itself (mvatls), not
    // from the compiler.
    const QJsonObject expected{
        {"range", Range(0, 0, 0, 0)},
        {"severity", 2},
        {"source", "mvatls"},
        {"message",
         "\"extra.src\" belongs to no project: no project file (.prj) in its folder lists it, so it "
         "is not checked. Add it to the project's sources, or name the project in the "
         "initialization options (\"project\")."}};
    EXPECT_EQ(DiagnosticsOf(client, sample.Uri("extra.src")), QJsonArray{expected});
    // A buffer that is no file yet is in no project either.
    client.Notify("textDocument/didOpen",
                  TextDocumentItem("untitled:Untitled-1", "PROCESS P\nEND PROCESS\n"));
    // Only the start of the message is checked because the rest names the buffer's URI.
    const QJsonArray untitled = DiagnosticsOf(client, "untitled:Untitled-1");
    ASSERT_EQ(untitled.size(), 1);
    EXPECT_TRUE(untitled[0].toObject().value("message").toString().startsWith(
        "\"untitled:Untitled-1\" belongs to no project"));
    ChangeLine(client, sample.Uri("extra.src"), 2, 0, 13, "PROCESS MORE");
    // A document outside any project is not rechecked on change, and definition gets a null
    // result.
    EXPECT_EQ(client.DiagnosticsBeforeNextAnswer(), 0); // not checked: nothing more to say
    EXPECT_EQ(client.Call("textDocument/definition", PositionParams(sample.Uri("extra.src"), 0, 9)),
              QJsonObject({{"result", QJsonValue::Null}}));
}

TEST(LspFeatures, ALibrarySourceBelongsToTheProjectNamedInTheOptions)
{
    SampleCopy sample("dialtone");
    const QString tones = LibraryUri("tones.src");
    // The library source is read from disk as Latin-1, so the opened buffer matches the file's
    // text.
    QFile file(DocumentStore::FilePath(tones));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(file.readAll());
    {
        InProcess client;
        client.Initialize();
        client.Notify("textDocument/didOpen", TextDocumentItem(tones, text));
        const QJsonArray alone = DiagnosticsOf(client, tones);
        ASSERT_EQ(alone.size(), 1);
        // Without the project option the library file is on its own and is expected to get the
        // severity-2 warning.
        EXPECT_EQ(alone[0].toObject().value("severity"), QJsonValue(2));
    }
    InProcess client;
    client.Initialize(QJsonObject{{"project", sample.Path("dialtone.prj")}});
    client.Notify("textDocument/didOpen", TextDocumentItem(tones, text));
    // Naming dialtone.prj in the initialization options is expected to make the library file part
    // of that project, so the warning goes away.
    EXPECT_EQ(DiagnosticsOf(client, tones), QJsonArray{});
    // TN_DIAL's use in the project, from its declaration in the library.
    EXPECT_EQ(client.Call("textDocument/references",
                          QJsonObject{{"textDocument", QJsonObject{{"uri", tones}}},
                                      {"position", QJsonObject{{"line", 24}, {"character", 6}}},
                                      {"context", QJsonObject{{"includeDeclaration", false}}}}),
              QJsonObject({{"result", QJsonArray{Location(sample.Uri("dialtone.src"), 4, 9, 16)}}}));
}

TEST(LspFeatures, DefinitionsReferencesAndSymbolsAcrossFiles)
{
    SampleCopy sample("counter");
    InProcess client;
    client.Initialize();
    // Only main.src is opened. The answers into tick.src are expected to come from the project's
    // file on disk.
    const QString main = sample.Uri("main.src"), tick = sample.Uri("tick.src");
    client.Notify("textDocument/didOpen", TextDocumentItem(main, sample.Text("main.src")));

    EXPECT_EQ(client.Call("textDocument/definition", PositionParams(main, 8, 14)),
              QJsonObject({{"result", Location(tick, 1, 4, 8)}}));
    // includeDeclaration true is why the first of the seven expected locations, 2:19-23, is the
    // declaration.
    QJsonObject references = PositionParams(main, 4, 5);
    references["context"] = QJsonObject{{"includeDeclaration", true}};
    const QJsonArray uses{Location(main, 2, 19, 23), Location(main, 4, 4, 8),   Location(main, 8, 18, 22),
                          Location(main, 9, 8, 12),  Location(main, 9, 15, 19), Location(main, 10, 11, 15),
                          Location(main, 11, 12, 16)};
    EXPECT_EQ(client.Call("textDocument/references", references), QJsonObject({{"result", uses}}));

    const QJsonObject start{{"name", "START"},
                            {"detail", "PROCESS"},
                            {"kind", 2},
                            {"range", Range(1, 0, 15, 11)},
                            {"selectionRange", Range(1, 8, 1, 13)}};
    EXPECT_EQ(
        client.Call("textDocument/documentSymbol", QJsonObject{{"textDocument", QJsonObject{{"uri", main}}}}),
        QJsonObject({{"result", QJsonArray{start}}}));
    // The lowercase query "ti" is expected to find TICK.
    const QJsonObject sub{{"name", "TICK"}, {"kind", 12}, {"location", Location(tick, 1, 4, 8)}};
    EXPECT_EQ(client.Call("workspace/symbol", QJsonObject{{"query", "ti"}}),
              QJsonObject({{"result", QJsonArray{sub}}}));
}

TEST(LspFeatures, OutlineHoldsTheLabelsInTheirRoutine)
{
    SampleCopy sample("counter");
    InProcess client;
    client.Initialize();
    const QString main = sample.Uri("main.src");
    QString text = sample.Text("main.src");
    text.replace("    LOOP\r\n", "    LABEL AGAIN\r\n    LOOP\r\n");
    client.Notify("textDocument/didOpen", TextDocumentItem(main, text));
    // "    LABEL AGAIN" is 15 characters long, and AGAIN starts at column 10 (4 spaces + "LABEL
    // ").
    const QJsonObject label{{"name", "AGAIN"},
                            {"detail", "LABEL"},
                            {"kind", 20},
                            {"range", Range(6, 0, 6, 15)},
                            {"selectionRange", Range(6, 10, 6, 15)}};
    const QJsonObject start{{"name", "START"},
                            {"detail", "PROCESS"},
                            {"kind", 2},
                            {"range", Range(1, 0, 16, 11)},
                            {"selectionRange", Range(1, 8, 1, 13)},
                            {"children", QJsonArray{label}}};
    EXPECT_EQ(
        client.Call("textDocument/documentSymbol", QJsonObject{{"textDocument", QJsonObject{{"uri", main}}}}),
        QJsonObject({{"result", QJsonArray{start}}}));
}

TEST(LspFeatures, CompletionAfterAHardwareObjectAndHoverHelp)
{
    SampleCopy sample("counter");
    InProcess client;
    client.Initialize();
    const QString main = sample.Uri("main.src");
    client.Notify("textDocument/didOpen", TextDocumentItem(main, sample.Text("main.src")));
    client.Notify("textDocument/didChange",
                  QJsonObject{{"textDocument", QJsonObject{{"uri", main}, {"version", 2}}},
                              {"contentChanges", QJsonArray{QJsonObject{{"range", Range(7, 0, 7, 0)},
                                                                        {"text", "    MEASURE.S\r\n"}}}}});
    // Column 13 is just after the typed "S" (4 spaces + "MEASURE." end at column 12).
    const QJsonObject answer = client.Call("textDocument/completion", PositionParams(main, 7, 13));
    QStringList labels;
    for (const QJsonValue &item : answer.value("result").toObject().value("items").toArray()) {
        labels << item.toObject().value("label").toString();
        EXPECT_EQ(item.toObject().value("kind"), QJsonValue(10));
        // Each item's edit is expected to replace the typed "S" (7:12-13), not insert after it.
        EXPECT_EQ(item.toObject().value("textEdit").toObject().value("range"),
                  QJsonValue(Range(7, 12, 7, 13)));
    }
    // Only the names after the dot that start with S are expected, in this order.
    EXPECT_EQ(labels, QStringList({"SMOOTHING", "SOURCE"}));

    const QJsonObject hover = client.Call("textDocument/hover", PositionParams(main, 8, 14));
    EXPECT_EQ(
        hover.value("result").toObject().value("contents").toObject().value("value"),
        QJsonValue("WAIT  (command)\nCALL WAIT(milliseconds)\nPauses the process for the given number of "
                   "milliseconds."));
    // The hover range is expected to cover the whole word under 8:14, columns 13 to 17.
    EXPECT_EQ(hover.value("result").toObject().value("range"), QJsonValue(Range(8, 13, 8, 17)));
}

} // namespace
