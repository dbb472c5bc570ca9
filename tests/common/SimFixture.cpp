/*
 * Helpers for tests that drive the link against the simulator. A SimProgramFolder builds a program
 * folder in a temporary directory: it copies the targets (and, if asked, the standard projects),
 * links mvsim, and writes MvAt.ini. EditedCopy derives data files in that folder's targets by text
 * edits. ConnectLink then points a frmComm at the folder, sets its simulator arguments, data file
 * and port in that order, and connects once. PumpEventsUntil keeps the Qt event loop turning while
 * a test waits for a state.
 */
#include "SimFixture.h"

#include "INIdata.h"
#include "frmComm.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

bool PumpEventsUntil(const std::function<bool()> &Done, int TimeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!Done()) {
        if (clock.elapsed() > TimeoutMs)
            return false;
        // Done is checked before the clock, so a condition that becomes true just past the timeout
        // still returns true. Each turn handles events for up to 5 ms and then sleeps 0.2 ms.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    return true;
}

namespace
{
void CopyTree(const QString &From, const QString &To)
{
    QDirIterator it(From, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The target keeps the path below From: with From "/b/targets", the file
        // "/b/targets/x/y.dat" goes to To + "/x/y.dat". Missing folders are created first, because
        // QFile::copy does not create them.
        const QString target = To + path.mid(From.size());
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(path, target);
    }
}
} // namespace

SimProgramFolder::SimProgramFolder(const QStringList &Ports, bool StandardProjects)
{
    const QString bin = QStringLiteral(MV_BIN_DIR);
    CopyTree(bin + "/targets", dir_.filePath("targets"));
    if (StandardProjects)
        CopyTree(bin + "/projects/standard", dir_.filePath("projects/standard"));
    QFile::link(bin + "/mvsim", dir_.filePath("mvsim"));
    WritePorts(Ports);
}

void SimProgramFolder::WritePorts(const QStringList &Ports) const
{
    QString ini = QStringLiteral("[PORTS]\r\n");
    for (int i = 0; i < 4; ++i) {
        // With Ports {"sim:1"}, Port1 is sim:1 and Port2 to Port4 are /dev/mvat-no-such-port2 to
        // 4. Entries past the fourth are ignored.
        QString device = i < Ports.size() ? Ports[i] : QStringLiteral("/dev/mvat-no-such-port%1").arg(i + 1);
        // "$STATE" becomes StateDir(), which is not created here.
        device.replace(QStringLiteral("$STATE"), StateDir());
        ini += QStringLiteral("Port%1=%2\r\n").arg(i + 1).arg(device);
    }
    QFile file(dir_.filePath(QStringLiteral("MvAt.ini")));
    if (file.open(QIODevice::WriteOnly))
        file.write(ini.toLocal8Bit());
}

std::string SimProgramFolder::Targets() const
{
    return (dir_.path() + QStringLiteral("/targets/")).toStdString();
}

std::string SimProgramFolder::EditedCopy(const char *Name, const std::vector<std::array<std::string, 3>> &Keys) const
{
    // Edited as text: data files with records are no settings files the writer accepts.
    static int serial = 0;
    // The static counter gives every copy its own name (edited1_Name, edited2_Name, ...), so
    // copies made by one test process never overwrite each other.
    const std::string copy = Targets() + "edited" + std::to_string(++serial) + "_" + Name;
    std::string text;
    ReadWholeFile(Targets() + Name, text);
    for (const auto &k : Keys) {
        // The key is matched after a newline anywhere in the text, in whatever section it lies,
        // and only its first occurrence is edited. The section k[0] is used only when the key is
        // missing and a new section holding it is appended.
        const std::string key = "\n" + k[1] + "=";
        const size_t at = text.find(key);
        if (at == std::string::npos) {
            text += "\r\n[" + k[0] + "]\r\n" + k[1] + "=" + k[2] + "\r\n";
            continue;
        }
        const size_t end = text.find_first_of("\r\n", at + 1);
        // Only the value between "=" and the next CR or LF is replaced. A value on the last line
        // with no line break runs to the end of the text, which replace clamps.
        text.replace(at + key.size(), end - at - key.size(), k[2]);
    }
    WriteFileReplacing(copy, text);
    return copy;
}

std::string ConnectLink(frmComm &Comm, const SimProgramFolder &Folder, const std::string &CommFile, int Port,
                        const QStringList &SimArgs)
{
    Comm.SetProgramFolder(Folder.Path());
    Comm.SetSimArguments(SimArgs);
    Comm.SetDeviceFile(CommFile);
    Comm.SetCommPort(Port);
    return Comm.InitializeDeviceComm();
}
