/*
 * Gives the tests one way to talk JSON-RPC to the language server, whether it runs as an object in
 * this process or as a child process. Client builds and frames requests and notifications,
 * numbering requests from its own counter, and hands the bytes to the subclass's SendRaw. Incoming
 * bytes come back through Deliver, which splits them into a queue of parsed objects. Take, UpTo
 * and the helpers built on them scan that queue and call the subclass's Pump to wait for more,
 * until a match arrives, 30 seconds pass or the server stops. SampleCopy and the two builders
 * supply files and parameter objects for the messages.
 */
#include "LspTestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QUrl>

#include <ostream>

// Compact output keeps a whole object on one line of a failure message.
void PrintTo(const QJsonObject &value, std::ostream *out)
{
    *out << QJsonDocument(value).toJson(QJsonDocument::Compact).toStdString();
}

void PrintTo(const QJsonArray &value, std::ostream *out)
{
    *out << QJsonDocument(value).toJson(QJsonDocument::Compact).toStdString();
}

void PrintTo(const QJsonValue &value, std::ostream *out)
{
    // QJsonDocument holds only objects and arrays, so a lone value is printed inside a one-element
    // array, e.g. 5 prints as [5].
    PrintTo(QJsonArray{value}, out);
}

void PrintTo(const QStringList &value, std::ostream *out)
{
    *out << value.join(", ").toStdString();
}

namespace lsp_test
{

void EnsureApplication()
{
    // The arguments are static because QCoreApplication keeps argc and argv for its whole
    // lifetime, so they must outlive this call.
    static int argc = 1;
    static char name[] = "lsp_tests";
    static char *argv[] = {name, nullptr};
    // Creating the application only when none exists lets every test and both client kinds call
    // this; the object is never deleted.
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

void Client::Send(const QJsonObject &message)
{
    SendRaw(LspFrame(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

int Client::Request(const QString &method, const QJsonValue &params)
{
    // Ids start at 1 and rise by one per request on this client, so each answer can be matched to
    // its request by id.
    const int id = nextId_++;
    Send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}});
    return id;
}

void Client::Notify(const QString &method, const QJsonValue &params)
{
    Send({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
}

void Client::Deliver(const QByteArray &bytes)
{
    // The reader keeps partial frames between calls, so bytes may arrive split anywhere; the loop
    // drains every complete frame fed so far, and a body that is not a JSON object is queued as an
    // empty object.
    reader_.Feed(bytes);
    while (std::optional<LspFrameReader::Frame> frame = reader_.Next())
        received_.append(QJsonDocument::fromJson(frame->Body).object());
}

std::optional<QJsonObject> Client::Take(const std::function<bool(const QJsonObject &)> &match)
{
    const QDeadlineTimer deadline(30000);
    // The whole queue is rescanned after each Pump; a match and every message before it are
    // dropped, e.g. with [a, b, c] and a match at b, only c remains.
    for (;;) {
        for (qsizetype i = 0; i < received_.size(); ++i)
            if (match(received_[i])) {
                const QJsonObject found = received_[i];
                received_.remove(0, i + 1);
                return found;
            }
        // The limits are checked only after a full scan, so messages already received are still
        // found after the deadline or the exit.
        if (deadline.hasExpired() || !Running())
            return std::nullopt;
        Pump();
    }
}

std::optional<QJsonObject> Client::Response(int id)
{
    // An answer has no method and the request's id; a server request that carries the same id is
    // skipped because it has a method.
    return Take(
        [id](const QJsonObject &m) { return !m.contains("method") && m.value("id") == QJsonValue(id); });
}

QList<QJsonObject> Client::UpTo(int id)
{
    const QDeadlineTimer deadline(30000);
    for (;;) {
        for (qsizetype i = 0; i < received_.size(); ++i)
            if (!received_[i].contains("method") && received_[i].value("id") == QJsonValue(id)) {
                // Unlike Take, the skipped messages are returned too: two notifications and then
                // the answer give a list of three.
                const QList<QJsonObject> upTo = received_.first(i + 1);
                received_.remove(0, i + 1);
                return upTo;
            }
        if (deadline.hasExpired() || !Running())
            return {};
        Pump();
    }
}

QJsonObject Client::Call(const QString &method, const QJsonValue &params)
{
    // Folds the outcomes into one shape: {"missing": true} when no answer came, the error object
    // itself on failure, or {"result": ...} on success.
    const std::optional<QJsonObject> answer = Response(Request(method, params));
    if (!answer)
        return {{"missing", true}};
    return answer->contains("error") ? answer->value("error").toObject()
                                     : QJsonObject{{"result", answer->value("result")}};
}

std::optional<QJsonObject> Client::Diagnostics(const QString &uri)
{
    return Take([uri](const QJsonObject &m) {
        return m.value("method") == QJsonValue("textDocument/publishDiagnostics") &&
               m.value("params").toObject().value("uri") == QJsonValue(uri);
    });
}

int Client::DiagnosticsBeforeNextAnswer()
{
    int count = 0;
    // The workspace/symbol request only marks a point: each publication the server sent before
    // answering it is counted, the answer itself adds nothing, and a missing answer gives 0.
    for (const QJsonObject &m : UpTo(Request("workspace/symbol", QJsonObject{{"query", "NOTHING"}})))
        count += m.value("method") == QJsonValue("textDocument/publishDiagnostics");
    return count;
}

QJsonObject Client::Initialize(const QJsonObject &options)
{
    QJsonObject params{
        {"processId", QJsonValue::Null}, {"rootUri", QJsonValue::Null}, {"capabilities", QJsonObject{}}};
    if (!options.isEmpty())
        params["initializationOptions"] = options;
    const QJsonObject answer = Call("initialize", params);
    // initialized is sent even when the answer is missing or an error.
    Notify("initialized", QJsonObject{});
    return answer;
}

InProcess::InProcess() : server_(MV_BIN_DIR)
{
    EnsureApplication();
    server_.SetCheckDelay(0);
    // Output frames go straight into the queue; a finish code of 0 or more makes Running return
    // false.
    QObject::connect(&server_, &LspServer::Output, [this](const QByteArray &frame) { Deliver(frame); });
    QObject::connect(&server_, &LspServer::Finished, [this](int code) { exitCode_ = code; });
}

void InProcess::SendRaw(const QByteArray &bytes)
{
    server_.Receive(bytes);
}

void InProcess::Pump()
{
    // Blocks up to 50 ms for events so the server's queued work and timers can run and emit
    // Output.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

Program::Program()
{
    EnsureApplication();
    process_.start(QDir(MV_BIN_DIR).filePath("mvatls"), {});
    // If the start fails, Running is false and every wait in Client returns at once.
    process_.waitForStarted(10000);
}

Program::~Program()
{
    // The child is killed and awaited so the QProcess is not destroyed while it still runs.
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished();
    }
}

void Program::SendRaw(const QByteArray &bytes)
{
    process_.write(bytes);
    process_.waitForBytesWritten(10000);
}

void Program::CloseInput()
{
    // Closing standard input lets the server see the end of its input.
    process_.closeWriteChannel();
}

bool Program::WaitForExit()
{
    return process_.waitForFinished(30000);
}

int Program::ExitCode() const
{
    // -1 while still running, -2 after a crash, otherwise the process's own code.
    if (process_.state() != QProcess::NotRunning)
        return -1;
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -2;
}

void Program::Pump()
{
    // Waits up to 100 ms, then delivers whatever has arrived, possibly nothing.
    process_.waitForReadyRead(100);
    Deliver(process_.readAllStandardOutput());
}

SampleCopy::SampleCopy(const QString &sample)
{
    // Copies only the files directly in the sample folder, not its subfolders.
    const QDir from(QDir(MV_BIN_DIR).filePath("projects/standard/" + sample));
    for (const QString &name : from.entryList(QDir::Files))
        QFile::copy(from.filePath(name), dir_.filePath(name));
}

QString SampleCopy::Uri(const QString &file) const
{
    return QUrl::fromLocalFile(Path(file)).toString();
}

QString SampleCopy::Text(const QString &file) const
{
    QFile f(Path(file));
    f.open(QIODevice::ReadOnly);
    // Latin-1 maps each byte to one character; a file that cannot be opened reads as empty.
    return QString::fromLatin1(f.readAll());
}

void SampleCopy::Write(const QString &file, const QByteArray &text) const
{
    QFile f(Path(file));
    // Truncating keeps no tail of older, longer content.
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text);
}

QJsonObject TextDocumentItem(const QString &uri, const QString &text, int version)
{
    return {{"textDocument",
             QJsonObject{{"uri", uri}, {"languageId", "mvat"}, {"version", version}, {"text", text}}}};
}

QJsonObject PositionParams(const QString &uri, int line, int character)
{
    // Line and character are zero-based, as the Language Server Protocol counts positions.
    return {{"textDocument", QJsonObject{{"uri", uri}}},
            {"position", QJsonObject{{"line", line}, {"character", character}}}};
}

} // namespace lsp_test
