// One request on the line at a time: a lost delimiter costs only the request
// whose answer lost it, and the connection's waits end with their answers.
#include "LinkSim.h"

#include "LinkConstants.h"
#include "MiscStuff.h"
#include "clsHAL.h"

#include <QElapsedTimer>
#include <chrono>
#include <gtest/gtest.h>
#include <map>

namespace
{

// Read-write numeric properties of the MV-31 given distinct values on a clean
// instrument, so that every answer tells which request it belongs to.
struct Marks {
    std::vector<std::pair<std::string, std::string>> queries; // "?HNn", its value
};

TEST(LinkResync, LostDelimitersUnderContinuousPollingShiftNothing)
{
    // The marks persist in the state folder; the instrument then restarts with faults.
    SimFolder folder({QStringLiteral("sim:1:$STATE")});
    Marks marks;
    {
        LinkSim clean({}, "mv31v4_comm.dat", {QStringLiteral("sim:1:") + folder.StateDir()});
        ASSERT_EQ(clean.result, "");
        clsHAL hal;
        hal.SetCommDevice(&clean.comm);
        ASSERT_EQ(hal.SetDeviceFile(clean.folder.Targets() + "mv31v4_hal.dat"), "");
        Recorder r;
        for (int i = 1; i <= hal.NumHops() && marks.queries.size() < 6; ++i) {
            int type = 0, access = 0;
            bool system = false;
            float lo = 0, hi = 0;
            const std::string name = hal.GetHOPname(i);
            if (!hal.GetHOPinfo(name, type, system, access, lo, hi) || type != 0 || access != 0 || system ||
                hi < 100 || lo > 0 || name.find(".FSK") != std::string::npos || name.rfind("TIMER.", 0) == 0) // driven by the instrument
                continue;
            const int value = 11 * (1 + static_cast<int>(marks.queries.size()));
            hal.HOPset(name, value, &r, 0);
            marks.queries.push_back({"?HN" + std::to_string(i), std::to_string(value)});
        }
        ASSERT_GE(marks.queries.size(), 4u);
        ASSERT_TRUE(WaitUntil([&] { return r.Answers.size() == marks.queries.size(); }));
    }
    LinkSim sim({QStringLiteral("--fault"), QStringLiteral("lose=0.03,garble=0.02,seed=5")}, "mv31v4_comm.dat",
                {QStringLiteral("sim:1:") + folder.StateDir()});
    if (!sim.comm.ConnectStatus()) // a fault may hit the test command itself
        sim.result = sim.comm.InitializeDeviceComm();
    ASSERT_TRUE(sim.comm.ConnectStatus()) << sim.result;
    sim.comm.SetRxPacketTimeout(0.2f);

    std::map<std::string, size_t> owner;
    for (size_t i = 0; i < marks.queries.size(); ++i)
        owner[marks.queries[i].second] = i;
    constexpr int Count = 400;
    std::vector<int> calls(Count, 0);
    int own = 0, timeouts = 0, garbled = 0, shifted = 0;
    struct Poller : InputSocketTarget {
        std::function<void(const std::string &, int32_t, const std::string &)> on;
        void InputSocket(const std::string &R, int32_t IDnum, const std::string &E) override { on(R, IDnum, E); }
    } poller;
    poller.on = [&](const std::string &response, int32_t id, const std::string &error) {
        ++calls[id];
        const size_t mine = static_cast<size_t>(id) % marks.queries.size();
        if (!error.empty())
            ++timeouts;
        else if (response == marks.queries[mine].second)
            ++own;
        else if (owner.count(response))
            ++shifted;
        else
            ++garbled;
    };
    // Continuous polling: requests always queued, the queue never runs dry.
    int sent = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
            while (sent < Count && sim.comm.PendingCount() < 8)
                sim.comm.SendPacket(marks.queries[sent % marks.queries.size()].first, true, &poller, sent), ++sent;
            return sent == Count && sim.comm.PendingCount() == 0;
        },
        120000));
    for (int i = 0; i < Count; ++i)
        EXPECT_EQ(calls[i], 1) << i;
    EXPECT_EQ(shifted, 0);
    EXPECT_GT(timeouts, 0); // the lost delimiters did happen
    EXPECT_GT(own, Count * 8 / 10) << timeouts << " timeouts, " << garbled << " garbled";
}

// A tick counter that runs Factor times slower than the clock: a wait that
// lasts its full time shows up Factor times longer.
struct SlowTicks {
    explicit SlowTicks(uint32_t Factor)
    {
        SetTickSource([Factor] {
            using namespace std::chrono;
            return static_cast<uint32_t>(
                duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() / Factor);
        });
    }
    ~SlowTicks() { SetTickSource(nullptr); }
};

TEST(LinkConnectWaits, AnswersSplitAcrossManyReadsEndTheirWaitsEarly)
{
    // At 9600 baud the throttled line brings "MVOK" and the name a character at a time.
    constexpr uint32_t Factor = 10;
    SlowTicks slow(Factor);
    QElapsedTimer clock;
    clock.start();
    LinkSim sim({QStringLiteral("--throttle")});
    const qint64 elapsed = clock.elapsed();
    ASSERT_EQ(sim.result, "");
    EXPECT_EQ(sim.comm.DeviceName(), "MV-31 Sim [4.10]");
    // The break and the quiet after it keep their 2 x 100 ms; one answer wait
    // that ran its full 200 ms would add as much again.
    EXPECT_GE(elapsed, qint64(2 * Link::BreakMs * Factor));
    EXPECT_LT(elapsed, qint64((2 * Link::BreakMs + Link::AnswerWaitMs) * Factor));
}

TEST(LinkConnectWaits, SlowInstrumentStillConnects)
{
    // Every answer 100 ms late: half the longest wait, far beyond a pause between characters.
    LinkSim sim({QStringLiteral("--fault"), QStringLiteral("delay=100")});
    EXPECT_EQ(sim.result, "");
    EXPECT_TRUE(sim.comm.ConnectStatus());
    EXPECT_EQ(sim.comm.DeviceName(), "MV-31 Sim [4.10]");
}

TEST(LinkConnectWaits, SilentInstrumentTakesTheFullWaits)
{
    QElapsedTimer clock;
    clock.start();
    LinkSim sim({QStringLiteral("--fault"), QStringLiteral("drop=1")});
    const qint64 elapsed = clock.elapsed();
    EXPECT_EQ(sim.result, Link::MsgNotVerified);
    EXPECT_FALSE(sim.comm.ConnectStatus());
    // The break, the quiet after it and the full wait for the test command's answer.
    EXPECT_GE(elapsed, qint64(2 * Link::BreakMs + Link::AnswerWaitMs));
}

} // namespace
