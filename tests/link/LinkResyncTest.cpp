// One request on the line at a time: a lost delimiter costs only the request
// whose answer lost it, and the connection's waits end with their answers.
#include "LinkSim.h"

#include "LinkConstants.h"
#include "MiscStuff.h"
#include "FrameTrace.h"
#include "clsHAL.h"

#include <QElapsedTimer>
#include <chrono>
#include <gtest/gtest.h>
#include <algorithm>
#include <map>

namespace
{

// Read-write numeric properties of the MV-31 given distinct values on a clean
// instrument, so that every answer tells which request it belongs to.
struct Marks {
    std::vector<std::pair<std::string, std::string>> queries; // "?HNn", its value
};

// Sets distinct values into read-write numeric properties of the MV-31 on a
// clean instrument (they persist in its state folder), so that every answer
// tells which request it belongs to.
Marks MarkProperties(const QString &StateDir)
{
    Marks marks;
    LinkSim clean({}, "mv31v4_comm.dat", {QStringLiteral("sim:1:") + StateDir});
    EXPECT_EQ(clean.result, "");
    clsHAL hal;
    hal.SetCommDevice(&clean.comm);
    EXPECT_EQ(hal.SetDeviceFile(clean.folder.Targets() + "mv31v4_hal.dat"), "");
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
    EXPECT_GE(marks.queries.size(), 4u);
    EXPECT_TRUE(WaitUntil([&] { return r.Answers.size() == marks.queries.size(); }));
    return marks;
}

// What each request of a continuous poll got.
enum class Got { Nothing, Own, OwnGarbled, Timeout, Shifted, Other };

bool OneCharacterApart(const std::string &A, const std::string &B)
{
    if (A.size() != B.size())
        return false;
    int diff = 0;
    for (size_t i = 0; i < A.size(); ++i)
        diff += A[i] != B[i];
    return diff == 1;
}

// Polls the marked properties Count times, always 8 requests queued, and
// records what each request got; every request must be called back once.
std::vector<Got> PollContinuously(LinkSim &Sim, const Marks &M, int Count)
{
    std::map<std::string, size_t> owner;
    for (size_t i = 0; i < M.queries.size(); ++i)
        owner[M.queries[i].second] = i;
    std::vector<Got> got(Count, Got::Nothing);
    std::vector<int> calls(Count, 0);
    struct Poller : InputSocketTarget {
        std::function<void(const std::string &, int32_t, const std::string &)> on;
        void InputSocket(const std::string &R, int32_t IDnum, const std::string &E) override { on(R, IDnum, E); }
    } poller;
    poller.on = [&](const std::string &response, int32_t id, const std::string &error) {
        ++calls[id];
        const std::string &mine = M.queries[static_cast<size_t>(id) % M.queries.size()].second;
        got[id] = !error.empty()              ? Got::Timeout
                  : response == mine           ? Got::Own
                  : OneCharacterApart(response, mine) ? Got::OwnGarbled
                  : owner.count(response)      ? Got::Shifted
                                               : Got::Other;
    };
    int sent = 0;
    EXPECT_TRUE(WaitUntil(
        [&] {
            while (sent < Count && Sim.comm.PendingCount() < 8)
                Sim.comm.SendPacket(M.queries[sent % M.queries.size()].first, true, &poller, sent), ++sent;
            return sent == Count && Sim.comm.PendingCount() == 0;
        },
        120000));
    for (int i = 0; i < Count; ++i)
        EXPECT_EQ(calls[i], 1) << i;
    return got;
}

// After every timeout the next request gets its own answer: nothing late or
// half received is taken for it. Returns the number of timeouts.
int ExpectOwnAnswerAfterEveryTimeout(const std::vector<Got> &got)
{
    int timeouts = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NE(got[i], Got::Shifted) << i;
        if (got[i] != Got::Timeout)
            continue;
        ++timeouts;
        if (i + 1 < got.size())
            EXPECT_TRUE(got[i + 1] == Got::Own || got[i + 1] == Got::OwnGarbled || got[i + 1] == Got::Timeout)
                << "request " << i + 1 << " after the timeout of " << i << " got " << int(got[i + 1]);
    }
    return timeouts;
}

TEST(LinkResync, LostDelimitersUnderContinuousPollingShiftNothing)
{
    SimFolder folder({QStringLiteral("sim:1:$STATE")});
    const Marks marks = MarkProperties(folder.StateDir());
    LinkSim sim({QStringLiteral("--fault"), QStringLiteral("lose=0.03,garble=0.02,seed=5")}, "mv31v4_comm.dat",
                {QStringLiteral("sim:1:") + folder.StateDir()});
    ASSERT_TRUE(sim.comm.ConnectStatus()) << sim.result;
    sim.comm.SetRxPacketTimeout(0.2f);
    const std::vector<Got> got = PollContinuously(sim, marks, 400);
    EXPECT_GT(ExpectOwnAnswerAfterEveryTimeout(got), 0); // the lost delimiters did happen
    EXPECT_EQ(std::count(got.begin(), got.end(), Got::Other), 0);
}

TEST(LinkResync, LateAnswersAfterATimeoutReachNoLaterRequest)
{
    // Every answer 120 ms late against a 50 ms timeout checked every 250 ms:
    // some requests time out and their answers arrive while the link resynchronises.
    SimFolder folder({QStringLiteral("sim:1:$STATE")});
    const Marks marks = MarkProperties(folder.StateDir());
    LinkSim sim({QStringLiteral("--fault"), QStringLiteral("delay=120")}, "mv31v4_comm.dat",
                {QStringLiteral("sim:1:") + folder.StateDir()});
    ASSERT_TRUE(sim.comm.ConnectStatus()) << sim.result;
    sim.comm.SetRxPacketTimeout(0.05f);
    const std::vector<Got> got = PollContinuously(sim, marks, 40);
    EXPECT_GT(ExpectOwnAnswerAfterEveryTimeout(got), 0);
    EXPECT_EQ(std::count(got.begin(), got.end(), Got::Other), 0);
    EXPECT_EQ(std::count(got.begin(), got.end(), Got::OwnGarbled), 0);
    // The late answers did reach the resynchronisation.
    EXPECT_NE(RecentFramesText().find("(late, unclaimed)"), std::string::npos);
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
