// Connecting the first time on lines whose answers come late, a silent line,
// and an identity request that times out: mvsim of the test's own on a
// pseudo-terminal, reached through its device path as port 1.
#include "DeviceConnection.h"
#include "InitDeviceConnection.h"
#include "LinkConstants.h"
#include "LinkTestSupport.h"
#include "SimProcess.h"
#include "TargetList.h"
#include "clsHAL.h"
#include "clsMain.h"
#include "frmComm.h"

#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace
{

// An MV-31 started with Args, port 1 of a program folder, and the device objects.
struct LateLine {
    explicit LateLine(const std::vector<std::string> &Args)
    {
        EnsureApp();
        std::vector<std::string> all{"--type", "1"};
        all.insert(all.end(), Args.begin(), Args.end());
        started = sim.Start(all, error);
        folder = std::make_unique<SimFolder>(QStringList{QString::fromStdString(sim.LinkPath())});
        comm.SetProgramFolder(folder->Path());
        targets = ReadTargetList(folder->Targets() + "targets.dat");
        record.Port = 1;
        record.NomSpeed = 4;
        record.TargetIndex = 1;
    }
    // The installed data file with a shorter response timeout, so a test of timeouts is quick.
    void ResponseTimeout(const char *Seconds)
    {
        const std::string file = folder->CommFile("mv31v4_comm.dat");
        const std::string copy = folder->EditedCopy("mv31v4_comm.dat", {{"Packet", "RxTimeOut", Seconds}});
        QFile::remove(QString::fromStdString(file));
        QFile::rename(QString::fromStdString(copy), QString::fromStdString(file));
    }
    void Connect() { InitDeviceConnection(main, targets, folder->Targets(), nullptr); }

    SimProcess sim;
    std::string error;
    bool started = false;
    std::unique_ptr<SimFolder> folder;
    frmComm comm;
    clsHAL hal;
    DeviceConnection record;
    clsMain main{comm, hal, record};
    std::vector<TargetEntry> targets;
};

struct Delay {
    int Ms;
};
void PrintTo(const Delay &D, std::ostream *Out) { *Out << D.Ms << " ms"; }

class LateAnswers : public testing::TestWithParam<Delay>
{
};

TEST_P(LateAnswers, ConnectFirstTimeWithEveryIdentityText)
{
    LateLine line({"--fault", "delay=" + std::to_string(GetParam().Ms)});
    ASSERT_TRUE(line.started) << line.error;
    FrameLog log;
    line.Connect();
    ASSERT_TRUE(line.comm.ConnectStatus()) << line.record.ErrorText;
    EXPECT_EQ(line.record.ErrorText, "");
    EXPECT_EQ(line.comm.DeviceName(), "MV-31 Sim [4.10]");
    EXPECT_EQ(line.record.TargetIndex, 1);
    EXPECT_EQ(line.comm.CommSpeed(), 4);
    const DeviceConnection &r = line.record;
    EXPECT_EQ(r.Name, "MV-31 Sim");
    EXPECT_EQ(r.SerialNumber, "SN000001");
    EXPECT_EQ(r.VersionInfo, "MV-31 Sim, hardware B, software 4.10");
    EXPECT_EQ(r.SoftwareVersion, "MV-31 System [4.10]");
    EXPECT_EQ(r.HalVersion, "HAL [3.1]");
    EXPECT_EQ(r.FfsVersion, "FFS [2.0]");
    EXPECT_EQ(r.VtpVersion, "VTP [4.0]");
    EXPECT_EQ(r.CalDate, "14 Oct 2026");
    EXPECT_EQ(r.UnitId, "MV31-SN000001");
    // The first time: no exchange asked again, no request timed out.
    EXPECT_TRUE(log.Of("CHECK").empty());
    EXPECT_TRUE(log.Of("TIMEOUT").empty());
}

INSTANTIATE_TEST_SUITE_P(Delays, LateAnswers, testing::Values(Delay{0}, Delay{100}, Delay{250}, Delay{500}),
                         [](const testing::TestParamInfo<Delay> &info) {
                             return "Delay" + std::to_string(info.param.Ms) + "ms";
                         });

// No answer at all: the verification ends after its three tries of the response
// timeout (2 s in the installed data file), within the stated 7 s.
TEST(SilentLine, FailsWithItsMessageWithinTheBound)
{
    LateLine line({"--fault", "drop=1"});
    ASSERT_TRUE(line.started) << line.error;
    FrameLog log;
    QElapsedTimer clock;
    clock.start();
    line.Connect();
    const qint64 ms = clock.elapsed();
    EXPECT_FALSE(line.comm.ConnectStatus());
    EXPECT_EQ(line.record.ErrorText, "Unable to verify device connection.");
    EXPECT_EQ(log.Sent(), (std::vector<std::string>{"?T", "?T", "?T"}));
    EXPECT_LT(ms, 7000);
}

// The file system version is never answered: it shows as a timeout, the texts
// read before it as read, and the connection fails with the link's message.
TEST(IdentityTimeout, ShowsAsATimeoutNotAsAValue)
{
    LateLine line({});
    ASSERT_TRUE(line.started) << line.error;
    line.ResponseTimeout("0.5");
    line.sim.Command("mute ?HS3");
    ASSERT_GT(line.sim.IdleLineBaud(), 0); // the command has been taken
    line.Connect();
    const DeviceConnection &r = line.record;
    EXPECT_EQ(r.FfsVersion, "(timeout)");
    EXPECT_EQ(r.SoftwareVersion, "MV-31 System [4.10]");
    EXPECT_EQ(r.HalVersion, "HAL [3.1]");
    EXPECT_EQ(r.ErrorText, "Timeout in waiting for receive data from device.");
    EXPECT_FALSE(line.comm.ConnectStatus());
    for (const std::string *t : {&r.Name, &r.SerialNumber, &r.VersionInfo, &r.VtpVersion, &r.CalDate, &r.UnitId})
        EXPECT_NE(*t, "(unknown)");
}

} // namespace
