// The device controller against the simulated instruments: identity, program
// commands, loading into RAM, running, and the one communication error box.
#include "LinkSim.h"

#include "DeviceConnection.h"
#include "LeadingNumber.h"
#include "LinkConstants.h"
#include "MiscStuff.h"
#include "clsHAL.h"
#include "clsMain.h"

#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

// The device objects around one simulated instrument, connected as start-up does.
struct Device {
    // Port reaches the folder as its only port entry, and SimArgs go to comm, which passes them to
    // the simulated instrument.
    explicit Device(const char *Port = "sim:1:$STATE", const char *CommFile = "mv31v4_comm.dat",
                    const char *HalFile = "mv31v4_hal.dat", const QStringList &SimArgs = {})
        : folder({QString::fromLatin1(Port)}), main(comm, hal, record)
    {
        comm.SetProgramFolder(folder.Path());
        comm.SetSimArguments(SimArgs);
        record.Port = 1;
        record.NomSpeed = 4;
        record.CommFile = folder.CommFile(CommFile);
        // Targets() is joined straight to HalFile, with no separator added.
        record.HalFile = folder.Targets() + HalFile;
        main.SetUi(&ui);
        // Connects last, after the record holds port, speed and file paths, and after comm knows
        // the program folder and simulator arguments.
        main.Init_DeviceCommunications();
    }
    SimFolder folder;
    frmComm comm;
    clsHAL hal;
    DeviceConnection record;
    UiRecorder ui;
    // main keeps references to comm, hal and record. Members are built in declaration order, so
    // those three exist before main is constructed.
    clsMain main;
};

class MainShared : public ::testing::Test
{
  protected:
    // Every test in this suite shares one Device, connected once and with its identity read for
    // type code 0. Tests that start programs end with Program_Control(6, 0, 0), which the
    // ProgramCommands table shows puts PX0 on the line.
    static void SetUpTestSuite()
    {
        dev_ = new Device();
        dev_->main.Init_GetDeviceInfo(0);
    }
    static void TearDownTestSuite()
    {
        delete dev_;
        dev_ = nullptr;
    }
    void SetUp() override
    {
        ASSERT_EQ(dev_->record.ErrorText, "");
        ASSERT_TRUE(dev_->comm.ConnectStatus());
        // A fresh recorder is assigned in place, so the pointer main got from SetUi stays valid
        // while the boxes, status and enabling lists start empty.
        dev_->ui = UiRecorder();
        log.Clear();
    }
    void Settle()
    {
        // Waits up to 10000 ms for comm to have no pending packets. The result is ignored, so a
        // timeout alone fails nothing.
        WaitUntil([] { return dev_->comm.PendingCount() == 0; }, 10000);
    }
    std::string WriteProgram(const std::string &text)
    {
        // Each call overwrites the same prog.obc in the program folder, so only the most recently
        // written program exists.
        const std::string path = dev_->folder.Path().toStdString() + "/prog.obc";
        QFile f(QString::fromStdString(path));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text.data(), qint64(text.size()));
        return path;
    }
    static Device *dev_;
    FrameLog log;
};
Device *MainShared::dev_ = nullptr;

TEST_F(MainShared, ReadsTheIdentityByParameterTexts)
{
    const DeviceConnection &r = dev_->record;
    EXPECT_TRUE(r.Connected);
    EXPECT_EQ(dev_->comm.CommBaud(), "115200");
    EXPECT_EQ(r.Name.rfind("MV-31", 0), 0u) << r.Name;
    EXPECT_EQ(r.SerialNumber, "SN000001");
    for (const std::string *t : {&r.VersionInfo, &r.SoftwareVersion, &r.HalVersion, &r.FfsVersion,
                                 &r.VtpVersion, &r.CalDate, &r.UnitId}) {
        EXPECT_NE(*t, UnknownText);
        EXPECT_NE(*t, "???");
        EXPECT_EQ(t->find('"'), std::string::npos) << *t;
    }
    EXPECT_TRUE(dev_->hal.SystemAccess);
}

TEST_F(MainShared, ProgramCommands)
{
    // The table pins down the accepted ranges. Action 1 takes VTP 1 to 4 (PS1M, PS4M) and rejects
    // 0 and 5. Action 2 needs a file from 1 to 65535 and a nonzero VTP. Actions 3 to 6 send PH,
    // PT, PR and PX. Actions 7 and 0 send nothing.
    struct Row {
        int action, vtp;
        int64_t file;
        const char *frame; // "" when nothing is sent
    } rows[] = {
        {1, 1, 0, "PS1M"}, {1, 4, 0, "PS4M"},  {1, 0, 0, ""},
        {1, 5, 0, ""},     {2, 1, 2, "PS1F2"}, {2, 3, 65535, "PS3F65535"},
        {2, 1, 0, ""},     {2, 1, 65536, ""},  {2, 0, 5, ""},
        {3, 2, 0, "PH2"},  {4, 3, 0, "PT3"},   {5, 4, 0, "PR4"},
        {6, 0, 0, "PX0"},  {6, -1, 0, ""},     {7, 1, 0, ""},
        {0, 1, 0, ""},
    };
    for (const Row &r : rows) {
        log.Clear();
        dev_->main.Program_Control(r.action, r.vtp, r.file);
        Settle(); // frames are traced as they go on the line
        const auto sent = log.Sent();
        // Only the last frame sent is compared, so a refused row expects "". For example, {2, 1,
        // 65536} puts nothing on the cleared log, and sent is empty.
        EXPECT_EQ(sent.empty() ? std::string() : sent.back(), r.frame)
            << r.action << "," << r.vtp << "," << r.file;
    }
    Settle();
    EXPECT_TRUE(dev_->ui.Boxes.empty());
    dev_->main.Program_Control(6, 0, 0);
    Settle();
}

TEST_F(MainShared, LoadsProgramsUpTo16380BytesIn100CharacterPieces)
{
    std::string text;
    // Fills the text with 16378 letters repeating A to Z. With the CR LF added below, the file is
    // 16380 bytes, the size the test name gives as the limit.
    for (int i = 0; text.size() < 16378; ++i)
        text += static_cast<char>('A' + i % 26);
    // Position 150 lies in the second 100-character piece (100 to 199), where the quote is
    // doubled, as the check on sent[3] shows.
    text[150] = '"';
    ASSERT_TRUE(dev_->main.Program_MemoryLoad(WriteProgram(text + "\r\n")));
    Settle();
    const auto sent = log.Sent();
    // After PX0 and PC come 164 pieces, because 16378 / 100 rounds up to 164. The line end is not
    // sent.
    ASSERT_EQ(sent.size(), 2u + 164u);
    EXPECT_EQ(sent[0], "PX0");
    EXPECT_EQ(sent[1], "PC");
    std::string joined;
    for (size_t i = 2; i < sent.size(); ++i) {
        ASSERT_EQ(sent[i].substr(0, 3), "PL\"");
        // Unquoting everything after PL undoes the doubling, so joining the pieces gives back
        // exactly the letters.
        joined += UnquoteText(sent[i].substr(2));
    }
    EXPECT_EQ(joined, text);
    EXPECT_EQ(sent[3], "PL\"" + text.substr(100, 50) + "\"\"" + text.substr(151, 49) + "\"");
    Settle();
    EXPECT_TRUE(dev_->ui.Boxes.empty());

    log.Clear();
    // One byte more (16381 with the line end) is refused. The box is already shown when the call
    // returns, and no PL piece goes out.
    EXPECT_FALSE(dev_->main.Program_MemoryLoad(WriteProgram(text + "X\r\n")));
    ASSERT_EQ(dev_->ui.Boxes.size(), 1u);
    EXPECT_EQ(dev_->ui.Boxes[0].Title, "Error in Loading Program");
    EXPECT_EQ(dev_->ui.Boxes[0].Text.rfind("Program is too big.", 0), 0u);
    for (const std::string &frame : log.Sent())
        EXPECT_NE(frame.substr(0, 2), "PL");
    Settle();
}

TEST_F(MainShared, LoadPiecesWithTheLastOneEmptyOrShort)
{
    // Each row lists the pieces expected after PX0 and PC. A body that is an exact multiple of 100
    // ends with an empty piece. Only a trailing CR LF or LF is dropped.
    struct Row {
        std::string file;
        std::vector<std::string> pieces;
    } rows[] = {
        {std::string(200, 'a') + "\r\n", {std::string(100, 'a'), std::string(100, 'a'), ""}},
        {"abc\n", {"abc"}}, // a lone LF is a line end too
        {"abc", {"abc"}},   // no line end: nothing is cut off
        {"\r\n", {""}},
    };
    for (const Row &r : rows) {
        log.Clear();
        ASSERT_TRUE(dev_->main.Program_MemoryLoad(WriteProgram(r.file)));
        Settle();
        auto sent = log.Sent();
        ASSERT_EQ(sent.size(), 2 + r.pieces.size());
        for (size_t i = 0; i < r.pieces.size(); ++i)
            EXPECT_EQ(sent[i + 2], "PL" + QuoteText(r.pieces[i]));
    }
    Settle();
    // A path that cannot be opened fails with a box titled "Error". It is the only box, because
    // the loads above showed none.
    EXPECT_FALSE(dev_->main.Program_MemoryLoad("/no/such/folder/p.obc"));
    ASSERT_EQ(dev_->ui.Boxes.size(), 1u);
    EXPECT_EQ(dev_->ui.Boxes[0].Title, "Error");
    EXPECT_EQ(dev_->ui.Boxes[0].Text.rfind("Error in loading program to target device:\n\n", 0), 0u);
}

TEST_F(MainShared, RunFromMemoryResetsStartsTheLauncherAndTheChosenVtp)
{
    // A jump to itself: a VTP running it stays running.
    ASSERT_TRUE(dev_->main.Program_MemoryLoad(WriteProgram("JUIN00000\r\n")));
    Settle();
    struct Row {
        RunSettings settings;
        std::vector<std::string> begins, ends;
    } rows[] = {
        {{false, false, 3, 0}, {"PS3M"}, {"PS3M"}},
        {{false, true, 7, 0}, {"PS1F6", "PS1M"}, {"PS1F6", "PS1M"}},
        {{false, true, 2, 1}, {"PS2M"}, {"PS2M"}}, // launcher only for type code 0
        {{true, false, 4, 0}, {"PX0", "PS1F2", "?VN103"}, {"?VN103", "PS4M"}},
    };
    // begins is matched against the first frames sent and ends, reversed, against the last ones.
    // Frames in between, such as queries, are left unchecked.
    for (const Row &r : rows) {
        log.Clear();
        dev_->main.Program_MemoryRun(r.settings);
        Settle();
        const auto sent = log.Sent();
        ASSERT_GE(sent.size(), r.begins.size());
        EXPECT_TRUE(std::equal(r.begins.begin(), r.begins.end(), sent.begin()));
        EXPECT_TRUE(std::equal(r.ends.rbegin(), r.ends.rend(), sent.rbegin()));
        Settle();
    }
    EXPECT_TRUE(dev_->ui.Boxes.empty());
    std::string state;
    // The last row ended with PS4M, and the self-jumping program keeps VTP 4 running, so the query
    // answers 1.
    ASSERT_TRUE(dev_->main.SyncQuery("?VN403", state));
    EXPECT_EQ(state, "1"); // VTP 4 runs
    dev_->main.Program_Control(6, 0, 0);
    Settle();
}

TEST_F(MainShared, SecondSynchronousQueryFromACallbackFailsAtOnce)
{
    Recorder r;
    bool nestedOk = true;
    std::string nested;
    r.OnAnswer = [&](const Answer &) { nestedOk = dev_->main.SyncQuery("?VN103", nested); };
    std::string outer;
    // The outer query waits; a poll answered meanwhile tries a query of its own.
    dev_->comm.SendPacket("?HS1", true, &r, 1);
    ASSERT_TRUE(dev_->main.SyncQuery("?VN103", outer));
    ASSERT_TRUE(WaitUntil([&] { return !r.Answers.empty(); }));
    // nestedOk starts true, so this passes only if the callback ran and its nested query failed.
    EXPECT_FALSE(nestedOk);
}

TEST(MainErrors, BurstOfFailuresShowsOneBoxAndDisconnects)
{
    Device dev;
    ASSERT_TRUE(dev.comm.ConnectStatus());
    // With the short reply timeout and the instrument silent after the reboot, all three PX
    // commands time out. The test expects one box in total, not one per command.
    dev.comm.SetRxPacketTimeout(0.1f);
    dev.main.DeviceReboot(); // silent while it restarts
    for (int vtp = 1; vtp <= 3; ++vtp)
        dev.main.Program_Control(6, vtp, 0);
    ASSERT_TRUE(WaitUntil([&] { return dev.comm.PendingCount() == 0; }));
    ASSERT_EQ(dev.ui.Boxes.size(), 1u);
    EXPECT_EQ(dev.ui.Boxes[0].Title, "Communication Error");
    EXPECT_EQ(dev.ui.Boxes[0].Text, Link::MsgTimeout);
    EXPECT_FALSE(dev.comm.ConnectStatus());
    ASSERT_FALSE(dev.ui.Enabling.empty());
    EXPECT_FALSE(dev.ui.Enabling.back());
    ASSERT_GE(dev.ui.Status.size(), 2u);
    // Once the connection drops, the status texts are reported in this order.
    EXPECT_EQ(dev.ui.Status[0], (std::pair<int, std::string>{10001, "NOT connected to any target devices."}));
    EXPECT_EQ(dev.ui.Status[1], (std::pair<int, std::string>{10002, "Ready"}));
}

TEST(MainIdentity, RepliesAreUnquotedIntoTheirTexts)
{
    EnsureApp();
    frmComm comm;
    clsHAL hal;
    DeviceConnection record;
    UiRecorder ui;
    clsMain main(comm, hal, record);
    main.SetUi(&ui);
    // No instrument is involved. Replies go straight into main.InputSocket under their request
    // ids, and the connect status is set by hand so the failure rows can be seen to clear it.
    comm.SetConnectStatus(true);
    const struct {
        int32_t id;
        const char *response, *error;
        // A pointer to member picks the DeviceConnection field each row checks.
        std::string DeviceConnection::*field;
        const char *text;
    } rows[] = {
        {100, "\"MV-31 \"\"A\"\"\"", "", &DeviceConnection::Name, "MV-31 \"A\""},
        {101, "\"\"", "", &DeviceConnection::SerialNumber, "???"},
        {103, "MV-31 System [4.10]", "", &DeviceConnection::SoftwareVersion, "MV-31 System [4.10]"},
        {109, "\"MV31-7\"", "", &DeviceConnection::UnitId, "MV31-7"},
        // A failed identity request shows as such, never as a value, and ends the connection.
        {108, "", Link::MsgTimeout, &DeviceConnection::CalDate, "(timeout)"},
        {102, "", Link::MsgNotConnected, &DeviceConnection::VersionInfo,
         "(not read: Unable to send data, no device connection established.)"},
    };
    for (const auto &row : rows) {
        main.InputSocket(row.response, row.id, row.error);
        EXPECT_EQ(record.*row.field, row.text) << row.id;
    }
    // Id 104 is never answered, so VtpVersion keeps UnknownText.
    EXPECT_EQ(record.VtpVersion, UnknownText);
    // Two rows carry errors, yet only one box is shown.
    ASSERT_EQ(ui.Boxes.size(), 1u);
    EXPECT_EQ(ui.Boxes[0].Title, "Communication Error");
    EXPECT_FALSE(comm.ConnectStatus());
}

TEST(MainIdentity, TypeCode1ReadsTheUnitParameterFile)
{
    // Uses the second simulated port with other comm and hal files. The simulator is given a
    // serial number, which reading type code 1 must bring back.
    Device dev("sim:2:$STATE", "mv4410_comm.dat", "mv4410_hal.dat",
               {QStringLiteral("--serial"), QStringLiteral("KX-77")});
    ASSERT_EQ(dev.record.ErrorText, "");
    dev.main.Init_GetDeviceInfo(1);
    EXPECT_EQ(dev.record.ErrorText, "");
    EXPECT_EQ(dev.record.Name.rfind("MV-4410", 0), 0u) << dev.record.Name;
    EXPECT_EQ(dev.record.SerialNumber, "KX-77");
    EXPECT_NE(dev.record.CalDate, UnknownText);
    EXPECT_NE(dev.record.SoftwareVersion, UnknownText);
}

} // namespace

namespace
{

// A 16 KB load whose cable is pulled after its first pieces fails (never a
// success), without a box per piece; the link comes back by itself.
TEST(MainUnplug, LoadCutByAPulledCableFailsAndTheLinkComesBack)
{
    Device dev;
    dev.main.Init_GetDeviceInfo(0);
    ASSERT_TRUE(dev.comm.ConnectStatus());
    int back = 0;
    // The second hook runs when the link comes back. It repeats the start-up connect and identity
    // read, and counts its runs in back.
    dev.comm.SetLinkHooks({}, [&] {
        dev.main.Init_DeviceCommunications();
        dev.main.Init_GetDeviceInfo(0);
        ++back;
    });
    std::string text;
    for (int i = 0; text.size() < 16378; ++i)
        text += static_cast<char>('A' + i % 26);
    const std::string path = dev.folder.Path().toStdString() + "/big.obc";
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write((text + "\r\n").c_str());
    f.close();

    FrameLog log;
    auto piecesSent = [&] {
        int n = 0;
        for (const std::string &frame : log.Sent())
            n += frame.rfind("PL", 0) == 0;
        return n;
    };
    bool pulled = false;
    QTimer pull;
    // A zero-interval timer fires on each pass of the event loop. It pulls the cable once, after
    // at least 20 PL pieces have been traced, so the cut lands inside the 164-piece load.
    QObject::connect(&pull, &QTimer::timeout, [&] {
        if (!pulled && piecesSent() >= 20) {
            pulled = true;
            EXPECT_TRUE(dev.comm.SimCable(false));
        }
    });
    pull.start(0);
    // Returns true once the pieces are queued. AwaitCommandAnswers then processes events until
    // their answers or errors have come back.
    ASSERT_TRUE(dev.main.Program_MemoryLoad(path)); // sent, not yet answered
    dev.main.AwaitCommandAnswers();
    pull.stop();
    ASSERT_TRUE(pulled);
    // The commands lost to the pulled cable report not-connected, not a timeout.
    EXPECT_EQ(dev.main.CommandsLost(), Link::MsgNotConnected);
    EXPECT_LT(piecesSent(), 164);
    EXPECT_FALSE(dev.comm.ConnectStatus());
    EXPECT_EQ(dev.comm.LineNote(), "sim:1:" + dev.folder.StateDir().toStdString() +
                                       " was removed while connected (cable or adapter pulled); the link "
                                       "reconnects when it is back.");

    ASSERT_TRUE(dev.comm.SimCable(true));
    // Plugging the cable back in must run the reconnect hook exactly once and restore the
    // connection within 10000 ms.
    ASSERT_TRUE(WaitUntil([&] { return back == 1 && dev.comm.ConnectStatus(); }, 10000));
    EXPECT_EQ(dev.comm.PortNote(), "Reconnected: sim:1:" + dev.folder.StateDir().toStdString() + " is back");
    EXPECT_EQ(dev.comm.LineNote(), "");
    // The pieces' errors, delivered by now, showed no box.
    EXPECT_TRUE(dev.ui.Boxes.empty());
    // The identity read again by the hook gave a real software version.
    EXPECT_EQ(dev.record.SoftwareVersion.rfind("(unknown)", 0), std::string::npos);
    // Whole this time.
    log.Clear();
    ASSERT_TRUE(dev.main.Program_MemoryLoad(path));
    // After reconnecting, a full load loses nothing and sends all 164 pieces.
    EXPECT_EQ(dev.main.AwaitCommandAnswers(), "");
    EXPECT_EQ(dev.main.CommandsLost(), "");
    EXPECT_EQ(piecesSent(), 164);
}

} // namespace
