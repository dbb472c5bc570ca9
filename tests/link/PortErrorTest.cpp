// Port errors in words that name the device and the fix, and the port a lost
// USB adapter is looked for under.
#include "LinkSim.h"

#include "LinkConstants.h"
#include "PortChoices.h"
#include "PortOpenError.h"
#include "SimLauncher.h"

#include <QFile>
#include <QSerialPort>
#include <gtest/gtest.h>

namespace
{

// Each row pairs a set of port facts with the expected fault and the expected sentence, and the
// loop at the end checks both ClassifyPortOpen and PortOpenText on every row.
TEST(PortOpenError, EachFaultIsWordedWithTheDeviceAndTheFix)
{
    // Baseline facts for an existing character device in group dialout, opened by user alice. Each
    // block below copies this and changes only the fields its case needs, so each expected text
    // shows what those fields change.
    auto facts = [](int Error) {
        PortOpenFacts f;
        f.Device = "/dev/ttyUSB0";
        f.PortError = Error;
        f.Exists = true;
        f.CharDevice = true;
        f.Group = "dialout";
        f.User = "alice";
        return f;
    };
    struct Row {
        const char *Case;
        PortOpenFacts Facts;
        PortFault Fault;
        std::string Text;
    };
    std::vector<Row> rows;
    {
        // The listed ports are expected joined with ", " after the sentence that the device does
        // not exist.
        PortOpenFacts f = facts(QSerialPort::DeviceNotFoundError);
        f.Exists = false;
        f.SerialPorts = {"/dev/ttyS0", "/dev/ttyUSB1"};
        rows.push_back(
            {"missing", f, PortFault::Missing,
             "/dev/ttyUSB0 does not exist; the serial ports of this machine are /dev/ttyS0, /dev/ttyUSB1."});
        // With no ports left to list, the expected wording changes to a hint about plugging in the
        // adapter.
        f.SerialPorts.clear();
        rows.push_back({"missing, no ports", f, PortFault::Missing,
                        "/dev/ttyUSB0 does not exist, and this machine shows no serial ports (is the adapter "
                        "plugged in?)."});
    }
    {
        // A QSerialPort::PermissionError with Accessible set false is expected as
        // PermissionDenied, and the usermod advice names the user and the device's group.
        PortOpenFacts f = facts(QSerialPort::PermissionError);
        f.Accessible = false;
        rows.push_back(
            {"permission", f, PortFault::PermissionDenied,
             "Permission denied: alice may not open /dev/ttyUSB0, which belongs to the group dialout. Add "
             "alice to that group with \"sudo usermod -aG dialout alice\", then log out and in again."});
        // The same denial with the group root is expected without the usermod advice, and it
        // points to the administrator instead.
        f.Group = "root";
        rows.push_back(
            {"permission, root's group", f, PortFault::PermissionDenied,
             "Permission denied: alice may not open /dev/ttyUSB0; ask the administrator for access to it."});
    }
    {
        // The same PermissionError without Accessible set false is expected as Busy. mvsim
        // (process 40) is in both holder lists but never named, and mvat is named alone with "end
        // it".
        PortOpenFacts f = facts(QSerialPort::PermissionError);
        f.Holders = {{40, "mvsim"}, {41, "mvat"}};
        rows.push_back({"busy, ours", f, PortFault::Busy,
                        "/dev/ttyUSB0 is in use by mvat (process 41); end it or choose another port."});
        // A holder outside mvsim and mvat is worded as "another program", with its name and
        // process id in brackets.
        f.Holders = {{40, "mvsim"}, {52, "minicom"}};
        rows.push_back(
            {"busy, another program", f, PortFault::Busy,
             "/dev/ttyUSB0 is in use by another program (minicom, process 52); close it or choose another "
             "port."});
        // With no holder seen, the Busy sentence keeps only the generic "another program" wording.
        f.Holders.clear();
        rows.push_back({"busy, holder unseen", f, PortFault::Busy,
                        "/dev/ttyUSB0 is in use by another program; close it or choose another port."});
    }
    {
        // /dev/null is still a character device from the baseline, so only "not a serial port" is
        // expected.
        PortOpenFacts f = facts(QSerialPort::UnsupportedOperationError);
        f.Device = "/dev/null";
        rows.push_back({"no terminal", f, PortFault::NotSerial, "/dev/null is not a serial port."});
        // Clearing CharDevice makes the expected text call the path a file.
        f.Device = "/tmp/notes.txt";
        f.CharDevice = false;
        rows.push_back({"a file", f, PortFault::NotSerial, "/tmp/notes.txt is a file, not a serial port."});
        // The error code changes to UnknownError here, yet Folder alone is expected to make it a
        // NotSerial folder, so the path's kind decides the case, not the code.
        f.Device = "/tmp";
        f.Folder = true;
        f.PortError = QSerialPort::UnknownError;
        rows.push_back({"a folder", f, PortFault::NotSerial, "/tmp is a folder, not a serial port."});
    }
    {
        // An OpenError with no special fact falls to Other, and the system's own text is appended
        // after the colon.
        PortOpenFacts f = facts(QSerialPort::OpenError);
        f.SystemText = "Input/output error";
        rows.push_back({"other", f, PortFault::Other, "/dev/ttyUSB0 cannot be opened: Input/output error."});
    }
    // r.Case names the failing row in the test output.
    for (const Row &r : rows) {
        EXPECT_EQ(ClassifyPortOpen(r.Facts), r.Fault) << r.Case;
        EXPECT_EQ(PortOpenText(r.Facts), r.Text) << r.Case;
    }
}

// Each row gives the remembered port, whether its old path still exists and the ports listed now.
// It expects the path to use again, or "" when none fits.
TEST(PortReturn, SamePathOrTheSameAdapterUnderAnotherPath)
{
    // Vendor and product default to one fixed pair so that matching adapters differ only by path
    // and serial number unless a row says otherwise.
    auto port = [](const char *Device, const char *Serial, int Vendor = 0x0403, int Product = 0x6001) {
        PortChoice c;
        c.Device = Device;
        c.SerialNumber = Serial;
        c.VendorId = Vendor;
        c.ProductId = Product;
        return c;
    };
    // usb carries serial number A10K, so it can be found again under another path.
    const PortChoice usb = port("/dev/ttyUSB0", "A10K");
    // plain has no serial number and vendor and product -1, so it can only ever be reached again
    // by its old path.
    const PortChoice plain = port("/dev/ttyS0", "", -1, -1);
    struct Row {
        const char *Case;
        PortChoice Was;
        bool PathExists;
        std::vector<PortChoice> Listed;
        std::string Expected;
    } rows[] = {
        {"same path, same adapter", usb, true, {port("/dev/ttyUSB0", "A10K")}, "/dev/ttyUSB0"},
        {"same path, not listed (a pseudo-terminal)", plain, true, {}, "/dev/ttyS0"},
        {"same path, adapter without serial number", usb, true, {port("/dev/ttyUSB0", "")}, "/dev/ttyUSB0"},
        {"another path", usb, false, {port("/dev/ttyS0", ""), port("/dev/ttyUSB1", "A10K")}, "/dev/ttyUSB1"},
        {"another adapter took the path, ours elsewhere",
         usb,
         true,
         {port("/dev/ttyUSB0", "B20Q"), port("/dev/ttyUSB1", "A10K")},
         "/dev/ttyUSB1"},
        {"another adapter took the path, ours gone", usb, true, {port("/dev/ttyUSB0", "B20Q")}, ""},
        {"same serial number, other vendor", usb, false, {port("/dev/ttyUSB1", "A10K", 0x10c4, 0xea60)}, ""},
        {"two with the serial number",
         usb,
         false,
         {port("/dev/ttyUSB1", "A10K"), port("/dev/ttyUSB2", "A10K")},
         ""},
        {"gone, no serial number to look for", plain, false, {port("/dev/ttyUSB1", "")}, ""},
        {"gone", usb, false, {}, ""},
    };
    // The expected cases: a path that exists is kept unless a different serial number now sits on
    // it. A lost adapter is followed only when exactly one listed port has the same serial number,
    // vendor and product.
    for (const Row &r : rows)
        EXPECT_EQ(ReturningPortPath(r.Was, r.PathExists, r.Listed), r.Expected) << r.Case;
}

// ---- through the link, on this machine ------------------------------------------

std::string OpenFailure(const QString &Device)
{
    // Opens the link on a single given device through the simulated link. The test then expects it
    // unconnected, with a non-empty line note that ends the result text. It returns that text.
    LinkSim sim({}, "mv31v4_comm.dat", {Device});
    EXPECT_FALSE(sim.comm.ConnectStatus());
    EXPECT_FALSE(sim.comm.LineNote().empty());
    // Compares the last LineNote().size() characters of the result with the note.
    EXPECT_EQ(sim.result.substr(sim.result.size() - sim.comm.LineNote().size()), sim.comm.LineNote());
    return sim.result;
}

// Each message is MsgNoPortOpened, a number that differs per case, "  -  " and the sentence from
// PortOpenText.
TEST(PortOpenError, TheLinkNamesTheDeviceThatDidNotOpen)
{
    const std::string missing = OpenFailure(QStringLiteral("/no/such/tty"));
    // rfind(..., 0) == 0 is a starts-with test. The missing-device sentence goes on to list this
    // machine's serial ports, which vary, so only its start is checked.
    EXPECT_EQ(missing.rfind(std::string(Link::MsgNoPortOpened) + "1  -  /no/such/tty does not exist", 0), 0u)
        << missing;
    EXPECT_EQ(OpenFailure(QStringLiteral("/dev/null")),
              std::string(Link::MsgNoPortOpened) + "7  -  /dev/null is not a serial port.");
    // The SimFolder's own path is a directory, so it exercises the folder wording.
    SimFolder empty;
    EXPECT_EQ(OpenFailure(empty.Path()), std::string(Link::MsgNoPortOpened) + "8  -  " +
                                             empty.Path().toStdString() + " is a folder, not a serial port.");
}

TEST(PortOpenError, ASecondOpenOfAPortInUseIsRefusedAsBusy)
{
    // An empty result means the first link opened its simulated port.
    LinkSim first;
    ASSERT_EQ(first.result, "");
    // The first link's port path, which the second link then tries to open while it is still held.
    const QString path = first.folder.StateDir() + QStringLiteral("/tty");
    LinkSim second({}, "mv31v4_comm.dat", {path});
    EXPECT_FALSE(second.comm.ConnectStatus());
    // The holder is this very test program, which is none of ours.
    const std::string prefix = std::string(Link::MsgNoPortOpened) + "2  -  " + path.toStdString() +
                               " is in use by another program (";
    // The holder's name and process id are those of the running test binary and vary, so only the
    // start and the end of the sentence are checked.
    EXPECT_EQ(second.result.rfind(prefix, 0), 0u) << second.result;
    EXPECT_NE(second.result.find("); close it or choose another port."), std::string::npos) << second.result;
    // The first one still works.
    Recorder r;
    // After the second open is refused, the first link must still answer "?T" with "MVOK".
    first.comm.SendPacket("?T", true, &r, 1);
    ASSERT_TRUE(WaitUntil([&] { return r.Answers.size() == 1; }));
    EXPECT_EQ(r.Answers[0].Response, "MVOK");
}

TEST(PortOpenError, AnInstrumentInItsBootLoaderIsNamedSo)
{
    SimFolder folder;
    SimLauncher unit;
    // An empty QString from Start means the simulator started.
    ASSERT_EQ(unit.Start(folder.Path(), 1, folder.StateDir(), {}), QString());
    ASSERT_TRUE(unit.PowerCycle(true));
    const QString path = SimLauncher::LinkPathOf(folder.StateDir());
    {
        // Caught by the boot dialogue's first command, as after power-on.
        frmComm raw;
        PortMap map;
        // Port number 1 in OpenRawPort maps to index 0 of the map's Devices.
        map.Devices[0] = path.toStdString();
        raw.SetPortMap(map);
        ASSERT_EQ(raw.OpenRawPort(1, "9600,N,8,1"), "");
        // The outer wait resends "CGPI\r\n" while each inner wait of 100 gives the reply time to
        // arrive. It stops once the unclaimed data is exactly the boot loader's banner.
        ASSERT_TRUE(WaitUntil([&] {
            raw.WriteRaw("CGPI\r\n");
            return WaitUntil([&] { return raw.UnclaimedRxData() == "ABL1 MV BOOT 1.0"; }, 100);
        }));
        // The raw port is closed so that the link below can open the same path.
        raw.ClosePort();
    }
    LinkSim sim({}, "mv31v4_comm.dat", {path});
    const std::string note = BootLoaderText(path.toStdString());
    // A device that answers but runs its boot loader gives MsgNotVerified with the BootLoaderText
    // note, not a failed open.
    EXPECT_EQ(sim.result, std::string(Link::MsgNotVerified) + "  -  " + note);
    EXPECT_EQ(sim.comm.LineNote(), note);
    EXPECT_EQ(note,
              "The instrument on " + path.toStdString() +
                  " answers \"ERR\": its boot loader runs, not its system. Boot it from an application image "
                  "(mvat boot IMAGE.x, or Help > Restore System Files... > Boot System from File) or restore "
                  "its system (mvat restore, or Help > Restore System Files...).");
}

} // namespace
