#include "FlashSim.h"
#include "INIdata.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <fstream>

void EnsureApp()
{
    static int argc = 1;
    static char name[] = "flash_tests";
    static char *argv[] = {name, nullptr};
    // The explorer's window tests share the executable: a widget application,
    // off screen unless told otherwise.
    if (!QCoreApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
    }
}

namespace {
void PrepareFolder(const QString &Path)
{
    EnsureApp();
    const QDir bin(QStringLiteral(MV_BIN_DIR));
    const QDir dir(Path);
    dir.mkpath(QStringLiteral("targets"));
    dir.mkpath(QStringLiteral("projects/standard/system"));
    for (const QString &f : QDir(bin.filePath(QStringLiteral("targets"))).entryList(QDir::Files))
        QFile::copy(bin.filePath(QStringLiteral("targets/") + f), dir.filePath(QStringLiteral("targets/") + f));
    QFile::link(bin.filePath(QStringLiteral("mvsim")), dir.filePath(QStringLiteral("mvsim")));
    QFile ini(dir.filePath(QStringLiteral("MvAt.ini")));
    ini.open(QIODevice::WriteOnly);
    ini.write(QStringLiteral("[PORTS]\r\nPort1=sim:1:%1\r\nPort2=/dev/mvat-none2\r\nPort3=/dev/mvat-none3\r\n"
                             "Port4=/dev/mvat-none4\r\n")
                  .arg(dir.filePath(QStringLiteral("state")))
                  .toLatin1());
}
} // namespace

FlashSim::FlashSim(const QStringList &SimArgs)
{
    PrepareFolder(dir.path());
    comm.SetProgramFolder(dir.path());
    comm.SetSimArguments(SimArgs);
    initResult = Connect();
}

FlashSim::~FlashSim() { comm.ClosePort(); }

std::string FlashSim::Folder() const { return dir.path().toStdString(); }

std::string FlashSim::Connect()
{
    comm.SetDeviceFile(Targets() + "mv31v4_comm.dat");
    std::string result;
    // On a busy machine the speed change may miss its test answer: try again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        comm.SetCommPort(1);
        result = comm.InitializeDeviceComm();
        if (!result.empty())
            continue;
        comm.SetCommSpeed(4); // 115200 baud
        if (comm.ConnectStatus())
            break;
        result = "speed change failed";
    }
    if (!result.empty())
        return result;
    ffs.SetCommDevice(&comm, FfsFile());
    return ffs.ErrorStr();
}

std::string FlashSim::Restart(const QStringList &SimArgs)
{
    comm.ClosePort();
    comm.SetSimArguments(SimArgs);
    return Connect();
}

bool FlashSim::ReadDir()
{
    int32_t n = 0;
    const bool ok = ffs.ReadDirectory(n);
    EXPECT_TRUE(ok) << ffs.ErrorStr();
    return ok;
}

std::string FlashSim::EditedFfsFile(const std::vector<std::vector<std::string>> &Keys) const
{
    static int serial = 0;
    const std::string copy = Targets() + "edited" + std::to_string(++serial) + "_ffs.dat";
    QFile::copy(QString::fromStdString(FfsFile()), QString::fromStdString(copy));
    QFile(QString::fromStdString(copy)).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    for (const auto &k : Keys)
        WPPS(k[0], k[1], k[2], copy);
    return copy;
}

std::vector<uint8_t> FlashSim::FlashImage() const
{
    std::string bytes;
    ReadWholeFile(StateDir() + "/flash.bin", bytes);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

bool FlashSim::WriteFlashImage(const std::vector<uint8_t> &Bytes) const
{
    return WriteFileReplacing(StateDir() + "/flash.bin", std::string(Bytes.begin(), Bytes.end()));
}

void WriteText(const std::string &Path, const std::string &Text)
{
    QDir().mkpath(QFileInfo(QString::fromStdString(Path)).path());
    std::ofstream out(Path, std::ios::binary);
    out << Text;
}
