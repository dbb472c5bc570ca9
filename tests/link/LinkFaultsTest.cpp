// A bad line: lost answers during the initialisation, a speed change with an
// answer still on its way, implausible readings, and a trace that keeps the incident.
#include "LinkSim.h"

#include "DeviceConnection.h"
#include "FrameTrace.h"
#include "INIdata.h"
#include "LinkConstants.h"
#include "clsHAL.h"
#include "clsMain.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace
{

// ---- the trace --------------------------------------------------------------

qint64 g_ms = 0;

// The fake clock adds 10 ms per reading, so 70000 frames span 700 s. The trace keeps the frames
// within 600 s of the newest. The last frame (id 69999) reads base + 700000, so frames from base +
// 100000 onwards stay: ids 9999 to 69999, which is 60001 frames.
TEST(FrameTraceKeeping, KeepsEveryFrameOfTheLastTenMinutes)
{
    ClearRecentFrames();
    g_ms = 1700000000000;
    // g_ms is a namespace-scope variable, so the capture-less lambda can advance it; the lambda
    // can be stored as the trace clock.
    SetFrameClock([] { return g_ms += 10; }); // a frame every 10 ms, for 11 minutes and more
    for (int i = 0; i < 70000; ++i)
        TraceFrame("TX", "?HN12", i);
    // Drops the fake clock before the checks, so nothing traced later advances g_ms.
    SetFrameClock(nullptr);
    // The last frame and the 60 000 before it lie within ten minutes of it.
    EXPECT_EQ(RecentFrameCount(), 60001u);
    const std::string text = RecentFramesText();
    EXPECT_EQ(text.find(" id=9998 "), std::string::npos);
    // Id 9999 at offset 23 means the oldest kept frame is the first entry of the text, with only
    // its time stamp before it.
    EXPECT_EQ(text.find(" TX id=9999 \"?HN12\"\r\n"), 23u) << text.substr(0, 80);
    ClearRecentFrames();
}

// Refusals arrive interleaved for two requests, yet each request keeps a single entry with a
// count. A different frame in between ends the run, so the trace holds LOST, two counted refusals,
// TX and one fresh refusal: 5 entries.
TEST(FrameTraceKeeping, RepeatedRefusalsAreOneEntryWithTheirCount)
{
    ClearRecentFrames();
    g_ms = 1700000000000; // 2023-11-14 22:13:20 UTC
    SetFrameClock([] { return g_ms += 13; });
    TraceFrame("LOST", "/dev/ttyUSB0", 0, "(port removed)");
    // LOST is clock reading 1, so the refusals take readings 2 to 151. The last id 7 refusal is
    // reading 150 and the last id 8 refusal is reading 151, which gives the "until" times below.
    for (int i = 0; i < 75; ++i) {
        TraceFrame("REFUSED", "?HN12", 7, Link::MsgNotConnected);
        TraceFrame("REFUSED", "?HN13", 8, Link::MsgNotConnected);
    }
    TraceFrame("TX", "?T", 0, "(looking for the instrument)");
    TraceFrame("REFUSED", "?HN12", 7, Link::MsgNotConnected);
    SetFrameClock(nullptr);
    ASSERT_EQ(RecentFrameCount(), 5u);
    const std::string text = RecentFramesText();
    // The clock's n-th reading.
    auto at = [](int n) {
        // Formatted in local time, as the trace's own time stamps must be for the strings to
        // match.
        return QDateTime::fromMSecsSinceEpoch(1700000000000 + 13 * n)
            .toString(QStringLiteral("hh:mm:ss.zzz"))
            .toStdString();
    };
    const std::string refused = "Unable to send data, no device connection established.";
    EXPECT_NE(text.find(" REFUSED id=7 \"?HN12\" " + refused + " (75 times until " + at(150) + ")\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(" REFUSED id=8 \"?HN13\" " + refused + " (75 times until " + at(151) + ")\r\n"),
              std::string::npos)
        << text;
    // After another frame a refusal starts a new entry.
    EXPECT_NE(text.rfind(" REFUSED id=7 \"?HN12\" Unable to send data, no device connection established.\r\n"),
              std::string::npos);
    ClearRecentFrames();
}

// Constructing LinkSim runs the connection, so its ?T test command and both answers are already
// traced. All three must carry id 0 and the exchange label, and none may show up as unclaimed or
// unanswered.
TEST(FrameTraceKeeping, TheConnectionExchangeIsLabelledAsSuch)
{
    ClearRecentFrames();
    LinkSim sim;
    ASSERT_EQ(sim.result, "");
    const std::string text = RecentFramesText();
    EXPECT_NE(text.find(" TX id=0 \"?T\" (exchange)\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" RX id=0 \"MVOK\" (exchange)\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" RX id=0 \"\"MV-31 Sim [4.10]\"\" (exchange)\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("(unclaimed)"), std::string::npos) << text;
    EXPECT_EQ(text.find("(no response)"), std::string::npos) << text;
}

// ---- the port searched ----------------------------------------------------------

TEST(PortSearch, AnotherPortFoundIsSaid)
{
    // Ports 1 to 3 name paths that cannot open, so a search starting at port 3 fails there and
    // reaches the simulated instrument on port 4.
    SimFolder folder({QStringLiteral("/dev/mvat-no-such-port1"), QStringLiteral("/dev/mvat-no-such-port2"),
                      QStringLiteral("/dev/mvat-no-such-port3"), QStringLiteral("sim:1:$STATE")});
    frmComm comm;
    comm.SetProgramFolder(folder.Path());
    comm.SetDeviceFile(folder.CommFile("mv31v4_comm.dat"));
    comm.SetCommPort(3);
    // Asked for port 3, the link connects on port 4, remembers it and notes the move.
    EXPECT_EQ(comm.InitializeDeviceComm(), "");
    EXPECT_EQ(comm.CommPort(), 4);
    EXPECT_EQ(comm.PortNote(), "No instrument on port 3; connected on port 4");
    // Connected where asked: nothing to say.
    EXPECT_EQ(comm.InitializeDeviceComm(), "");
    EXPECT_EQ(comm.PortNote(), "");
}

// ---- the initialisation on a lossy line ----------------------------------------------

class LossyInit : public ::testing::TestWithParam<int>
{
};

// With drop=0.2 the link loses answers during the whole initialisation. A single lost answer must
// be asked again, and the device record must still fill every field.
TEST_P(LossyInit, OneLostAnswerIsAskedAgainNotTheWholeConnectionGivenUp)
{
    // One answer in five dropped: a full initialisation has some twenty exchanges.
    SimFolder folder({QStringLiteral("sim:1:$STATE")});
    frmComm comm;
    comm.SetProgramFolder(folder.Path());
    // The seed fixes which answers the simulator drops, so each parameter replays the same losses.
    comm.SetSimArguments({QStringLiteral("--fault"), QStringLiteral("drop=0.2,seed=%1").arg(GetParam())});
    clsHAL hal;
    DeviceConnection record;
    record.Port = 1;
    record.NomSpeed = 4;
    // A quarter-second timeout instead of two seconds keeps the run short.
    record.CommFile = folder.EditedCopy("mv31v4_comm.dat", {{"Packet", "RxTimeOut", "0.25"}});
    record.HalFile = folder.CommFile("mv31v4_hal.dat");
    clsMain main(comm, hal, record);
    UiRecorder ui;
    main.SetUi(&ui);
    // Device information is read only after the communications have initialised without error.
    main.Init_DeviceCommunications();
    ASSERT_EQ(record.ErrorText, "");
    main.Init_GetDeviceInfo(0);
    EXPECT_EQ(record.ErrorText, "");
    EXPECT_TRUE(comm.ConnectStatus());
    EXPECT_EQ(comm.CommBaud(), "115200");
    // The streamed front() is evaluated only when the expectation fails, that is, when Boxes is
    // not empty.
    EXPECT_TRUE(ui.Boxes.empty()) << ui.Boxes.front().Text;
    EXPECT_EQ(record.Name, "MV-31 Sim");
    EXPECT_EQ(record.SerialNumber, "SN000001");
    EXPECT_EQ(record.CalDate, "14 Oct 2026");
    EXPECT_EQ(record.SoftwareVersion, "MV-31 System [4.10]");
    EXPECT_EQ(record.UnitId, "MV31-SN000001");
    // Any field still holding UnknownText would mean a lost answer was never asked again.
    for (const std::string *t : {&record.VersionInfo, &record.HalVersion, &record.FfsVersion, &record.VtpVersion})
        EXPECT_NE(*t, UnknownText);
    comm.ClosePort();
}

// (Seed 1 loses one identity answer three times in a row: beyond what is asked again.)
INSTANTIATE_TEST_SUITE_P(Seeds, LossyInit, ::testing::Values(2, 3, 4, 5, 6));

// ---- the speed change ------------------------------------------------------------

TEST(SpeedChange, WaitsForTheAnswerOnItsWayAndChecksOnAQuietLine)
{
    // delay=100 keeps the answer to ?HS1 on its way while SetCommSpeed runs. The speed change must
    // let that answer arrive before it switches the line.
    LinkSim sim({QStringLiteral("--fault"), QStringLiteral("delay=100")});
    ASSERT_EQ(sim.result, "");
    Recorder r;
    sim.comm.SendPacket("?HS1", true, &r, 1);
    sim.comm.SetCommSpeed(4);
    EXPECT_TRUE(sim.comm.ConnectStatus());
    EXPECT_EQ(sim.comm.CommBaud(), "115200");
    // An empty note means the instrument answered at the new speed.
    EXPECT_EQ(sim.comm.SpeedNote(), "");
    ASSERT_EQ(r.Answers.size(), 1u);
    EXPECT_EQ(r.Answers[0].Response, "\"MV-31 System [4.10]\"");
    EXPECT_EQ(r.Answers[0].Error, "");
}

TEST(SpeedChange, AnInstrumentThatDidNotSwitchIsFoundAtTheOldSpeedAndSaidSo)
{
    SimFolder folder({QStringLiteral("sim:1:$STATE")});
    frmComm comm;
    comm.SetProgramFolder(folder.Path());
    comm.SetDeviceFile(folder.EditedCopy("mv31v4_comm.dat", {{"CommSpeed", "Speed4", "SPDX"}}));
    comm.SetCommPort(1);
    ASSERT_EQ(comm.InitializeDeviceComm(), "");
    // Created after the initialisation, so only the speed change's frames are recorded.
    FrameLog log;
    comm.SetCommSpeed(4);
    EXPECT_TRUE(comm.ConnectStatus());
    EXPECT_EQ(comm.CommBaud(), "9600");
    EXPECT_EQ(comm.CommSpeed(), 0);
    EXPECT_EQ(comm.SpeedNote(), "The instrument did not answer at 115200 Baud; the line stays at 9600 Baud.");
    // Checked twice at the new speed, once at the old one.
    EXPECT_EQ(log.Sent(), (std::vector<std::string>{"SPDX", "?T", "?T", "?T"}));
    comm.ClosePort();
}

// ---- implausible readings -------------------------------------------------------

TEST(Readings, AnAnswerThatCannotBeTheReadingIsAnError)
{
    // An empty expected reason means the answer is accepted. Text entries need a quote at both
    // ends. Numeric entries reject quotes, empty answers and malformed numbers. The ranged entry
    // accepts both bounds, 0 and 2.5.
    HopEntry text{"SYSTEM", "SOFTID", true, 1, false, 0, 0};
    HopEntry free{"MEASURE", "LEVEL", false, 1, false, 0, 0};
    HopEntry ranged{"TONEA", "LEVEL", false, 0, false, 0, 2.5f};
    struct Row {
        const HopEntry *Entry;
        const char *Answer;
        const char *Why;
    } rows[] = {
        {&text, "\"MV-31 System [4.10]\"", ""},
        {&text, "\"\"", ""},
        {&text, "MV-31 System", "MV-31 System (not a text)"},
        {&text, "\"MV-31", "\"MV-31 (not a text)"},
        {&free, "0.25", ""},
        {&free, "-48", ""},
        {&free, "1.29", ""}, // no range: any number may be the reading
        {&free, "0.2X5", "0.2X5 (not a number)"},
        {&free, "1.2.5", "1.2.5 (not a number)"},
        {&free, "", " (not a number)"},
        {&free, "\"0.25\"", "\"0.25\" (not a number)"},
        {&ranged, "0", ""},
        {&ranged, "2.5", ""},
        {&ranged, "1.29", ""},
        {&ranged, "9.5", "9.5 (outside 0 to 2.5)"},
        {&ranged, "-0.1", "-0.1 (outside 0 to 2.5)"},
    };
    // Streaming the answer names the failing row.
    for (const Row &row : rows)
        EXPECT_EQ(ImplausibleReading(*row.Entry, row.Answer), row.Why) << row.Answer;
}

TEST(Readings, AReadingOutsideTheTablesRangeReachesTheRequesterAsAnErrorAndIsCounted)
{
    LinkSim sim;
    ASSERT_EQ(sim.result, "");
    // The table says TELINT.LINEIMP lies in 5..10; the instrument holds 0.
    std::string table;
    ASSERT_TRUE(ReadWholeFile(sim.folder.CommFile("mv31v4_hal.dat"), table));
    // The table line is changed from its limits 0 and 4 to 5 and 10, so the instrument's stored 0
    // falls outside.
    const std::string line = "20,TELINT,LINEIMP,FLOATING,READWRITE,NO,0,4";
    ASSERT_NE(table.find(line), std::string::npos);
    table.replace(table.find(line), line.size(), "20,TELINT,LINEIMP,FLOATING,READWRITE,NO,5,10");
    const std::string edited = sim.folder.CommFile("ranged_hal.dat");
    WriteFileReplacing(edited, table);
    clsHAL hal;
    hal.SetCommDevice(&sim.comm);
    ASSERT_EQ(hal.SetDeviceFile(edited), "");
    int healthCalls = 0;
    // Only the third hook is set; it counts each change of the line health.
    sim.comm.SetLinkHooks({}, {}, [&] { ++healthCalls; });
    Recorder r;
    // Two requests are sent, and only the first is out of range, so the second shows the link goes
    // on normally.
    hal.HOPget("TELINT.LINEIMP", &r, 5);
    hal.HOPget("TELINT.REVERSE", &r, 6);
    ASSERT_TRUE(WaitUntil([&] { return r.Answers.size() == 2; }));
    EXPECT_EQ(r.Answers[0].Error, "Implausible reading from device: 0 (outside 5 to 10)");
    EXPECT_EQ(r.Answers[0].Response, "");
    EXPECT_EQ(r.Answers[1].Error, "");
    EXPECT_EQ(r.Answers[1].Response, "0");
    // The bad reading is counted apart from timeouts, reported once to the hook, and the
    // connection stays up.
    EXPECT_EQ(sim.comm.LineHealth().ReadingErrors, 1);
    EXPECT_EQ(sim.comm.LineHealth().Timeouts, 0);
    EXPECT_EQ(healthCalls, 1);
    EXPECT_TRUE(sim.comm.ConnectStatus());
}

} // namespace
