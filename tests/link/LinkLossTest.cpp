// The instrument goes (a pulled cable, a line gone silent) and comes back:
// the link says so at once, ends every pending request once, idles meanwhile
// and reconnects when the instrument answers again.
#include "LinkSim.h"

#include "FrameTrace.h"
#include "LinkConstants.h"
#include "PortChoices.h"
#include "SimLauncher.h"

#include <QFile>
#include <QFileInfo>

#include <QEventLoop>
#include <QTimer>
#include <ctime>
#include <gtest/gtest.h>

namespace
{

// Process time used while the event loop runs (and sleeps when idle) for WallMs.
double CpuMsWhileWaiting(int WallMs)
{
    const std::clock_t start = std::clock();
    QEventLoop loop;
    QTimer::singleShot(WallMs, &loop, &QEventLoop::quit);
    loop.exec();
    return double(std::clock() - start) * 1000.0 / CLOCKS_PER_SEC;
}

struct LinkEvents {
    int Lost = 0;
    int Back = 0;
    void Hook(frmComm &Comm)
    {
        Comm.SetLinkHooks([this] { ++Lost; },
                          [this, &Comm] {
                              ++Back;
                              Comm.InitializeDeviceComm();
                          });
    }
};

TEST(LinkLoss, PulledCableEndsEveryPendingRequestOnceAndIdles)
{
    // Late answers keep the requests pending when the cable goes.
    LinkSim sim({QStringLiteral("--fault"), QStringLiteral("delay=150")});
    ASSERT_EQ(sim.result, "");
    LinkEvents events;
    events.Hook(sim.comm);
    Recorder r;
    for (int i = 0; i < 5; ++i)
        sim.comm.SendPacket("?HS1", true, &r, i);
    ASSERT_EQ(sim.comm.PendingCount(), 5);
    ASSERT_TRUE(sim.comm.SimCable(false));

    ASSERT_TRUE(WaitUntil([&] { return r.Answers.size() == 5 && events.Lost == 1; }));
    EXPECT_FALSE(sim.comm.ConnectStatus());
    EXPECT_TRUE(sim.comm.LookingForInstrument());
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(r.Answers[i].IDnum, i);
        EXPECT_EQ(r.Answers[i].Error, Link::MsgNotConnected);
    }
    // Unplugged, the program idles: no busy loop on the dead port.
    EXPECT_LT(CpuMsWhileWaiting(1000), 250.0);
    EXPECT_EQ(r.Answers.size(), 5u);
    EXPECT_EQ(events.Lost, 1);
    // New requests are refused at once.
    sim.comm.SendPacket("?HS1", true, &r, 9);
    ASSERT_EQ(r.Answers.size(), 6u);
    EXPECT_EQ(r.Answers.back().Error, Link::MsgNotConnected);
}

TEST(LinkLoss, InstrumentBackOnTheSamePathReconnects)
{
    LinkSim sim;
    ASSERT_EQ(sim.result, "");
    LinkEvents events;
    events.Hook(sim.comm);
    const std::string entry = "sim:1:" + sim.folder.StateDir().toStdString();
    ASSERT_TRUE(sim.comm.SimCable(false));
    ASSERT_TRUE(WaitUntil([&] { return events.Lost == 1; }));
    EXPECT_EQ(sim.comm.LineNote(), entry + " was removed while connected (cable or adapter pulled); the link "
                                           "reconnects when it is back.");
    ASSERT_TRUE(sim.comm.SimCable(true));
    ASSERT_TRUE(WaitUntil([&] { return sim.comm.ConnectStatus(); }, 10000));
    EXPECT_EQ(events.Back, 1);
    EXPECT_EQ(sim.comm.PortNote(), "Reconnected: " + entry + " is back");
    EXPECT_EQ(sim.comm.LineNote(), "");
    EXPECT_FALSE(sim.comm.LookingForInstrument());
    EXPECT_EQ(sim.comm.DeviceName(), "MV-31 Sim [4.10]");
    Recorder r;
    sim.comm.SendPacket("?T", true, &r, 1);
    ASSERT_TRUE(WaitUntil([&] { return r.Answers.size() == 1; }));
    EXPECT_EQ(r.Answers[0].Response, "MVOK");
}

// A USB adapter back under another path (the system numbered it anew) is
// found by its serial number. The machine's list of ports is the adapters'
// links that exist, each with the same serial number.
TEST(LinkLoss, AdapterBackUnderAnotherPathIsFoundByItsSerialNumber)
{
    SimFolder folder;
    SimLauncher unit;
    ASSERT_EQ(unit.Start(folder.Path(), 1, folder.StateDir(), {}), QString());
    const QString usb0 = folder.Path() + QStringLiteral("/ttyUSB0");
    const QString usb1 = folder.Path() + QStringLiteral("/ttyUSB1");
    const QString slaveLink = SimLauncher::LinkPathOf(folder.StateDir());
    ASSERT_TRUE(QFile::link(QFileInfo(slaveLink).symLinkTarget(), usb0));

    frmComm comm;
    PortMap map;
    map.Devices[0] = usb0.toStdString();
    comm.SetPortMap(map);
    comm.SetPortLister([&] {
        std::vector<PortChoice> listed;
        for (const QString &path : {usb0, usb1})
            if (QFileInfo::exists(path)) {
                PortChoice c;
                c.Device = path.toStdString();
                c.SerialNumber = "MVSIM1";
                c.VendorId = 0x0403;
                c.ProductId = 0x6001;
                listed.push_back(c);
            }
        return listed;
    });
    comm.SetProgramFolder(folder.Path());
    comm.SetDeviceFile(folder.CommFile("mv31v4_comm.dat"));
    comm.SetCommPort(1);
    ASSERT_EQ(comm.InitializeDeviceComm(), "");
    LinkEvents events;
    events.Hook(comm);

    ASSERT_TRUE(unit.Unplug());
    ASSERT_TRUE(WaitUntil([&] { return events.Lost == 1; }));
    QFile::remove(usb0);
    ASSERT_TRUE(unit.Plug());
    ASSERT_TRUE(QFile::link(QFileInfo(slaveLink).symLinkTarget(), usb1));
    ASSERT_TRUE(WaitUntil([&] { return comm.ConnectStatus(); }, 10000));
    EXPECT_EQ(events.Back, 1);
    EXPECT_EQ(comm.PortDeviceName(), usb1);
    EXPECT_EQ(comm.PortNote(), "Reconnected: the adapter of " + usb0.toStdString() +
                                   " (serial number MVSIM1) is back as " + usb1.toStdString());
    Recorder r;
    comm.SendPacket("?T", true, &r, 1);
    ASSERT_TRUE(WaitUntil([&] { return r.Answers.size() == 1; }));
    EXPECT_EQ(r.Answers[0].Response, "MVOK");
    comm.ClosePort();
}

TEST(LinkLoss, SilentInstrumentIsLostAndFoundAgainAtItsInitialSpeed)
{
    // The instrument restarts at its initial speed while the link runs at
    // 57600: nothing is heard either way, as on a pulled cable whose adapter stays.
    LinkSim sim;
    ASSERT_EQ(sim.result, "");
    sim.comm.SetCommSpeed(3);
    ASSERT_EQ(sim.comm.CommBaud(), "57600");
    sim.comm.SetRxPacketTimeout(0.25f);
    LinkEvents events;
    events.Hook(sim.comm);
    sim.comm.SimCommand("restart");
    Recorder r;
    int sent = 0;
    // Polled like the link window: a request whenever the last one has ended.
    ASSERT_TRUE(WaitUntil(
        [&] {
            if (static_cast<int>(r.Answers.size()) == sent && sim.comm.ConnectStatus())
                sim.comm.SendPacket("?HS1", true, &r, sent++);
            return events.Lost == 1;
        },
        15000));
    EXPECT_GE(sent, Link::LostAfterTimeouts);
    // After each timeout the test command went unanswered too, and the link went on without it.
    EXPECT_NE(RecentFramesText().find(" RESYNC id=0 \"\" (test command unanswered)\r\n"), std::string::npos);
    for (const Answer &a : r.Answers)
        EXPECT_FALSE(a.Error.empty());
    ASSERT_TRUE(WaitUntil([&] { return sim.comm.ConnectStatus(); }, 10000));
    EXPECT_EQ(events.Back, 1);
    EXPECT_EQ(sim.comm.CommBaud(), "9600");
}

TEST(LinkLoss, RequestsWaitingToGoWhenTheConnectionDropsGetNotConnected)
{
    LinkSim sim({QStringLiteral("--fault"), QStringLiteral("delay=100")});
    ASSERT_EQ(sim.result, "");
    Recorder r;
    for (int i = 0; i < 3; ++i)
        sim.comm.SendPacket("?HS1", true, &r, i);
    ASSERT_EQ(sim.comm.WaitingToGo(), 2);
    // As the device controller does after a communication error.
    sim.comm.SetConnectStatus(false);
    ASSERT_TRUE(WaitUntil([&] { return r.Answers.size() == 3; }));
    EXPECT_EQ(r.Answers[0].Error, "");
    EXPECT_EQ(r.Answers[0].Response, "\"MV-31 System [4.10]\"");
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(r.Answers[i].IDnum, i);
        EXPECT_EQ(r.Answers[i].Error, Link::MsgNotConnected);
    }
}

TEST(LinkLoss, WaitUntilWrittenReturnsOnceEveryPacketHasGone)
{
    LinkSim sim({QStringLiteral("--fault"), QStringLiteral("delay=60")});
    ASSERT_EQ(sim.result, "");
    FrameLog log;
    Recorder r;
    for (int i = 0; i < 3; ++i)
        sim.comm.SendPacket("?HS1", true, &r, i);
    sim.comm.SendPacket("PS1F6", false, nullptr, 0);
    ASSERT_EQ(sim.comm.WaitingToGo(), 3);
    EXPECT_TRUE(sim.comm.WaitUntilWritten());
    EXPECT_EQ(sim.comm.WaitingToGo(), 0);
    const std::vector<std::string> sent = log.Sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), "PS1F6");
    // One request on the line at a time: each answer came before the next packet went.
    EXPECT_EQ(r.Answers.size(), 3u);
}

} // namespace
