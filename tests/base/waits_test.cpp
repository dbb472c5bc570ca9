/*
 * Checks tick arithmetic and the two waits against a replaceable tick source. FakeTicks installs a
 * counter through SetTickSource that adds a fixed step on each reading, starting near the 32-bit
 * wrap, and removes it in its destructor, so a FakeTicks must stay in scope for as long as a wait
 * reads it. Only the last test uses the real clock.
 */
#include "MiscStuff.h"
#include "WaitMsEvents.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A tick counter that starts just below the wrap and advances by Step per call.
class FakeTicks {
public:
    FakeTicks(uint32_t start, uint32_t step) : now_(start), step_(step)
    {
        SetTickSource([this] { return now_ += step_; });
    }
    ~FakeTicks() { SetTickSource(nullptr); }
    uint32_t now() const { return now_; }

private:
    uint32_t now_, step_;
};

TEST(Ticks, ElapsedAcrossTheWrap)
{
    const struct {
        uint32_t start, now, elapsed;
    } cases[] = {{5, 5, 0}, {0xFFFFFFFFu, 0, 1}, {0xFFFFFF00u, 0x10, 0x110}, {0, 0xFFFFFFFFu, 0xFFFFFFFFu}};
    for (const auto &c : cases)
        EXPECT_EQ(TicksSince(c.start, c.now), c.elapsed) << c.start << " " << c.now;
}

TEST(Ticks, WaitAcrossTheWrapLastsTheRequestedTime)
{
    for (uint32_t ms : {0u, 1u, 500u}) {
        FakeTicks ticks(0xFFFFFF00u, 1);
        // The source returns now_ plus the step on its first call, so the wait starts at now() +
        // 1.
        const uint32_t start = ticks.now() + 1; // the wait's first reading
        WaitMs(ms);
        EXPECT_EQ(TicksSince(start, ticks.now()), ms + 1) << ms; // strictly more than ms
    }
}

TEST(Ticks, EventWaitAcrossTheWrapLastsTheRequestedTime)
{
    FakeTicks ticks(0xFFFFFFF0u, 1);
    const uint32_t start = ticks.now() + 1;
    WaitMsEvents(100);
    EXPECT_EQ(TicksSince(start, ticks.now()), 101u);
}

TEST(Ticks, OnlyTheEventWaitRunsTimers)
{
    int argc = 1;
    char name[] = "base_tests";
    char *argv[] = {name, nullptr};
    // Qt timers need a QCoreApplication; WaitMs leaves the zero-delay timer pending, while
    // WaitMsEvents lets it fire.
    QCoreApplication app(argc, argv);
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    {
        FakeTicks ticks(0xFFFFFFF0u, 1);
        WaitMs(50);
    }
    EXPECT_FALSE(fired);
    {
        FakeTicks ticks(0xFFFFFFF0u, 1);
        WaitMsEvents(50);
    }
    EXPECT_TRUE(fired);
}

TEST(Ticks, RealClockMoves)
{
    const uint32_t start = TickCount();
    WaitMs(5);
    EXPECT_GT(TicksSince(start, TickCount()), 5u);
}

} // namespace
