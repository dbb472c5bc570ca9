#pragma once
#include "SimProcess.h"

#include <QJsonDocument>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <ostream>
#include <string>

// Failures show texts, not their bytes.
inline void PrintTo(const QString &Text, std::ostream *Out) { *Out << '"' << Text.toStdString() << '"'; }

namespace cli_test
{

struct Outcome {
    int status = -1;
    QString out, err;
};

// Runs a program of the program folder (mvat, mvatc) to its end; its output
// read as UTF-8.
Outcome RunProgram(const QString &Program, const QStringList &Args, const QString &Folder = MV_BIN_DIR,
               const QStringList &Env = {});
inline Outcome Mvat(const QStringList &Args) { return RunProgram("mvat", Args); }

// A simulated MV-31 of its own, started once and reached through its
// pseudo-terminal as a device path, as a real instrument would be. It
// answers whatever speed a host sets, so every mvat run finds it.
class SimInstrument
{
public:
    SimInstrument();
    ~SimInstrument();
    bool Ready() const { return !port_.isEmpty(); }
    QString Port() const { return port_; }
    QString StateDir() const { return dir_.path(); }
    // mvat with --port of this instrument.
    Outcome Mvat(const QStringList &Args) const;
    // Ends the instrument: its pseudo-terminal goes away.
    void Stop();
    // A line on the instrument's standard input ("mute ?HS3"), taken before this returns.
    bool Command(const std::string &Line);

private:
    QTemporaryDir dir_;
    SimProcess sim_;
    QString port_;
};

// Ends the simulated instrument that mvat keeps on for a state folder
// ("mvat sim stop DIR") when it goes out of scope.
class SimStopper
{
public:
    explicit SimStopper(QString StateDir) : dir_(std::move(StateDir)) {}
    ~SimStopper();
    SimStopper(const SimStopper &) = delete;
    SimStopper &operator=(const SimStopper &) = delete;

private:
    QString dir_;
};

QString WriteText(const QString &Path, const QByteArray &Text);
QByteArray ReadText(const QString &Path);
QJsonDocument Json(const QString &Text);
QStringList Lines(const QString &Text);

} // namespace cli_test
