#include "MaintenanceSim.h"

#include "InitDeviceConnection.h"
#include "INIdata.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

void EnsureApp()
{
    static int argc = 1;
    static char name[] = "maintenance_tests";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QApplication(argc, argv);
}

bool WaitUntil(const std::function<bool()> &Done, int TimeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!Done()) {
        if (clock.elapsed() > TimeoutMs)
            return false;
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
        const QString target = To + path.mid(From.size());
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(path, target);
    }
}
} // namespace

MaintenanceSim::MaintenanceSim(const QStringList &Ports, const QStringList &SimArgs)
{
    const QString bin = QStringLiteral(MV_BIN_DIR);
    CopyTree(bin + "/targets", dir.path() + "/targets");
    CopyTree(bin + "/projects/standard", dir.path() + "/projects/standard");
    QFile::link(bin + "/mvsim", dir.filePath("mvsim"));
    QString ini = QStringLiteral("[PORTS]\r\n");
    for (int i = 0; i < 4; ++i) {
        QString device = i < Ports.size() ? Ports[i] : QStringLiteral("/dev/mvat-no-such-port%1").arg(i + 1);
        device.replace(QStringLiteral("$STATE"), QString::fromStdString(StateDir()));
        ini += QStringLiteral("Port%1=%2\r\n").arg(i + 1).arg(device);
    }
    WriteText(Folder() + "/MvAt.ini", ini.toStdString());
    comm.SetProgramFolder(dir.path());
    comm.SetSimArguments(SimArgs);
    targets = ReadTargetList(TargetsFolder() + "targets.dat");
    record.Port = 1;
    record.NomSpeed = 4;
    record.TargetIndex = 1;
    main.SetUi(&ui);
    main.SetReCacheHook([this] { ffs.SetReCache(true); });
}

MaintenanceSim::~MaintenanceSim()
{
    comm.ClosePort();
}

std::string MaintenanceSim::Folder() const
{
    return dir.path().toStdString();
}

bool MaintenanceSim::Connect()
{
    // The link waits a fixed 200 ms for the test command's answer; a machine
    // busy elsewhere may miss it once, so a test's own connection tries again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        InitDeviceConnection(main, targets, TargetsFolder(), nullptr);
        if (comm.ConnectStatus())
            return true;
    }
    return false;
}

bool MaintenanceSim::AttachFlash()
{
    ffs.SetCommDevice(&comm, record.FfsFile);
    return ffs.ErrorStr().empty();
}

void WriteText(const std::string &Path, const std::string &Text)
{
    QDir().mkpath(QFileInfo(QString::fromStdString(Path)).path());
    WriteFileReplacing(Path, Text);
}

std::string ReadText(const std::string &Path)
{
    std::string text;
    ReadWholeFile(Path, text);
    return text;
}
