#include "CliTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcessEnvironment>

namespace cli_test
{

Outcome RunProgram(const QString &Program, const QStringList &Args, const QString &Folder, const QStringList &Env)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &e : Env)
        env.insert(e.section('=', 0, 0), e.section('=', 1));
    p.setProcessEnvironment(env);
    p.start(QDir(Folder).filePath(Program), Args);
    Outcome r;
    if (!p.waitForStarted(10000) || !p.waitForFinished(180000)) {
        p.kill();
        p.waitForFinished();
        r.err = "did not run to its end";
        return r;
    }
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

SimInstrument::SimInstrument()
{
    const QString link = dir_.filePath("mv31");
    process_.start(QDir(MV_BIN_DIR).filePath("mvsim"),
                   {"--type", "1", "--link", link, "--state", dir_.path(), "--any-baud"});
    if (!process_.waitForStarted(10000))
        return;
    while (process_.waitForReadyRead(10000))
        if (process_.canReadLine() && process_.readLine().startsWith("READY ")) {
            port_ = link;
            return;
        }
}

SimInstrument::~SimInstrument() { Stop(); }

void SimInstrument::Stop()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.closeWriteChannel(); // the end of its standard input ends it
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished();
    }
}

Outcome SimInstrument::Mvat(const QStringList &Args) const
{
    return RunProgram("mvat", QStringList{"--port", port_} + Args);
}

SimStopper::~SimStopper() { RunProgram("mvat", {"sim", "stop", dir_}); }

QString WriteText(const QString &Path, const QByteArray &Text)
{
    QDir().mkpath(QFileInfo(Path).path());
    QFile f(Path);
    if (f.open(QIODevice::WriteOnly))
        f.write(Text);
    return Path;
}

QByteArray ReadText(const QString &Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QJsonDocument Json(const QString &Text)
{
    QJsonParseError error;
    return QJsonDocument::fromJson(Text.toUtf8(), &error);
}

QStringList Lines(const QString &Text)
{
    QStringList lines = Text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace cli_test
