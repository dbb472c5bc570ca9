#pragma once
// A client of the language server for the tests: the server's class in-process, or the
// real mvatls through QProcess; both seen through the same calls.

#include "LspFraming.h"
#include "LspServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include <iosfwd>

// Readable failures: JSON as compact text.
void PrintTo(const QJsonObject &value, std::ostream *out);
void PrintTo(const QJsonArray &value, std::ostream *out);
void PrintTo(const QJsonValue &value, std::ostream *out);
void PrintTo(const QStringList &value, std::ostream *out);

namespace lsp_test
{

// One QCoreApplication for the whole test program.
void EnsureApplication();

class Client
{
  public:
    virtual ~Client() = default;

    // Sends raw bytes, a framed message, a request (returns its id) or a notification.
    virtual void SendRaw(const QByteArray &bytes) = 0;
    void Send(const QJsonObject &message);
    int Request(const QString &method, const QJsonValue &params);
    void Notify(const QString &method, const QJsonValue &params);

    // Waits (events processed, at most 30 s) until a message that Match accepts has
    // arrived since the last Take; returns it and forgets every message up to it.
    std::optional<QJsonObject> Take(const std::function<bool(const QJsonObject &)> &match);
    std::optional<QJsonObject> Response(int id);
    // Every message up to the answer to request Id, that answer last; empty when it never came.
    QList<QJsonObject> UpTo(int id);
    // The answer to a request (its "result" or "error" object with "code" and "message").
    QJsonObject Call(const QString &method, const QJsonValue &params);
    std::optional<QJsonObject> Diagnostics(const QString &uri);
    // Publications of diagnostics that came before the answer to a new request.
    int DiagnosticsBeforeNextAnswer();
    // initialize with the options, then initialized.
    QJsonObject Initialize(const QJsonObject &options = {});

    // Every message received and not yet taken.
    const QList<QJsonObject> &Pending() const { return received_; }
    virtual bool Running() const = 0;
    virtual int ExitCode() const = 0;

  protected:
    void Deliver(const QByteArray &bytes);
    virtual void Pump() = 0;

  private:
    LspFrameReader reader_;
    QList<QJsonObject> received_;
    int nextId_ = 1;
};

// The server's class in this process, with checks after 0 ms.
class InProcess : public Client
{
  public:
    InProcess();
    void SendRaw(const QByteArray &bytes) override;
    bool Running() const override { return exitCode_ < 0; }
    int ExitCode() const override { return exitCode_; }
    LspServer &Server() { return server_; }

  protected:
    void Pump() override;

  private:
    LspServer server_;
    int exitCode_ = -1;
};

// build/bin/mvatls as a child process.
class Program : public Client
{
  public:
    Program();
    ~Program() override;
    void SendRaw(const QByteArray &bytes) override;
    void CloseInput();
    bool WaitForExit();
    bool Running() const override { return process_.state() != QProcess::NotRunning; }
    int ExitCode() const override;

  protected:
    void Pump() override;

  private:
    QProcess process_;
};

// A sample project of the program folder copied to a temporary folder.
class SampleCopy
{
  public:
    explicit SampleCopy(const QString &sample);
    QString Path(const QString &file) const { return dir_.filePath(file); }
    QString Uri(const QString &file) const;
    QString Text(const QString &file) const;
    void Write(const QString &file, const QByteArray &text) const;

  private:
    QTemporaryDir dir_;
};

QJsonObject TextDocumentItem(const QString &uri, const QString &text, int version = 1);
QJsonObject PositionParams(const QString &uri, int line, int character);

} // namespace lsp_test
