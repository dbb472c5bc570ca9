#pragma once
#include "DocumentStore.h"
#include "LspFraming.h"
#include "LspMessages.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

class LanguageFeatures;

// The language server: reads framed JSON-RPC messages, keeps the open documents and
// answers from the language service. Transport-free: bytes in through Receive, frames
// out through the Output signal; the program wires them to standard input and output.
class LspServer : public QObject
{
    Q_OBJECT
  public:
    // ProgramFolder holds "targets" and the language files, as beside mvatc.
    explicit LspServer(const QString &programFolder, QObject *parent = nullptr);
    ~LspServer() override;

    void Receive(const QByteArray &bytes);
    // End of input without "exit": ends as "exit" would.
    void InputEnded();

    // Milliseconds without changes before a project is checked (default 200).
    void SetCheckDelay(int milliseconds);

  signals:
    void Output(const QByteArray &frame);
    // After "exit": 0 when "shutdown" came first, 1 otherwise.
    void Finished(int exitCode);

  private:
    enum class State { Starting, Running, ShutDown, Exited };
    using Handler = std::function<LspReply(const QJsonObject &params)>;

    void HandleBody(const QByteArray &body);
    void HandleRequest(const QJsonValue &id, const QString &method, const QJsonValue &params);
    void HandleNotification(const QString &method, const QJsonValue &params);
    void Send(const QJsonObject &message);
    void Log(const QString &message, int type = 1);
    void Exit();

    LspReply Initialize(const QJsonObject &params);
    void DidOpen(const QJsonObject &params);
    void DidChange(const QJsonObject &params);
    void DidSave(const QJsonObject &params);
    void DidClose(const QJsonObject &params);

    // The open document's text, or the file's from disk; a reply to send instead when neither.
    struct DocumentAt {
        QString Uri;
        QString Path;
        TextDocument Text;
        LspPosition Position;
    };
    std::optional<DocumentAt> ReadPositionParams(const QJsonObject &params, bool withPosition,
                                                 LspReply &failure);
    LspReply Completion(const QJsonObject &params);
    LspReply Hover(const QJsonObject &params);
    LspReply Definition(const QJsonObject &params);
    LspReply References(const QJsonObject &params);
    LspReply DocumentSymbols(const QJsonObject &params);
    LspReply WorkspaceSymbols(const QJsonObject &params);

    void ScheduleCheck();
    void CheckNow();

    LspFrameReader reader_;
    DocumentStore documents_;
    std::unique_ptr<LanguageFeatures> features_;
    QHash<QString, Handler> requests_;
    State state_ = State::Starting;
    QTimer checkTimer_;
};
