/*
 * Keeps one detached simulator running per state folder across commands. Ensure takes the folder's
 * lock and trusts the record only when its process lives and its link still leads to the recorded
 * pseudo-terminal; otherwise it starts mvsim, waits for the READY line in its log and writes a new
 * record. Stop takes the same lock, asks the recorded process to end, forces it after a wait and
 * removes the record. Whenever a stale record is found, it is deleted.
 */
#include "BackgroundSim.h"

#include "ProcessCheck.h"
#include "UserFolders.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSaveFile>
#include <QThread>

namespace BackgroundSim
{
namespace
{

constexpr int LockWaitMs = 20000; // another mvat may be starting the simulator
constexpr int ReadyWaitMs = 10000;
constexpr int StopWaitMs = 10000;

QString RecordPath(const QString &Dir)
{
    return QDir(Dir).filePath(QStringLiteral("mvsim.run"));
}
QString LogPath(const QString &Dir)
{
    return QDir(Dir).filePath(QStringLiteral("mvsim.log"));
}

bool Lock(QLockFile &File, const QString &Dir, std::string &Error)
{
    File.setStaleLockTime(0); // only a dead holder makes it stale
    // Waits up to LockWaitMs for another command that may be starting the simulator in the same
    // folder.
    if (File.tryLock(LockWaitMs))
        return true;
    Error = "the state folder " + Dir.toStdString() + " stays locked by another mvat (" +
            File.fileName().toStdString() + ")";
    return false;
}

bool ReadRecord(const QString &Dir, Record &R)
{
    QFile f(RecordPath(Dir));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const qsizetype eq = line.indexOf('=');
        const QByteArray key = line.left(eq).trimmed();
        const QString value = QString::fromLocal8Bit(line.mid(eq + 1)).trimmed();
        if (key == "pid")
            R.Pid = value.toLongLong();
        else if (key == "type")
            R.Type = value.toInt();
        else if (key == "tty")
            R.Tty = value;
        else if (key == "link")
            R.Link = value;
    }
    // A record is valid only with a positive pid and a link; a missing type stays 0.
    return R.Pid > 0 && !R.Link.isEmpty();
}

bool WriteRecord(const QString &Dir, const Record &R)
{
    // QSaveFile writes to a temporary file and replaces the record on commit, so a reader never
    // sees half a record.
    QSaveFile f(RecordPath(Dir));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write("pid=" + QByteArray::number(R.Pid) + "\ntype=" + QByteArray::number(R.Type) +
            "\ntty=" + R.Tty.toLocal8Bit() + "\nlink=" + R.Link.toLocal8Bit() + "\n");
    return f.commit();
}

// The recorded simulator when it still serves: its process lives and its link
// leads to its pseudo-terminal. A stale record is removed.
bool Running(const QString &Dir, Record &R)
{
    if (!ReadRecord(Dir, R)) {
        QFile::remove(RecordPath(Dir));
        return false;
    }
    // All three must hold. A living process whose link now points elsewhere, or whose
    // pseudo-terminal is gone, is not taken.
    if (ProcessAlive(R.Pid) && QFileInfo(R.Link).symLinkTarget() == R.Tty && QFileInfo::exists(R.Tty))
        return true;
    QFile::remove(RecordPath(Dir));
    return false;
}

QString SimProgram(const std::string &ProgramFolder)
{
#ifdef _WIN32
    return QDir(QString::fromStdString(ProgramFolder)).filePath(QStringLiteral("mvsim.exe"));
#else
    return QDir(QString::fromStdString(ProgramFolder)).filePath(QStringLiteral("mvsim"));
#endif
}

// Starts mvsim detached and waits for its READY line in the log.
bool Start(const std::string &ProgramFolder, int Type, const QString &Dir, Record &R, std::string &Error)
{
    const QString program = SimProgram(ProgramFolder);
    if (!QFileInfo(program).isExecutable()) {
        Error = "the simulated instrument is missing: " + program.toStdString();
        return false;
    }
    const QString log = LogPath(Dir);
    // The old log is removed first so a READY line from an earlier run cannot be taken for this
    // one.
    QFile::remove(log);
    QProcess p;
    p.setProgram(program);
    // It hears whatever speed a command sets: no command can send it a break.
    p.setArguments({QStringLiteral("--type"), QString::number(Type), QStringLiteral("--link"),
                    QDir(Dir).filePath(QStringLiteral("tty")), QStringLiteral("--state"), Dir,
                    QStringLiteral("--any-baud"), QStringLiteral("--idle"), QString::number(IdleSeconds)});
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(log, QIODevice::Append);
    p.setStandardErrorFile(log, QIODevice::Append);
    p.setWorkingDirectory(Dir);
    qint64 pid = 0;
    // The detached process's id is what the record stores and what Stop later ends.
    if (!p.startDetached(&pid)) {
        Error = "unable to start " + program.toStdString();
        return false;
    }
    const QDeadlineTimer deadline(ReadyWaitMs);
    QByteArray text;
    for (;;) {
        QFile f(log);
        if (f.open(QIODevice::ReadOnly))
            text = f.readAll();
        // The pseudo-terminal path runs from "READY " to the line end. The loop waits for the
        // newline so a line still being written is never read.
        const qsizetype ready = text.indexOf("READY ");
        const qsizetype end = ready < 0 ? -1 : text.indexOf('\n', ready);
        if (end > 0) {
            R.Pid = pid;
            R.Type = Type;
            R.Tty = QString::fromLocal8Bit(text.mid(ready + 6, end - ready - 6)).trimmed();
            R.Link = QDir(Dir).filePath(QStringLiteral("tty"));
            return true;
        }
        // Gives up early when the simulator has already died; otherwise it polls every 5 ms until
        // ReadyWaitMs runs out.
        if (!ProcessAlive(pid) || deadline.hasExpired())
            break;
        QThread::msleep(5);
    }
    // A simulator that never became ready is ended, so no unrecorded one keeps running.
    if (ProcessAlive(pid))
        EndProcessNow(pid);
    const QString said = QString::fromLocal8Bit(text).trimmed();
    Error = said.isEmpty() ? "the simulated instrument did not become ready" : said.toStdString();
    // The log's "mvsim: " prefix is dropped so the error reads as the simulator's own message.
    if (Error.rfind("mvsim: ", 0) == 0)
        Error.erase(0, 7);
    return false;
}

} // namespace

QString StateFolder(const std::string &ProgramFolder, const SimPort &Sim)
{
    const QString dir = Sim.StateDir.empty()
                            ? QString::fromStdString(FoldersFor(ProgramFolder).SimState(Sim.Type))
                            : QString::fromLocal8Bit(Sim.StateDir.c_str());
    // A relative StateDir is resolved against the current folder and cleaned, so one folder always
    // maps to the same lock and record paths.
    return QDir::cleanPath(QDir(dir).absolutePath());
}

QString Ensure(const std::string &ProgramFolder, const SimPort &Sim, std::string &Error)
{
    const QString dir = StateFolder(ProgramFolder, Sim);
    if (!QDir().mkpath(dir)) {
        Error = "unable to create the folder " + dir.toStdString();
        return {};
    }
    QLockFile lock(RecordPath(dir) + QStringLiteral(".lock"));
    if (!Lock(lock, dir, Error))
        return {};
    Record r;
    if (Running(dir, r)) {
        // A running simulator of another type is refused, not replaced.
        if (r.Type == Sim.Type)
            return r.Link;
        Error = "the simulated instrument in " + dir.toStdString() + " is of type " + std::to_string(r.Type) +
                "; end it first with: mvat sim stop " + dir.toStdString();
        return {};
    }
    // One started by hand (or by the environment) on the folder's link serves as it is.
    const QString link = QDir(dir).filePath(QStringLiteral("tty"));
    // Such a simulator gets no record, so Stop finds nothing to end for this folder and returns 0.
    if (QFileInfo(link).isSymLink() && QFileInfo::exists(link))
        return link;
    if (!Start(ProgramFolder, Sim.Type, dir, r, Error))
        return {};
    // The new process is ended when its record cannot be written, since Stop could not find it
    // afterwards.
    if (!WriteRecord(dir, r)) {
        EndProcessNow(r.Pid);
        Error = "unable to write " + RecordPath(dir).toStdString();
        return {};
    }
    return r.Link;
}

int Stop(const QString &StateDir, qint64 &Pid, std::string &Error)
{
    const QString dir = QDir::cleanPath(QDir(StateDir).absolutePath());
    Pid = 0;
    // With no record there is nothing to stop, and the lock is never waited on.
    if (!QFileInfo::exists(RecordPath(dir)))
        return 0;
    QLockFile lock(RecordPath(dir) + QStringLiteral(".lock"));
    if (!Lock(lock, dir, Error))
        return -1;
    Record r;
    if (!Running(dir, r))
        return 0;
    // Asks the process to end first and forces it only after StopWaitMs. The 50 ms pause gives the
    // forced end time to take effect.
    AskProcessToEnd(r.Pid);
    const QDeadlineTimer deadline(StopWaitMs);
    while (ProcessAlive(r.Pid) && !deadline.hasExpired())
        QThread::msleep(5);
    if (ProcessAlive(r.Pid)) {
        EndProcessNow(r.Pid);
        QThread::msleep(50);
    }
    if (ProcessAlive(r.Pid)) {
        Error = "the simulated instrument in " + dir.toStdString() + " (process " + std::to_string(r.Pid) +
                ") does not end";
        return -1;
    }
    // The record is removed only once the process is gone.
    QFile::remove(RecordPath(dir));
    Pid = r.Pid;
    return 1;
}

} // namespace BackgroundSim
