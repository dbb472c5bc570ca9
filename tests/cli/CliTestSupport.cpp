/*
 * Runs the command-line programs as child processes and gives the tests helpers to drive them.
 * RunProgram starts a program from a folder with extra environment entries and collects its exit
 * status and both outputs. SimInstrument starts a simulator through SimProcess whose link, inside
 * the object's own temporary folder, becomes the port passed to mvat; SimStopper asks mvat to stop
 * the simulator it keeps for a state folder. The file helpers read or write whole files, and Lines
 * splits program output.
 */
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
    // A start over 10 s or a run over 180 s kills the child and waits for it, then returns status
    // -1 with a fixed error text.
    if (!p.waitForStarted(10000) || !p.waitForFinished(180000)) {
        p.kill();
        p.waitForFinished();
        r.err = "did not run to its end";
        return r;
    }
    // A crash gives -1 instead of an exit code.
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

SimInstrument::SimInstrument()
{
    const std::string link = dir_.filePath("mv31").toStdString();
    std::string error;
    // port_ is set only when the start succeeds, so Ready() reports the outcome.
    if (sim_.Start({"--type", "1", "--link", link, "--state", dir_.path().toStdString(), "--any-baud"}, error))
        port_ = QString::fromStdString(link);
}

SimInstrument::~SimInstrument() { Stop(); }

void SimInstrument::Stop()
{
    if (sim_.Pid() > 0)
        sim_.Stop();
}

bool SimInstrument::Command(const std::string &Line)
{
    sim_.Command(Line);
    return sim_.IdleLineBaud() > 0;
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
    // "a\nb\n" gives a and b without a trailing empty line, and an empty text gives no lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace cli_test
