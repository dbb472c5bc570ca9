/*
 * Runs the protocol over a byte stream. Receive passes bytes to the frame reader, and HandleBody
 * checks each JSON-RPC message. Requests are dispatched through the requests_ table and
 * notifications through HandleNotification, and every outgoing message leaves framed through the
 * Output signal. state_ moves from Starting to Running on initialize, to ShutDown on shutdown, and
 * to Exited on exit or end of input; the handlers consult it. Document notifications update the
 * DocumentStore and LanguageFeatures and restart a single-shot timer, so a burst of edits leads to
 * one check of the changed projects.
 */
#include "LspServer.h"

#include "LanguageFeatures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include <exception>

namespace
{

const char *const ServerVersion = "0.1";

bool IsRequestId(const QJsonValue &id)
{
    // A number counts as an id only when its value is whole: toInteger returns 0 for 7.5, so 7
    // passes and 7.5 fails.
    return id.isString() || (id.isDouble() && id.toDouble() == static_cast<double>(id.toInteger()));
}

// The project named in the initialize options: a path or a file URI, relative to the root.
QString NamedProject(const QJsonObject &params)
{
    const QString named = params.value("initializationOptions").toObject().value("project").toString();
    if (named.isEmpty())
        return {};
    // A "file:" URI is turned into a local path by DocumentStore; any other text is taken as a
    // path as it is.
    QString path = named.startsWith("file:") ? DocumentStore::FilePath(named) : named;
    if (QDir::isRelativePath(path)) {
        // A relative path resolves against rootUri, then rootPath, then the working directory; for
        // example, "app.prj" with root "/work" gives "/work/app.prj".
        QString root = DocumentStore::FilePath(params.value("rootUri").toString());
        if (root.isEmpty())
            root = params.value("rootPath").toString();
        path = QDir(root.isEmpty() ? QDir::currentPath() : root).filePath(path);
    }
    // cleanPath removes "." and ".." segments, so differently written names of one file give the
    // same string.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QJsonObject Capabilities()
{
    // Change kind 2 makes the client send ranged edits, which DidChange applies. Saves carry no
    // text because DidSave only marks the document as changed.
    return {{"positionEncoding", "utf-16"},
            {"textDocumentSync", QJsonObject{{"openClose", true},
                                             {"change", 2}, // incremental
                                             {"save", QJsonObject{{"includeText", false}}}}},
            {"completionProvider", QJsonObject{{"triggerCharacters", QJsonArray{"."}}}},
            {"hoverProvider", true},
            {"definitionProvider", true},
            {"referencesProvider", true},
            {"documentSymbolProvider", true},
            {"workspaceSymbolProvider", true}};
}

} // namespace

LspServer::LspServer(const QString &programFolder, QObject *parent) : QObject(parent)
{
    // The version is added only while the document is still open in the store. A closed document's
    // diagnostics are published without one.
    features_ = std::make_unique<LanguageFeatures>(
        documents_, programFolder, [this](const QString &uri, const QJsonArray &diagnostics) {
            QJsonObject params{{"uri", uri}, {"diagnostics", diagnostics}};
            if (const TextDocument *open = documents_.Find(uri))
                params["version"] = open->Version();
            Send(LspNotification("textDocument/publishDiagnostics", params));
        });
    // Starting a single-shot timer that is already running restarts it. Edits less than the
    // interval apart therefore keep postponing one check.
    checkTimer_.setSingleShot(true);
    checkTimer_.setInterval(200);
    connect(&checkTimer_, &QTimer::timeout, this, &LspServer::CheckNow);

    // Only requests are listed here. Notifications are dispatched by name in HandleNotification.
    requests_ = {
        {"initialize", [this](const QJsonObject &p) { return Initialize(p); }},
        {"shutdown",
         [this](const QJsonObject &) {
             // After shutdown, HandleRequest rejects every request. The timer is stopped so that
             // no pending check runs.
             state_ = State::ShutDown;
             checkTimer_.stop();
             return LspReply{QJsonValue::Null, {}, {}};
         }},
        {"textDocument/completion", [this](const QJsonObject &p) { return Completion(p); }},
        {"textDocument/hover", [this](const QJsonObject &p) { return Hover(p); }},
        {"textDocument/definition", [this](const QJsonObject &p) { return Definition(p); }},
        {"textDocument/references", [this](const QJsonObject &p) { return References(p); }},
        {"textDocument/documentSymbol", [this](const QJsonObject &p) { return DocumentSymbols(p); }},
        {"workspace/symbol", [this](const QJsonObject &p) { return WorkspaceSymbols(p); }},
    };
}

LspServer::~LspServer() = default;

void LspServer::SetCheckDelay(int milliseconds)
{
    checkTimer_.setInterval(milliseconds);
}

void LspServer::Receive(const QByteArray &bytes)
{
    reader_.Feed(bytes);
    // The loop drains every complete frame of this chunk. It stops once exit has been handled, so
    // bytes after it are ignored.
    while (state_ != State::Exited) {
        const std::optional<LspFrameReader::Frame> frame = reader_.Next();
        if (!frame)
            break;
        // A framing error carries no readable id, so it is answered with a null id.
        if (!frame->Error.isEmpty())
            Send(
                LspErrorResponse(QJsonValue::Null, LspError::ParseError, "Malformed frame: " + frame->Error));
        else
            HandleBody(frame->Body);
    }
}

void LspServer::InputEnded()
{
    if (state_ != State::Exited)
        Exit();
}

void LspServer::Send(const QJsonObject &message)
{
    emit Output(LspFrame(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

// window/logMessage; Type 1 error, 2 warning, 3 information.
void LspServer::Log(const QString &message, int type)
{
    Send(LspNotification("window/logMessage", QJsonObject{{"type", type}, {"message", message}}));
}

void LspServer::Exit()
{
    // The exit code is 0 only when shutdown preceded exit; an exit in any other state, or end of
    // input, gives 1.
    const int code = state_ == State::ShutDown ? 0 : 1;
    state_ = State::Exited;
    checkTimer_.stop();
    emit Finished(code);
}

void LspServer::HandleBody(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        Send(LspErrorResponse(
            QJsonValue::Null, LspError::ParseError,
            QStringLiteral("Malformed JSON at byte %1: %2").arg(error.offset).arg(error.errorString())));
        return;
    }
    if (!document.isObject()) {
        Send(LspErrorResponse(QJsonValue::Null, LspError::InvalidRequest, "A message must be a JSON object"));
        return;
    }
    const QJsonObject message = document.object();
    const bool hasId = message.contains("id");
    const QJsonValue id = message.value("id");
    const QJsonValue method = message.value("method");
    const QJsonValue params = message.value("params");
    // This is the id echoed in error replies: null when the id is absent or has an invalid type.
    const QJsonValue answerId = hasId && IsRequestId(id) ? id : QJsonValue(QJsonValue::Null);
    // A message without a method but with an id and a result or error is a client response. It is
    // dropped without any reply.
    if (!message.contains("method") && hasId && (message.contains("result") || message.contains("error")))
        return; // the client's answer to a request of ours: none are sent
    QString invalid;
    // The checks run in order, and only the first failing one is reported.
    if (message.value("jsonrpc") != QJsonValue("2.0"))
        invalid = "\"jsonrpc\" must be \"2.0\"";
    else if (hasId && !IsRequestId(id))
        invalid = "\"id\" must be an integer or a string";
    else if (!method.isString())
        invalid = "\"method\" must be a string";
    else if (!params.isUndefined() && !params.isNull() && !params.isObject() && !params.isArray())
        invalid = "\"params\" must be an object or an array";
    if (!invalid.isEmpty()) {
        Send(LspErrorResponse(answerId, LspError::InvalidRequest, "Invalid request: " + invalid));
        return;
    }
    // The presence of "id" decides between request and notification; its type was already checked
    // above.
    if (hasId)
        HandleRequest(id, method.toString(), params);
    else
        HandleNotification(method.toString(), params);
}

void LspServer::HandleRequest(const QJsonValue &id, const QString &method, const QJsonValue &params)
{
    LspReply reply;
    const auto handler = requests_.constFind(method);
    // The order of the tests matters. Before initialize, even unknown methods get
    // ServerNotInitialized, and after shutdown everything gets InvalidRequest.
    if (state_ == State::Starting && method != "initialize")
        reply = LspReply::Failure(LspError::ServerNotInitialized, "The server is not initialized yet");
    else if (state_ == State::ShutDown)
        reply =
            LspReply::Failure(LspError::InvalidRequest, "The server is shut down; only \"exit\" is accepted");
    else if (method == "initialize" && state_ != State::Starting)
        reply = LspReply::Failure(LspError::InvalidRequest, "\"initialize\" was already received");
    else if (handler == requests_.cend())
        reply = LspReply::Failure(LspError::MethodNotFound, "Unknown method: " + method);
    else if (!params.isUndefined() && !params.isNull() && !params.isObject())
        reply =
            LspReply::Failure(LspError::InvalidParams, "The parameters of " + method + " must be an object");
    else {
        // A handler's exception becomes an InternalError reply, so the client still gets an answer
        // to its id.
        try {
            reply = (*handler)(params.toObject());
        } catch (const std::exception &e) {
            reply = LspReply::Failure(LspError::InternalError,
                                      method + " failed: " + QString::fromLocal8Bit(e.what()));
        }
    }
    if (reply.Error)
        Send(LspErrorResponse(id, *reply.Error, reply.Message));
    else
        Send(LspResponse(id, reply.Result));
}

void LspServer::HandleNotification(const QString &method, const QJsonValue &params)
{
    // exit is accepted in any state, even before initialize.
    if (method == "exit") {
        Exit();
        return;
    }
    if (state_ != State::Running)
        return; // before initialize and after shutdown notifications are dropped
    const QJsonObject p = params.toObject();
    try {
        if (method == "textDocument/didOpen")
            DidOpen(p);
        else if (method == "textDocument/didChange")
            DidChange(p);
        else if (method == "textDocument/didSave")
            DidSave(p);
        else if (method == "textDocument/didClose")
            DidClose(p);
        // Others ("initialized", "$/cancelRequest", settings) need nothing: answers come at once.
    } catch (const std::exception &e) {
        // Notifications have no reply, so a failure can only be logged.
        Log(method + " failed: " + QString::fromLocal8Bit(e.what()));
    }
}

LspReply LspServer::Initialize(const QJsonObject &params)
{
    // Running is set first, so requests that follow this reply are served.
    state_ = State::Running;
    const QString project = NamedProject(params);
    if (!project.isEmpty()) {
        features_->SetProject(project);
        // The project is set even when its file is missing; only a warning of type 2 is logged.
        if (!QFileInfo::exists(project))
            Log("The project named in the initialization options does not exist: " + project, 2);
    }
    const QJsonValue delay = params.value("initializationOptions").toObject().value("checkDelay");
    // checkDelay is used only when it is a non-negative integer number of milliseconds; otherwise
    // the 200 ms default stays.
    if (const std::optional<int> ms = LspReadIndex(delay))
        SetCheckDelay(*ms);
    return {QJsonObject{{"capabilities", Capabilities()},
                        {"serverInfo", QJsonObject{{"name", "mvatls"}, {"version", ServerVersion}}}},
            {},
            {}};
}

void LspServer::DidOpen(const QJsonObject &params)
{
    const QJsonObject item = params.value("textDocument").toObject();
    const QString uri = item.value("uri").toString();
    const std::optional<int> version = LspReadIndex(item.value("version"));
    // The version must be a non-negative integer, and all three fields must be present, or the
    // document is not opened.
    if (uri.isEmpty() || !version || !item.value("text").isString()) {
        Log("textDocument/didOpen without a textDocument of uri, version and text: ignored");
        return;
    }
    documents_.Open(uri, item.value("text").toString(), *version);
    features_->Opened(uri);
    ScheduleCheck();
}

void LspServer::DidChange(const QJsonObject &params)
{
    const QJsonObject item = params.value("textDocument").toObject();
    const QString uri = item.value("uri").toString();
    const std::optional<int> version = LspReadIndex(item.value("version"));
    const QJsonValue changes = params.value("contentChanges");
    QList<std::pair<std::optional<LspRange>, QString>> edits;
    // Every change is still read, but a single malformed one makes the whole notification ignored.
    // A change without a range, which the protocol uses to replace the whole text, is passed on
    // with an empty range.
    bool valid = !uri.isEmpty() && version && changes.isArray();
    for (const QJsonValue &change : changes.toArray()) {
        const QJsonObject c = change.toObject();
        std::optional<LspRange> range;
        if (c.contains("range")) {
            range = LspReadRange(c.value("range"));
            valid = valid && range;
        }
        valid = valid && c.value("text").isString();
        edits.append({range, c.value("text").toString()});
    }
    if (!valid) {
        Log("textDocument/didChange with malformed parameters: ignored");
        return;
    }
    QString error;
    // The project is still marked changed after a failed edit, so the next check uses whatever
    // text the store now holds.
    if (!documents_.Change(uri, *version, edits, error))
        Log("textDocument/didChange: " + error + "; the server's copy of the document may now differ");
    features_->Changed(uri);
    ScheduleCheck();
}

void LspServer::DidSave(const QJsonObject &params)
{
    const QString uri = params.value("textDocument").toObject().value("uri").toString();
    // Saves of documents that are not open are ignored. Otherwise the save only marks the project
    // for a new check.
    if (!documents_.Find(uri))
        return;
    features_->Changed(uri);
    ScheduleCheck();
}

void LspServer::DidClose(const QJsonObject &params)
{
    const QString uri = params.value("textDocument").toObject().value("uri").toString();
    if (!documents_.Find(uri))
        return;
    documents_.Close(uri);
    features_->Closed(uri);
    ScheduleCheck();
}

void LspServer::ScheduleCheck()
{
    // The timer is started only when LanguageFeatures reports a check due.
    if (features_->CheckDue())
        checkTimer_.start();
}

void LspServer::CheckNow()
{
    // Checks are skipped unless the server is Running.
    if (state_ == State::Running)
        features_->CheckChanged();
}

std::optional<LspServer::DocumentAt> LspServer::ReadPositionParams(const QJsonObject &params,
                                                                   bool withPosition, LspReply &failure)
{
    const QString uri = params.value("textDocument").toObject().value("uri").toString();
    if (uri.isEmpty()) {
        failure = LspReply::Failure(LspError::InvalidParams, "textDocument.uri is missing");
        return std::nullopt;
    }
    DocumentAt at{uri, DocumentStore::FilePath(uri), TextDocument(), {}};
    // The open text is preferred over the disk, so answers reflect unsaved edits.
    if (const TextDocument *open = documents_.Find(uri)) {
        at.Text = *open;
    } else {
        QFile file(at.Path);
        if (at.Path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
            failure =
                LspReply::Failure(LspError::InvalidParams, uri + " is neither open nor a readable file");
            return std::nullopt;
        }
        // The file is read as Latin-1, so each byte becomes one character.
        at.Text = TextDocument(QString::fromLatin1(file.readAll()));
    }
    if (!withPosition)
        return at;
    const std::optional<LspPosition> position = LspReadPosition(params.value("position"));
    if (!position) {
        failure = LspReply::Failure(LspError::InvalidParams,
                                    "position must be an object of non-negative integers line and character");
        return std::nullopt;
    }
    // Offset gives nothing for a position outside the text, and the error names the document's
    // line count.
    if (!at.Text.Offset(*position)) {
        failure = LspReply::Failure(LspError::InvalidParams,
                                    QStringLiteral("line %1 is outside the text (%2 lines)")
                                        .arg(position->Line)
                                        .arg(at.Text.LineCount()));
        return std::nullopt;
    }
    at.Position = *position;
    return at;
}

LspReply LspServer::Completion(const QJsonObject &params)
{
    LspReply failure;
    const std::optional<DocumentAt> at = ReadPositionParams(params, true, failure);
    if (!at)
        return failure;
    return {features_->Completion(at->Path, at->Text, at->Position), {}, {}};
}

LspReply LspServer::Hover(const QJsonObject &params)
{
    LspReply failure;
    const std::optional<DocumentAt> at = ReadPositionParams(params, true, failure);
    if (!at)
        return failure;
    return {features_->Hover(at->Path, at->Text, at->Position), {}, {}};
}

LspReply LspServer::Definition(const QJsonObject &params)
{
    LspReply failure;
    const std::optional<DocumentAt> at = ReadPositionParams(params, true, failure);
    if (!at)
        return failure;
    return {features_->Definition(at->Path, at->Position), {}, {}};
}

LspReply LspServer::References(const QJsonObject &params)
{
    LspReply failure;
    const std::optional<DocumentAt> at = ReadPositionParams(params, true, failure);
    if (!at)
        return failure;
    // includeDeclaration is false when it is absent or not a boolean.
    const bool withDeclaration = params.value("context").toObject().value("includeDeclaration").toBool(false);
    return {features_->References(at->Path, at->Position, withDeclaration), {}, {}};
}

LspReply LspServer::DocumentSymbols(const QJsonObject &params)
{
    LspReply failure;
    const std::optional<DocumentAt> at = ReadPositionParams(params, false, failure);
    if (!at)
        return failure;
    return {features_->DocumentSymbols(at->Path, at->Text), {}, {}};
}

LspReply LspServer::WorkspaceSymbols(const QJsonObject &params)
{
    // Any string is accepted, including an empty one.
    if (!params.value("query").isString())
        return LspReply::Failure(LspError::InvalidParams, "workspace/symbol needs a query string");
    return {features_->WorkspaceSymbols(params.value("query").toString()), {}, {}};
}
