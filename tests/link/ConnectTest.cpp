// Connecting at start-up: the target tried first, the name test, the version
// choice and the identity, against the simulated instruments.
#include "LinkSim.h"

#include "DeviceConnection.h"
#include "DeviceUi.h"
#include "InitDeviceConnection.h"
#include "clsHAL.h"
#include "clsMain.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace
{

// Keeps one snapshot of every target's DisplayStatus each time the connection code refreshes the
// display. The targets pointer must be set before the first refresh, because it is read without a
// check.
struct Splash : TargetDisplay {
    std::vector<TargetEntry> *targets = nullptr;
    std::vector<std::vector<int>> shown; // display status of every target at each update
    void UpdateTargetData() override
    {
        std::vector<int> now;
        for (const auto &t : *targets)
            now.push_back(t.DisplayStatus);
        shown.push_back(now);
    }
};

// Builds a simulated program folder on the given port and points frmComm at it. It then reads the
// target list from that folder. The members comm, hal and record are declared before main, so they
// are built before main's constructor receives them.
struct Startup {
    explicit Startup(const char *Port = "sim:1:$STATE")
        : folder({QString::fromLatin1(Port)}), main(comm, hal, record)
    {
        comm.SetProgramFolder(folder.Path());
        targets = ReadTargetList(folder.Targets() + "targets.dat");
        splash.targets = &targets;
        main.SetUi(&ui);
    }
    // The starting target goes through record.TargetIndex, so it must be stored before
    // InitDeviceConnection runs. The callback counts how often parameters are read after a
    // connection.
    void Connect(int TargetIndex)
    {
        record.TargetIndex = TargetIndex;
        InitDeviceConnection(main, targets, folder.Targets(), &splash, [this] { ++parameterReads; });
    }
    SimFolder folder;
    frmComm comm;
    clsHAL hal;
    DeviceConnection record;
    UiRecorder ui;
    clsMain main;
    std::vector<TargetEntry> targets;
    Splash splash;
    int parameterReads = 0;
};

TEST(Connect, StoredIndexBeyondTheListTriesTheLastTargetThenFindsTheDevice)
{
    Startup s;
    // The expected display rows below depend on this four-entry list ending with MV-6620.
    ASSERT_EQ(s.targets.size(), 4u);
    ASSERT_EQ(s.targets[3].Name, "MV-6620");
    // Index 7 is past the end of a four-entry list, so the first pass uses the last entry, index
    // 3.
    s.Connect(7);
    EXPECT_EQ(s.record.ErrorText, "");
    EXPECT_TRUE(s.comm.ConnectStatus());
    // Pass 1 on the last target fails the name test, pass 2 takes the first
    // MV-31, and the version choice moves to the one at or below the device's.
    ASSERT_GE(s.splash.shown.size(), 3u);
    // Status 2 marks the target tried in that pass. It is index 3 first, then index 0.
    EXPECT_EQ(s.splash.shown[0], (std::vector<int>{0, 0, 0, 2}));
    EXPECT_EQ(s.splash.shown[1], (std::vector<int>{2, 0, 0, 0}));
    ASSERT_EQ(s.comm.DeviceName(), "MV-31 Sim [4.10]");
    const int expected = 1; // MV-31 4.00, the nearest version at or below 4.10
    EXPECT_EQ(s.record.TargetIndex, expected);
    // The final snapshot shows the chosen target, index 1, as Connected.
    EXPECT_EQ(s.splash.shown.back()[expected], TargetEntry::Connected);
    EXPECT_EQ(s.record.HalFile, s.folder.Targets() + s.targets[expected].HalFile);
    EXPECT_EQ(s.record.SerialNumber, "SN000001");
    // Parameters are read exactly once after a successful connection.
    EXPECT_EQ(s.parameterReads, 1);
    EXPECT_EQ(StartupStatusText(s.record, s.comm), "Connected to:  " + s.comm.DeviceName());
}

TEST(Connect, UnrecognizedDeviceKeepsTheLinkButReportsIt)
{
    Startup s;
    // Only one target is left, so no other entry can pass the name test.
    s.targets.resize(1);
    s.targets[0].Name = "MV-9999";
    // These are the real MV-31 comm and HAL files, so the link comes up while the name MV-9999
    // does not match.
    s.targets[0].CommFile = "mv31v4_comm.dat";
    s.targets[0].HalFile = "mv31v4_hal.dat";
    s.Connect(0);
    EXPECT_EQ(s.record.ErrorText, "Unrecognized device:  " + s.comm.DeviceName());
    EXPECT_TRUE(s.comm.ConnectStatus());
    EXPECT_EQ(s.targets[0].DisplayStatus, TargetEntry::NotConnected);
    // When the device is unrecognized, no parameters are read.
    EXPECT_EQ(s.parameterReads, 0);
    EXPECT_EQ(StartupStatusText(s.record, s.comm),
              s.record.ErrorText + "  -  Connected to:  " + s.comm.DeviceName());
}

TEST(Connect, NoInstrumentLeavesEveryTargetNotConnected)
{
    // A device path with no instrument behind it.
    Startup s("/dev/mvat-none");
    s.Connect(0);
    EXPECT_FALSE(s.comm.ConnectStatus());
    EXPECT_NE(s.record.ErrorText, "");
    for (const auto &t : s.targets)
        EXPECT_EQ(t.DisplayStatus, TargetEntry::NotConnected);
    EXPECT_EQ(StartupStatusText(s.record, s.comm),
              s.record.ErrorText + "  -  NOT connected to any target device.");
}

} // namespace
