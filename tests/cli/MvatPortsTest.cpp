// --port through the [PORTS] map of the program folder's MvAt.ini.
#include "CliTestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

using namespace cli_test;

namespace {

// A program folder of its own: mvat copied (its folder is where its file
// lies), mvsim and the targets linked, and an MvAt.ini written by the test.
class ProgramFolderCopy
{
public:
    // mvat is copied while mvsim and the targets are symbolic links into MV_BIN_DIR, so mvat's own
    // location makes dir_ the program folder and the tests' MvAt.ini the one it reads.
    ProgramFolderCopy()
    {
        const QDir bin(MV_BIN_DIR);
        QFile::copy(bin.filePath("mvat"), dir_.filePath("mvat"));
        QFile::link(bin.filePath("mvsim"), dir_.filePath("mvsim"));
        QFile::link(bin.filePath("targets"), dir_.filePath("targets"));
    }
    QString Path() const { return dir_.path(); }
    QString File(const QString &Name) const { return dir_.filePath(Name); }
    // Passes this folder's path to RunProgram with Args; the tests below rely on such runs reading
    // and keeping the MvAt.ini written into this folder.
    Outcome Mvat(const QStringList &Args) const { return RunProgram("mvat", Args, dir_.path()); }

private:
    // QTemporaryDir removes the folder with everything in it when the object is destroyed, so each
    // test gets a new program folder.
    QTemporaryDir dir_;
};

TEST(MvatPorts, PortNumbersNameDevicesThroughMvAtIni)
{
    ProgramFolderCopy folder;
    QTemporaryDir state;
    SimStopper stopper(state.path());
    // [DEVICE] Port=2 is the stored port, and only Port2 names a device that answers: simulated
    // type 1 keeping its state in the test's state folder. The other three name device files that
    // do not exist, and every line ends in CRLF.
    const QByteArray ini = "[DEVICE]\r\nPort=2\r\nNomSpeed=4\r\n[PORTS]\r\nPort1=/no/such/tty1\r\nPort2=sim:1:" +
                           state.path().toLatin1() + "\r\nPort3=/no/such/tty3\r\nPort4=/no/such/tty4\r\n";
    WriteText(folder.File("MvAt.ini"), ini);

    // No --port is given, so the stored port 2 is used; flash.bin appearing in the state folder
    // shows that the simulator from the map was the one reached.
    const Outcome stored = folder.Mvat({"query", "?HS1"}); // the stored port, 2
    EXPECT_EQ(stored.status, 0) << stored.err.toStdString();
    EXPECT_TRUE(QFile::exists(state.filePath("flash.bin")));
    EXPECT_EQ(folder.Mvat({"--port", "2", "query", "?HS1"}).status, 0);

    // A port whose device does not answer is not replaced by another one.
    const Outcome third = folder.Mvat({"--port", "3", "query", "?HS1"});
    // Exit status 2 is the outcome of a port with no connection; mvat does not go on to try ports
    // 2 or 4, which would answer.
    EXPECT_EQ(third.status, 2);
    EXPECT_TRUE(third.err.startsWith("mvat: no connection on port 3 (/no/such/tty3): ")) << third.err.toStdString();
    // The whole file is compared byte for byte, so even a rewrite with the same settings in
    // another order or with other line ends would fail.
    EXPECT_EQ(ReadText(folder.File("MvAt.ini")), ini); // never changed
}

TEST(MvatPorts, WithoutAStoredPortItIsPort4)
{
    ProgramFolderCopy folder;
    QTemporaryDir state;
    SimStopper stopper(state.path());
    // There is no [DEVICE] section and only Port4 is mapped, so the command reaches the simulator
    // only if mvat falls back to port 4.
    WriteText(folder.File("MvAt.ini"), "[PORTS]\r\nPort4=sim:1:" + state.path().toLatin1() + "\r\n");
    const Outcome r = folder.Mvat({"get", "SYSTEM.SOFTID"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
}

TEST(MvatPorts, TheRunningEnvironmentIsNamedWhenThePortFails)
{
    ProgramFolderCopy folder;
    WriteText(folder.File("MvAt.ini"), "[PORTS]\r\nPort1=/no/such/tty1\r\n");
    QLockFile environment(folder.File("MvAt.lock"));
    // tryLock(0) takes the lock without waiting; the lock file then records this test's own live
    // process, which mvat reads as an environment running from this folder.
    ASSERT_TRUE(environment.tryLock(0));
    const Outcome r = folder.Mvat({"--port", "1", "info"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("M.V. Atelier is running from " + folder.Path())) << r.err.toStdString();
}

// Only a live environment is named: not a lock its ended process left, and
// not other mvat runs failing at the same time (mvat only reads the lock).
TEST(MvatPorts, NoEnvironmentIsNamedWhenNoneRuns)
{
    ProgramFolderCopy folder;
    WriteText(folder.File("MvAt.ini"), "[PORTS]\r\nPort1=/no/such/tty1\r\n");
    const Outcome none = folder.Mvat({"--port", "1", "info"});
    EXPECT_EQ(none.status, 2);
    EXPECT_FALSE(none.err.contains("is running")) << none.err.toStdString();
    // The failing run leaves no MvAt.lock behind, consistent with mvat only reading the lock.
    EXPECT_FALSE(QFile::exists(folder.File("MvAt.lock")));

    QProcess ended;
    ended.start("/bin/sleep", {"0.2"});
    ASSERT_TRUE(ended.waitForStarted(10000));
    const qint64 pid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished(10000));
    // The lock is written by hand in the lines QLockFile uses (process id, application name, host
    // name), with the id of a process that has already ended, so it is a stale lock on this host.
    WriteText(folder.File("MvAt.lock"), QByteArray::number(pid) + "\nmvatelier\n" +
                                            QSysInfo::machineHostName().toUtf8() + "\n");
    const Outcome stale = folder.Mvat({"--port", "1", "info"});
    EXPECT_FALSE(stale.err.contains("is running")) << stale.err.toStdString();
    // Removed so that the six concurrent runs below start with no lock at all.
    QFile::remove(folder.File("MvAt.lock"));

    std::vector<std::unique_ptr<QProcess>> runs;
    for (int i = 0; i < 6; ++i) {
        runs.push_back(std::make_unique<QProcess>());
        // Each run is started directly from the copied mvat, and all six fail at the same time;
        // none may read another's activity as a running environment.
        runs.back()->start(folder.File("mvat"), {"--port", "1", "info"});
    }
    for (auto &run : runs) {
        ASSERT_TRUE(run->waitForFinished(60000));
        EXPECT_EQ(run->exitCode(), 2);
        EXPECT_FALSE(run->readAllStandardError().contains("is running"));
    }
}

// The listing reads the map without connecting and without changing the file.
TEST(MvatPorts, PortsListsTheMapTheMachinesSerialPortsAndTheSimulators)
{
    ProgramFolderCopy folder;
    // Port4 is left out of the file, so the listing shows its default sim:1. /dev/null exists and
    // counts as found, /no/such/tty1 does not, and a sim: device is always listed as found.
    const QByteArray ini = "[PORTS]\r\nPort1=/no/such/tty1\r\nPort2=sim:2\r\nPort3=/dev/null\r\n";
    WriteText(folder.File("MvAt.ini"), ini);
    const QString iniPath = QDir(folder.Path()).filePath("MvAt.ini");

    const Outcome text = folder.Mvat({"ports"});
    ASSERT_EQ(text.status, 0) << text.err.toStdString();
    const QStringList lines = Lines(text.out);
    ASSERT_GE(lines.size(), 10) << text.out.toStdString();
    EXPECT_EQ(lines.mid(0, 5), QStringList({"Port map ([PORTS] of " + iniPath + "):", "  1  /no/such/tty1  (not found)",
                                            "  2  sim:2", "  3  /dev/null", "  4  sim:1"}));
    EXPECT_EQ(lines[5], "Serial ports of this machine:");
    const qsizetype simAt = lines.indexOf("Simulated instruments:");
    ASSERT_GT(simAt, 5);
    // The serial ports depend on the machine, so each line between the two headings is checked
    // only for its shape: "  (none)", or two spaces followed by a name that does not begin with a
    // space.
    for (qsizetype i = 6; i < simAt; ++i) // the machine's own ports vary: their shape only
        EXPECT_TRUE(lines[i] == "  (none)" || (lines[i].startsWith("  ") && lines[i].size() > 2 && lines[i][2] != ' '))
            << lines[i].toStdString();
    EXPECT_EQ(lines.mid(simAt + 1), QStringList({"  sim:1  simulated instrument, type 1",
                                                 "  sim:2  simulated instrument, type 2",
                                                 "  sim:3  simulated instrument, type 3"}));

    const Outcome json = folder.Mvat({"ports", "--json"});
    ASSERT_EQ(json.status, 0) << json.err.toStdString();
    const QJsonObject o = Json(json.out).object();
    EXPECT_EQ(o["settingsFile"].toString(), iniPath);
    const QJsonArray expected = {
        QJsonObject{{"port", 1}, {"device", "/no/such/tty1"}, {"found", false}},
        QJsonObject{{"port", 2}, {"device", "sim:2"}, {"found", true}},
        QJsonObject{{"port", 3}, {"device", "/dev/null"}, {"found", true}},
        QJsonObject{{"port", 4}, {"device", "sim:1"}, {"found", true}},
    };
    EXPECT_EQ(o["ports"].toArray(), expected);
    ASSERT_TRUE(o["serialPorts"].isArray());
    // The JSON count must match the text listing. With no serial ports, simAt is 7 and lines[6] is
    // "  (none)", giving 7 - 6 - 1 = 0; with two ports, simAt is 8, giving 8 - 6 - 0 = 2.
    EXPECT_EQ(o["serialPorts"].toArray().size(), simAt - 6 - (lines[6] == "  (none)" ? 1 : 0));
    for (const QJsonValue &v : o["serialPorts"].toArray()) {
        const QJsonObject port = v.toObject();
        // QJsonObject::keys() returns its keys sorted, so the expected list is given in
        // alphabetical order.
        EXPECT_EQ(QStringList(port.keys()), QStringList({"description", "device", "manufacturer", "productId",
                                                          "serialNumber", "vendorId"}));
        EXPECT_FALSE(port["device"].toString().isEmpty());
    }
    const QJsonArray sims = {
        QJsonObject{{"device", "sim:1"}, {"description", "simulated instrument, type 1"}},
        QJsonObject{{"device", "sim:2"}, {"description", "simulated instrument, type 2"}},
        QJsonObject{{"device", "sim:3"}, {"description", "simulated instrument, type 3"}},
    };
    EXPECT_EQ(o["simulated"].toArray(), sims);

    // An argument that ports does not take is refused with status 2.
    EXPECT_EQ(folder.Mvat({"ports", "extra"}).status, 2);
    // After the text listing, the JSON listing and the refused call, the file is still byte for
    // byte what the test wrote.
    EXPECT_EQ(ReadText(folder.File("MvAt.ini")), ini); // never changed
}

} // namespace

// A state folder named in the system's encoding is that folder, not its
// bytes read as Latin-1.
TEST(MvatPorts, NonAsciiStateFolderKeepsItsName)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    // A non-ASCII name, given as UTF-8 bytes, for a folder that does not exist yet; the simulator
    // started through --port has to create it.
    const QString folder = base.filePath(QString::fromUtf8("zust\xc3\xa4nde"));
    SimStopper stopper(folder);
    // Unlike the tests above, this uses the free Mvat helper, so the port map plays no part; the
    // folder reaches mvat inside the sim:1: device name.
    const Outcome r = Mvat({"--port", "sim:1:" + folder, "info"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(QDir(folder).exists());
    // There must be exactly one subfolder in base, and it must carry this exact name; a name taken
    // from the bytes read as Latin-1 would be a different entry.
    EXPECT_EQ(QDir(base.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{QString::fromUtf8("zust\xc3\xa4nde")});
}
