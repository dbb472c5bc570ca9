/*
 * Starts the simulator executable from a program folder as a child QProcess and learns the
 * pseudo-terminal slave path from its READY line on standard output. Afterwards it drives the
 * child by writing command lines to the child's standard input. PowerCycle, Unplug and Plug each
 * discard any unread output, send one command and then wait through Await for the matching report
 * line, so an older report cannot satisfy a newer command. Start calls Stop first, so at most one
 * child runs per object, and Stop also clears the slave path.
 */
#include "SimLauncher.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

SimLauncher::~SimLauncher()
{
    Stop();
}

QString SimLauncher::LinkPathOf(const QString &StateDir)
{
    return QDir(StateDir).filePath(QStringLiteral("tty"));
}

bool SimLauncher::Running() const
{
    return process_.state() == QProcess::Running;
}

QString SimLauncher::Start(const QString &ProgramFolder, int Type, const QString &StateDir,
                           const QStringList &ExtraArgs, int TimeoutMs)
{
    // Restarting replaces any earlier child, and its slave path is cleared before the new one is
    // learned.
    Stop();
#ifdef _WIN32
    const QString program = QDir(ProgramFolder).filePath(QStringLiteral("mvsim.exe"));
#else
    const QString program = QDir(ProgramFolder).filePath(QStringLiteral("mvsim"));
#endif
    if (!QFileInfo(program).isExecutable())
        return QStringLiteral("The simulated instrument is missing: ") + program;
    if (!QDir().mkpath(StateDir))
        return QStringLiteral("Unable to create the folder ") + StateDir;

    QStringList args{QStringLiteral("--type"),  QString::number(Type),
                     QStringLiteral("--link"),  LinkPathOf(StateDir),
                     QStringLiteral("--state"), StateDir};
    args += ExtraArgs;
    // Only standard error is forwarded to this program's own; standard output stays readable here,
    // where READY and the later report lines are parsed.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(program, args);
    if (!process_.waitForStarted(TimeoutMs))
        return QStringLiteral("Unable to start ") + program + QStringLiteral(": ") + process_.errorString();

    QElapsedTimer clock;
    clock.start();
    // Loops until a READY line arrives, the child exits or TimeoutMs passes; "READY /dev/pts/5"
    // sets the slave path to "/dev/pts/5", the trimmed text after the six-character prefix.
    while (clock.elapsed() < TimeoutMs) {
        while (process_.canReadLine()) {
            const QString line = QString::fromLatin1(process_.readLine()).trimmed();
            if (line.startsWith(QStringLiteral("READY "))) {
                slave_ = line.mid(6).trimmed();
                return {};
            }
        }
        if (process_.state() != QProcess::Running)
            break;
        process_.waitForReadyRead(50);
    }
    // A child that ran but never reported READY is stopped, so a failed Start leaves nothing
    // running.
    Stop();
    return QStringLiteral("The simulated instrument did not become ready.");
}

void SimLauncher::Stop()
{
    slave_.clear();
    if (process_.state() == QProcess::NotRunning)
        return;
    // Closing standard input first lets the child leave on its own; terminate and then kill
    // follow, with up to three seconds in all.
    process_.closeWriteChannel();
    process_.terminate();
    if (!process_.waitForFinished(2000)) {
        process_.kill();
        process_.waitForFinished(1000);
    }
}

void SimLauncher::SendLine(const char *Line)
{
    if (Running()) {
        process_.write(Line);
        process_.write("\n");
        process_.waitForBytesWritten(100);
    }
}

bool SimLauncher::PowerCycle(bool IntoBootLoader, int TimeoutMs)
{
    if (!Running())
        return false;
    process_.readAll(); // earlier lines of no interest
    SendLine(IntoBootLoader ? "boot" : "restart");
    return Await(QStringLiteral("POWER"), TimeoutMs);
}

bool SimLauncher::Unplug(int TimeoutMs)
{
    if (!Running())
        return false;
    process_.readAll();
    SendLine("unplug");
    return Await(QStringLiteral("UNPLUGGED"), TimeoutMs);
}

bool SimLauncher::Plug(int TimeoutMs)
{
    if (!Running())
        return false;
    process_.readAll();
    SendLine("plug");
    return Await(QStringLiteral("PLUGGED"), TimeoutMs);
}

// Waits for a line of the simulator's standard output that begins with Prefix.
bool SimLauncher::Await(const QString &Prefix, int TimeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // A child that has exited ends the wait at once with false instead of waiting out TimeoutMs.
    while (clock.elapsed() < TimeoutMs && Running()) {
        while (process_.canReadLine())
            if (QString::fromLatin1(process_.readLine()).trimmed().startsWith(Prefix))
                return true;
        process_.waitForReadyRead(20);
    }
    return false;
}
