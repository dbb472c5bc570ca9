/*
 * Builds the harness for flash tests against a simulated instrument: it makes sure an application
 * exists, prepares the program folder, opens the comm link and attaches the file system client to
 * it. The constructor does not throw on failure; it stores the result of Connect in initResult,
 * where empty means connected. Restart closes the port and connects again with new simulator
 * arguments. The remaining helpers read or replace the flash image in the state folder, and make
 * numbered copies of the file system data file with some keys rewritten.
 */
#include "FlashSim.h"
#include "INIdata.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <fstream>

void EnsureApp()
{
    // These are static because QApplication keeps references to argc and argv, so they must stay
    // valid for the application's whole life.
    static int argc = 1;
    static char name[] = "flash_tests";
    static char *argv[] = {name, nullptr};
    // The explorer's window tests share the executable: a widget application,
    // off screen unless told otherwise.
    if (!QCoreApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // The application is created once and never deleted; any later call finds the instance and
        // does nothing.
        new QApplication(argc, argv);
    }
}

FlashSim::FlashSim(const QStringList &SimArgs) : folder({QStringLiteral("sim:1:$STATE")})
{
    // The projects/standard/system tree exists before Connect opens the link.
    QDir(folder.Path()).mkpath(QStringLiteral("projects/standard/system"));
    simArgs_ = SimArgs;
    initResult = Connect();
}

FlashSim::~FlashSim() { comm.ClosePort(); }

std::string FlashSim::Connect()
{
    // A non-empty result from ConnectLink is an error and is returned unchanged, and the speed is
    // never changed in that case.
    if (std::string result = ConnectLink(comm, folder, Targets() + "mv31v4_comm.dat", 1, simArgs_); !result.empty())
        return result;
    comm.SetCommSpeed(4); // 115200 baud
    if (!comm.ConnectStatus())
        return "speed change failed: " + comm.SpeedNote();
    // The client is attached only after the link runs at the new speed, and its ErrorStr becomes
    // Connect's result.
    ffs.SetCommDevice(&comm, FfsFile());
    return ffs.ErrorStr();
}

std::string FlashSim::Restart(const QStringList &SimArgs)
{
    // The port is closed first so that Connect opens a fresh link with the new arguments.
    comm.ClosePort();
    simArgs_ = SimArgs;
    return Connect();
}

bool FlashSim::ReadDir()
{
    int32_t n = 0;
    const bool ok = ffs.ReadDirectory(n);
    // EXPECT rather than ASSERT: a failed read marks the test as failed but lets it go on. The
    // entry count is discarded.
    EXPECT_TRUE(ok) << ffs.ErrorStr();
    return ok;
}

std::string FlashSim::EditedFfsFile(const std::vector<std::vector<std::string>> &Keys) const
{
    // The counter makes each copy's name unique within the process: the first call writes
    // edited1_ffs.dat, the next edited2_ffs.dat.
    static int serial = 0;
    const std::string copy = Targets() + "edited" + std::to_string(++serial) + "_ffs.dat";
    QFile::copy(QString::fromStdString(FfsFile()), QString::fromStdString(copy));
    // The copy is made owner-writable so that WPPS can rewrite it.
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
    // The parent folder is made first so the stream can open a file in a new subfolder. Binary
    // mode writes the line ends exactly as given.
    QDir().mkpath(QFileInfo(QString::fromStdString(Path)).path());
    std::ofstream out(Path, std::ios::binary);
    out << Text;
}
