// The boot loader dialogue against the simulated instrument.
#include "BootProgress.h"
#include "FrameTrace.h"
#include "MaintenanceSim.h"
#include "SimLauncher.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace
{
// Rebuilds the dialogue's rows from the progress callbacks: AddRow appends a row, SelectRow picks
// the row that later AppendToRow text extends, and transfer figures are kept in arrival order.
// OnSelect lets a test act at the moment a row is selected.
struct Rows : BootProgress {
    std::vector<std::string> List;
    int Selected = -1;
    std::vector<int> Percents;
    std::function<void(int)> OnSelect;
    void StatusUpdate(int StatusID, const std::string &StatusData) override
    {
        switch (StatusID) {
        case SelectRow:
            // std::stoi throws on text that is not a number, which fails the test.
            Selected = std::stoi(StatusData);
            if (OnSelect)
                OnSelect(Selected);
            break;
        case AddRow:
            List.push_back(StatusData);
            break;
        case AppendToRow:
            // With no row selected, Selected is -1, which cast to size_t is out of range, so at
            // throws instead of writing.
            List.at(static_cast<size_t>(Selected)) += StatusData;
            break;
        case TransferPercent:
            Percents.push_back(std::stoi(StatusData));
            break;
        }
    }
};

std::string Image(const MaintenanceSim &sim) { return sim.SystemFolder() + "M31_V420.x"; }
} // namespace

TEST(BootFromFile, BootsTheSimulatedInstrumentAtEverySpeedAndItConnectsAfterwards)
{
    MaintenanceSim sim;
    ASSERT_TRUE(sim.Connect());
    // Each case pairs a speed index with the command the boot loader must receive and the baud
    // rate the line must end at, e.g. speed 2 expects CCB2 and 38400.
    struct Case {
        int speed;
        const char *command, *baud;
    } cases[] = {{4, "CCB4", "115200"},
                 {0, "CCB0", "9600"},
                 {1, "CCB1", "19200"},
                 {2, "CCB2", "38400"},
                 {3, "CCB3", "57600"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.baud);
        Rows rows;
        // Clearing the frame log makes the search below see only this boot's frames.
        ClearRecentFrames();
        ASSERT_TRUE(sim.main.BootFromFile(Image(sim), 1, c.speed, &rows)) << sim.main.BootFailure();
        EXPECT_EQ(sim.main.BootFailure(), "");
        // The boot loader was told the speed and the line followed it.
        EXPECT_NE(RecentFramesText().find(" TX id=0 \"" + std::string(c.command) + "<0D><0A>\""),
                  std::string::npos)
            << RecentFramesText().substr(0, 2000);
        EXPECT_EQ(sim.comm.CommBaud(), c.baud);
        // The transfer row keeps its first text, 0 %; later figures reach the caller only through
        // TransferPercent.
        const std::vector<std::string> expected{
            "Setup Comm Port:  \t\tOK",          "Turn on the unit:  \t\tOK",
            "Establish Communications:  \tOK",   "Change Baud Rate:  \tOK",
            "Verify Baud Rate:  \t\tOK",         "Setup For Program Transfer:  \tOK",
            "File Transfer:  \t\t0 %",           "Execute Program:\t\tOK"};
        EXPECT_EQ(rows.List, expected);
        ASSERT_FALSE(rows.Percents.empty());
        EXPECT_EQ(rows.Percents.back(), 100);
        EXPECT_TRUE(std::is_sorted(rows.Percents.begin(), rows.Percents.end()));
        // After a boot the connection is not restored, yet a normal connect then succeeds without
        // any message box.
        EXPECT_FALSE(sim.comm.ConnectStatus()); // left to the caller
        EXPECT_TRUE(sim.Connect());
        EXPECT_TRUE(sim.ui.Boxes.empty());
    }
}

// The refused ports and speeds lie just outside those the other tests use: ports 0 and 5, speeds
// -1 and 5.
TEST(BootFromFile, RefusedInputIsReportedBeforeThePortIsTouched)
{
    MaintenanceSim sim;
    struct Case {
        std::string file;
        int port, speed;
        const char *message;
    } cases[] = {{"", 1, 0, "Invalid file name.  Operation aborted."},
                 {sim.SystemFolder() + "NoSuch.x", 1, 0, "Invalid file name.  Operation aborted."},
                 {Image(sim), 0, 0, "No Communications port selected.  Operation aborted."},
                 {Image(sim), 5, 0, "No Communications port selected.  Operation aborted."},
                 {Image(sim), 1, 5, "No Communications speed selected.  Operation aborted."},
                 {Image(sim), 1, -1, "No Communications speed selected.  Operation aborted."}};
    for (const Case &c : cases) {
        Rows rows;
        // Boxes are cleared per case so each case must raise exactly one.
        sim.ui.Boxes.clear();
        EXPECT_FALSE(sim.main.BootFromFile(c.file, c.port, c.speed, &rows));
        ASSERT_EQ(sim.ui.Boxes.size(), 1u);
        EXPECT_EQ(sim.ui.Boxes[0].Title, "Error");
        EXPECT_EQ(sim.ui.Boxes[0].Text, c.message);
        EXPECT_TRUE(rows.List.empty());
    }
    EXPECT_EQ(sim.comm.PortDeviceName(), ""); // no port was opened
}

TEST(BootFromFile, ABadImageLineIsReportedWithItsNumberAndTheBootLoaderStaysReachable)
{
    MaintenanceSim sim;
    std::string text = ReadText(Image(sim));
    // line 3: one data digit changed, so the checksum no longer fits
    size_t at = 0;
    for (int i = 0; i < 2; ++i)
        at = text.find('\n', at) + 1;
    // A '0' becomes '1' and any other character becomes '0', so the line always changes.
    text[at + 20] = text[at + 20] == '0' ? '1' : '0';
    const std::string bad = sim.SystemFolder() + "Bad.x";
    WriteText(bad, text);
    Rows rows;
    EXPECT_FALSE(sim.main.BootFromFile(bad, 1, 2, &rows));
    ASSERT_EQ(sim.ui.Boxes.size(), 1u);
    // This failure's title is lowercase, unlike the refusals above.
    EXPECT_EQ(sim.ui.Boxes[0].Title, "error");
    EXPECT_EQ(sim.ui.Boxes[0].Text.rfind("Error in File Transfer", 0), 0u);
    EXPECT_NE(sim.ui.Boxes[0].Text.find("Line 3 "), std::string::npos) << sim.ui.Boxes[0].Text;
    EXPECT_EQ(rows.List.size(), 7u); // ended in the transfer
    // the boot can start again at once and succeed
    sim.ui.Boxes.clear();
    // A null progress receiver is accepted.
    EXPECT_TRUE(sim.main.BootFromFile(Image(sim), 1, 2, nullptr)) << sim.main.BootFailure();
    EXPECT_TRUE(sim.Connect());
}

TEST(BootFromFile, CancelWhileWaitingForTheAnnouncement)
{
    // An instrument on a plain port (not one the program starts) is never
    // switched for the user: the boot waits for the power until cancelled.
    MaintenanceSim sim;
    SimLauncher own;
    // Start returns an empty string on success.
    ASSERT_EQ(own.Start(QString::fromStdString(sim.Folder()), 1, QString::fromStdString(sim.Folder() + "/own"), {}),
              "");
    sim.comm.ClosePort();
    // The simulator's own port is closed and the settings file points port 2, the one the boot
    // below uses, at the second instrument.
    WriteText(sim.Folder() + "/MvAt.ini", "[PORTS]\r\nPort2=" + own.SlavePath().toStdString() + "\r\n");
    Rows rows;
    // Once the boot waits for the announcement, it is cancelled at the tenth
    // tick of a timer its wait keeps running.
    QTimer ticks;
    // An interval of 0 fires on each pass of the event loop that the boot's wait runs.
    ticks.setInterval(0);
    int count = 0;
    std::vector<std::string> atCancel;
    // Reaching ten ticks shows the boot keeps processing events while it waits; the rows are
    // copied just before the cancel to compare with the final list.
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        if (++count < 10)
            return;
        ticks.stop();
        atCancel = rows.List;
        sim.main.BootFromFileCancel();
    });
    // Row 1 is the power row, selected when the wait begins.
    rows.OnSelect = [&](int row) {
        if (row == 1)
            ticks.start();
    };
    EXPECT_FALSE(sim.main.BootFromFile(Image(sim), 2, 0, &rows));
    EXPECT_EQ(count, 10);
    EXPECT_EQ(atCancel, (std::vector<std::string>{"Setup Comm Port:  \t\tOK", "Turn on the unit:  "}));
    EXPECT_EQ(sim.main.BootFailure(), "Operation Cancelled");
    ASSERT_EQ(sim.ui.Boxes.size(), 1u);
    EXPECT_EQ(sim.ui.Boxes[0].Title, "Operation Interrupted");
    // The same two rows after the cancel show it added no row and appended no OK.
    EXPECT_EQ(rows.List, (std::vector<std::string>{"Setup Comm Port:  \t\tOK", "Turn on the unit:  "}));
    EXPECT_FALSE(sim.main.BootRunning());
}

TEST(BootFromFile, SimulatedPowerSwitchIsAcknowledgedAndAnnouncesTheBootLoader)
{
    MaintenanceSim sim;
    ASSERT_TRUE(sim.Connect());
    ASSERT_EQ(sim.comm.OpenRawPort(1, "9600,N,8,1"), "");
    ASSERT_TRUE(sim.comm.OnSimulatedPort());
    for (int i = 0; i < 2; ++i) {
        sim.comm.WriteRaw("?T\r"); // an answer on its way when the power goes off is lost
        ASSERT_TRUE(sim.comm.PowerCycleSimulated(true));
        EXPECT_EQ(sim.comm.UnclaimedRxData(), "");
        // Received data is processed on each poll until something unclaimed appears; the same text
        // is expected on both rounds, so the cycle repeats.
        EXPECT_TRUE(WaitUntil([&] {
            sim.comm.ProcessReceived();
            return !sim.comm.UnclaimedRxData().empty();
        }));
        EXPECT_EQ(sim.comm.UnclaimedRxData(), "ABL1");
    }
    EXPECT_FALSE(sim.comm.ConnectStatus());
}
