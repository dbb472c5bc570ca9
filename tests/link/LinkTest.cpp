// The serial packet link against the simulated instrument over a pseudo-terminal.
#include "LinkSim.h"

#include "INIdata.h"
#include "LinkConstants.h"
#include "MiscStuff.h"

#include <QElapsedTimer>
#include <chrono>
#include <gtest/gtest.h>

namespace
{

class LinkShared : public ::testing::Test
{
  protected:
    static void SetUpTestSuite() { sim_ = new LinkSim(); }
    static void TearDownTestSuite()
    {
        delete sim_;
        sim_ = nullptr;
    }
    void SetUp() override
    {
        if (!sim_->comm.ConnectStatus()) // a failed test leaves the link down for itself only
            sim_->result = sim_->comm.InitializeDeviceComm();
        ASSERT_EQ(sim_->result, "");
        ASSERT_TRUE(sim_->comm.ConnectStatus());
        WaitUntil([] { return sim_->comm.PendingCount() == 0; });
    }
    frmComm &Comm() { return sim_->comm; }
    static LinkSim *sim_;
};
LinkSim *LinkShared::sim_ = nullptr;

TEST_F(LinkShared, ConnectsAndNamesTheInstrument)
{
    EXPECT_EQ(Comm().CommPort(), 1);
    EXPECT_EQ(Comm().DeviceName().rfind("MV-31", 0), 0u) << Comm().DeviceName();
    EXPECT_EQ(Comm().DeviceName().find('"'), std::string::npos);
    EXPECT_EQ(Comm().MaxTxLength(), 512);
    EXPECT_FLOAT_EQ(Comm().RxPacketTimeout(), 2.0f);
    EXPECT_EQ(GPPS("Initialize", "PortNum", "", Comm().DeviceFile()), "1");
}

TEST_F(LinkShared, AnswersReachTheirRequestersInOrder)
{
    Recorder a, b;
    UiRecorder ui;
    Comm().SetCommFlagObject(&ui);
    const struct {
        Recorder *who;
        const char *request;
        int32_t id;
    } sends[] = {{&a, "?HS1", 11}, {&b, "?HN15", -7}, {&a, "?HS2", 12}, {&b, "?HS1", 2147483647}};
    for (const auto &s : sends)
        Comm().SendPacket(s.request, true, s.who, s.id);
    ASSERT_TRUE(WaitUntil([&] { return a.Answers.size() + b.Answers.size() == 4; }));
    Comm().SetCommFlagObject(nullptr);
    ASSERT_EQ(a.Answers.size(), 2u);
    EXPECT_EQ(a.Answers[0].IDnum, 11);
    EXPECT_EQ(a.Answers[1].IDnum, 12);
    EXPECT_EQ(b.Answers[0].IDnum, -7);
    EXPECT_EQ(b.Answers[1].IDnum, 2147483647);
    for (const auto *r : {&a, &b})
        for (const Answer &x : r->Answers)
            EXPECT_EQ(x.Error, "");
    EXPECT_EQ(a.Answers[0].Response.front(), '"');           // a text property
    EXPECT_NE(b.Answers[0].Response.front(), '"');           // a number
    EXPECT_EQ(a.Answers[0].Response, b.Answers[1].Response); // the same property twice
    EXPECT_EQ(ui.Activity[1], 4);
    EXPECT_EQ(ui.Activity[2], 4);
}

TEST_F(LinkShared, PacketsWithNobodyWaitingAreKeptAsUnclaimed)
{
    Comm().SetUnclaimedRxData("");
    Comm().SendPacket("?HS1", false, nullptr, 0);
    ASSERT_TRUE(WaitUntil([&] { return !Comm().UnclaimedRxData().empty(); }));
    const std::string first = Comm().UnclaimedRxData();
    Comm().SendPacket("?HN15", false, nullptr, 0);
    ASSERT_TRUE(WaitUntil([&] { return Comm().UnclaimedRxData() != first; }));
    EXPECT_NE(Comm().UnclaimedRxData().front(), '"');
}

TEST_F(LinkShared, LengthLimitCountsTheDelimiter)
{
    Recorder r;
    const std::string fits(Comm().MaxTxLength() - 1, 'X');
    Comm().SendPacket(fits, true, &r, 1);
    Comm().SendPacket(fits + "X", true, &r, 2);
    ASSERT_FALSE(r.Answers.empty()); // the refusal comes before SendPacket returns
    EXPECT_EQ(r.Answers[0].IDnum, 2);
    EXPECT_EQ(r.Answers[0].Error, Link::MsgTooLong);
    ASSERT_TRUE(WaitUntil([&] { return r.Answers.size() == 2; }));
    EXPECT_EQ(r.Answers[1].IDnum, 1);
    EXPECT_EQ(r.Answers[1].Error, ""); // the instrument answered it (even if only to refuse it)
}

TEST_F(LinkShared, FullQueueRefusesOnlyRequestsThatWaitForAnswers)
{
    Recorder r;
    for (int i = 0; i < Link::MaxPending; ++i)
        Comm().SendPacket("?HN15", true, &r, i);
    EXPECT_EQ(Comm().PendingCount(), Link::MaxPending);
    EXPECT_TRUE(r.Answers.empty());
    Comm().SendPacket("?HN15", true, &r, 999);
    ASSERT_EQ(r.Answers.size(), 1u);
    EXPECT_EQ(r.Answers[0].Error, Link::MsgFifoFull);
    Comm().SetUnclaimedRxData("");
    Comm().SendPacket("?HS1", false, nullptr, 0); // goes out all the same
    ASSERT_TRUE(WaitUntil([&] { return r.Answers.size() == 1u + Link::MaxPending; }));
    for (int i = 0; i < Link::MaxPending; ++i) {
        EXPECT_EQ(r.Answers[i + 1].IDnum, i);
        EXPECT_EQ(r.Answers[i + 1].Error, "");
    }
    ASSERT_TRUE(WaitUntil([&] { return !Comm().UnclaimedRxData().empty(); }));
    EXPECT_EQ(Comm().UnclaimedRxData().front(), '"');
}

TEST_F(LinkShared, RequesterMayWaitInsideItsCallback)
{
    Recorder outer, inner;
    bool innerSeen = false;
    outer.OnAnswer = [&](const Answer &) {
        Comm().SendPacket("?HN15", true, &inner, 2);
        innerSeen = WaitUntil([&] { return !inner.Answers.empty(); }, 3000);
    };
    Comm().SendPacket("?HS1", true, &outer, 1);
    Comm().SendPacket("?HS2", true, &outer, 3);
    // The second inner request waits its turn behind the first.
    ASSERT_TRUE(WaitUntil([&] { return outer.Answers.size() == 2 && inner.Answers.size() == 2; }));
    EXPECT_TRUE(innerSeen);
    // Answers come back in the order of sending: 1, then 3, whose callback is nested in 1's.
    EXPECT_EQ(outer.Answers[0].IDnum, 1);
    EXPECT_EQ(outer.Answers[1].IDnum, 3);
    EXPECT_EQ(outer.Answers[1].Error, "");
    EXPECT_EQ(inner.Answers.size(), 2u);
    for (const Answer &x : inner.Answers)
        EXPECT_EQ(x.Error, "");
}

TEST_F(LinkShared, RequesterMayWaitInsideItsTimeoutCallback)
{
    Recorder outer, inner;
    bool innerSeen = false;
    outer.OnAnswer = [&](const Answer &) {
        Comm().SendPacket("SPD0", true, &inner, 2); // the instrument answers nothing
        innerSeen = WaitUntil([&] { return !inner.Answers.empty(); }, 3000);
    };
    const float timeout = Comm().RxPacketTimeout();
    Comm().SetRxPacketTimeout(0.3f);
    Comm().SendPacket("SPD0", true, &outer, 1);
    const bool outerSeen = WaitUntil([&] { return !outer.Answers.empty(); });
    Comm().SetRxPacketTimeout(timeout);
    ASSERT_TRUE(outerSeen);
    EXPECT_EQ(outer.Answers[0].Error, Link::MsgTimeout);
    EXPECT_TRUE(innerSeen);
    ASSERT_EQ(inner.Answers.size(), 1u);
    EXPECT_EQ(inner.Answers[0].Error, Link::MsgTimeout);
}

TEST_F(LinkShared, RequesterGoneBeforeItsAnswerIsNotCalled)
{
    Recorder after;
    {
        Recorder gone;
        Comm().SendPacket("?HS1", true, &gone, 1);
    }
    Comm().SendPacket("?HN15", true, &after, 2);
    ASSERT_TRUE(WaitUntil([&] { return !after.Answers.empty(); }));
    EXPECT_EQ(after.Answers[0].IDnum, 2);
    EXPECT_NE(after.Answers[0].Response.front(), '"');
}

TEST_F(LinkShared, SpeedChange)
{
    Comm().SetCommSpeed(Comm().CommMaxSpeed() + 1); // out of range: nothing
    EXPECT_EQ(Comm().CommSpeed(), 0);
    Comm().SetCommSpeed(4);
    EXPECT_TRUE(Comm().ConnectStatus());
    EXPECT_EQ(Comm().CommSpeed(), 4);
    EXPECT_EQ(Comm().CommBaud(), "115200");
    Recorder r;
    Comm().SendPacket("?HS1", true, &r, 5);
    ASSERT_TRUE(WaitUntil([&] { return !r.Answers.empty(); }));
    EXPECT_EQ(r.Answers[0].Error, "");
    Comm().SetCommSpeed(0);
    EXPECT_EQ(Comm().CommBaud(), "9600");
}

TEST_F(LinkShared, RefusesEverythingWhenNotConnected)
{
    Recorder r;
    Comm().SetConnectStatus(false);
    Comm().SendPacket("?HS1", true, &r, 3);
    Comm().SetConnectStatus(true);
    ASSERT_EQ(r.Answers.size(), 1u);
    EXPECT_EQ(r.Answers[0].Error, Link::MsgNotConnected);
    EXPECT_EQ(Comm().PendingCount(), 0);
}

TEST(LinkProperties, WritesOutsideTheirRangeAreCorrectedOrIgnored)
{
    EnsureApp();
    frmComm comm;
    const struct {
        int written, read;
    } ports[] = {{0, 1}, {5, 1}, {-3, 1}, {4, 4}, {2, 2}};
    for (const auto &p : ports) {
        comm.SetCommPort(p.written);
        EXPECT_EQ(comm.CommPort(), p.read) << p.written;
    }
    comm.SetRxPacketTimeout(1.5f);
    for (float ignored : {0.0f, -1.0f})
        comm.SetRxPacketTimeout(ignored);
    EXPECT_FLOAT_EQ(comm.RxPacketTimeout(), 1.5f);
}

// ---- timeouts ---------------------------------------------------------------

// A request whose answer takes about a second on a throttled 9600 baud line.
std::string SlowQuery()
{
    std::string q = "?HS1";
    for (int i = 0; i < 100; ++i)
        q += ":?HS1";
    return q;
}

TEST(LinkTimeout, LateAnswerIsDroppedNotGivenToTheNextRequest)
{
    LinkSim sim({QStringLiteral("--throttle")});
    ASSERT_EQ(sim.result, "");
    Recorder first, second;
    sim.comm.SetRxPacketTimeout(0.05f);
    sim.comm.SendPacket(SlowQuery(), true, &first, 1); // long text answer, late
    sim.comm.SetRxPacketTimeout(5.0f);
    sim.comm.SendPacket("?HN15", true, &second, 2); // short numeric answer
    ASSERT_TRUE(WaitUntil([&] { return !second.Answers.empty(); }, 10000));
    ASSERT_EQ(first.Answers.size(), 1u);
    EXPECT_EQ(first.Answers[0].Error, Link::MsgTimeout);
    EXPECT_EQ(first.Answers[0].Response, "");
    EXPECT_EQ(second.Answers[0].Error, "");
    EXPECT_LT(second.Answers[0].Response.size(), 20u); // its own
    EXPECT_NE(second.Answers[0].Response.front(), '"');
    EXPECT_GT(sim.comm.UnclaimedRxData().size(), 100u); // the rest of the late answer, claimed by nobody
}

TEST(LinkTimeout, TickWrapDoesNotTimeOutEarly)
{
    LinkSim sim({QStringLiteral("--throttle")});
    ASSERT_EQ(sim.result, "");
    uint32_t fake = 0xFFFFFFCDu;
    SetTickSource([&] { return fake; });
    Recorder r;
    sim.comm.SendPacket(SlowQuery(), true, &r, 1); // its deadline lies past the wrap
    fake = 0xFFFFFFF0u; // held just before the wrap while the answer comes
    const bool answered = WaitUntil([&] { return !r.Answers.empty(); });
    SetTickSource(nullptr);
    ASSERT_TRUE(answered);
    EXPECT_EQ(r.Answers[0].Error, "");
    EXPECT_GT(r.Answers[0].Response.size(), 200u);
}

// About 500 characters on the line for a short answer (a setting of 0 or 1, 164 characters).
std::string LongQuery()
{
    std::string q = "?HN17";
    while (q.size() < 490)
        q += ":?HN17";
    return q;
}

// Asks for the speed the line already has: the instrument answers nothing.
constexpr const char *Unanswered = "SPD0";

TEST(LinkTimeout, UnansweredRequestTimesOutSoonAfterItsPacketHasLeft)
{
    struct Row {
        const char *what;
        QStringList simArgs;
        int burst;       // long requests queued ahead at 9600 baud
        bool lineIsSlow; // the line really takes 10 bits per character
    } rows[] = {
        // A pseudo-terminal takes the 17 KB at once, though 9600 baud would need 18 s.
        {"fast line", {}, 34, false},
        // Here the line needs its time: nothing may time out before its packet has left.
        {"throttled line", {QStringLiteral("--throttle")}, 4, true},
    };
    for (const Row &row : rows) {
        LinkSim sim(row.simArgs);
        ASSERT_EQ(sim.result, "") << row.what;
        ASSERT_EQ(sim.comm.CommBaud(), "9600");
        sim.comm.SetRxPacketTimeout(0.5f);
        Recorder r;
        QElapsedTimer clock;
        qint64 lastAnswerMs = -1; // when the answer just before the unanswered request came
        r.OnAnswer = [&](const Answer &a) {
            if (a.IDnum == 100)
                lastAnswerMs = clock.elapsed();
        };
        size_t chars = 0;
        for (int i = 0; i < row.burst; ++i, chars += LongQuery().size() + 1)
            sim.comm.SendPacket(LongQuery(), true, &r, i);
        sim.comm.SendPacket("?HN17", true, &r, 100);
        clock.start();
        sim.comm.SendPacket(Unanswered, true, &r, 101);
        ASSERT_TRUE(WaitUntil([&] { return r.Answers.size() == size_t(row.burst) + 2; }, 30000)) << row.what;
        const qint64 elapsed = clock.elapsed();
        for (int i = 0; i <= row.burst; ++i)
            EXPECT_EQ(r.Answers[i].Error, "") << row.what << " " << r.Answers[i].IDnum;
        EXPECT_EQ(r.Answers.back().IDnum, 101);
        EXPECT_EQ(r.Answers.back().Error, Link::MsgTimeout);
        const qint64 lineMs = row.lineIsSlow ? qint64(chars + 11) * 10 * 1000 / 9600 : 0;
        EXPECT_GE(elapsed, lineMs + 500) << row.what;
        // By then its packet had long left: the timeout follows within its own time and
        // a few timer ticks, however slowly the burst went.
        ASSERT_GE(lastAnswerMs, 0) << row.what;
        EXPECT_LT(elapsed - lastAnswerMs, 500 + 1500) << row.what;
    }
}

// A steady clock shifted so that the tick counter stands where a machine up
// for weeks has it.
class ShiftedTicks
{
  public:
    explicit ShiftedTicks(uint32_t Offset) : offset_(Offset)
    {
        SetTickSource([this] { return offset_ + Real(); });
    }
    ~ShiftedTicks() { SetTickSource(nullptr); }
    // Moves the counter so that it reads Value now.
    void Place(uint32_t Value) { offset_ = Value - Real(); }

  private:
    static uint32_t Real()
    {
        using namespace std::chrono;
        return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    uint32_t offset_;
};

TEST(LinkTimeout, UnansweredRequestTimesOutWhereverTheTickCounterStands)
{
    SetTickSource(nullptr);
    const uint32_t real = TickCount();
    const struct {
        const char *what;
        bool wrapAfterSend; // the counter wraps 100 ms after the request is sent
    } rows[] = {
        {"upper half of the counter", false},
        {"counter wraps meanwhile", true},
    };
    for (const auto &row : rows) {
        ShiftedTicks ticks(0x90000000u - real);
        LinkSim sim;
        ASSERT_EQ(sim.result, "") << row.what;
        sim.comm.SetRxPacketTimeout(0.3f);
        if (row.wrapAfterSend)
            ticks.Place(0u - 100u); // forward from the upper half, so the line looks idle
        Recorder r;
        sim.comm.SendPacket(Unanswered, true, &r, 1);
        ASSERT_TRUE(WaitUntil([&] { return !r.Answers.empty(); }, 5000)) << row.what;
        EXPECT_EQ(r.Answers[0].Error, Link::MsgTimeout);
    }
}

TEST(LinkTimeout, EveryRequestIsCalledBackOnceUnderFaults)
{
    LinkSim sim({QStringLiteral("--fault"), QStringLiteral("drop=0.05,garble=0.05,lose=0.02,seed=11")});
    if (!sim.comm.ConnectStatus()) // a fault may hit the test command itself
        sim.result = sim.comm.InitializeDeviceComm();
    ASSERT_TRUE(sim.comm.ConnectStatus()) << sim.result;
    sim.comm.SetRxPacketTimeout(0.2f);
    constexpr int Count = 300;
    std::vector<int> calls(Count, 0);
    struct Counter : InputSocketTarget {
        std::vector<int> *calls;
        void InputSocket(const std::string &, int32_t IDnum, const std::string &) override
        {
            ++(*calls)[IDnum];
        }
    } counter;
    counter.calls = &calls;
    int sent = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
            while (sent < Count && sim.comm.PendingCount() < 4)
                sim.comm.SendPacket(sent % 2 ? "?HS1" : "?HN15", true, &counter, sent), ++sent;
            return sent == Count && sim.comm.PendingCount() == 0;
        },
        60000));
    for (int i = 0; i < Count; ++i)
        EXPECT_EQ(calls[i], 1) << i;
}

// ---- connecting ---------------------------------------------------------------

TEST(LinkConnect, SearchesThePortsAndRemembersTheOneThatAnswered)
{
    // Port 1 (preferred) names no device; port 3 runs the instrument.
    LinkSim sim({}, "mv31v4_comm.dat",
                {QStringLiteral("/dev/mvat-none1"), QStringLiteral("/dev/mvat-none2"),
                 QStringLiteral("sim:1:$STATE")});
    EXPECT_EQ(sim.result, "");
    EXPECT_TRUE(sim.comm.ConnectStatus());
    EXPECT_EQ(sim.comm.CommPort(), 3);
    EXPECT_EQ(GPPS("Initialize", "PortNum", "", sim.comm.DeviceFile()), "3");
}

TEST(LinkConnect, NoPortOpens)
{
    LinkSim sim({}, "mv31v4_comm.dat", {QStringLiteral("/dev/mvat-none1")});
    EXPECT_EQ(sim.result.rfind(Link::MsgNoPortOpened, 0), 0u) << sim.result;
    EXPECT_FALSE(sim.comm.ConnectStatus());
}

TEST(LinkConnect, DataFileChecks)
{
    LinkSim sim;
    ASSERT_EQ(sim.result, "");
    struct Row {
        const char *section, *key, *value;
        std::string expected;
        bool connected;
    } rows[] = {
        {"Initialize", "Method", "RESET", std::string(Link::MsgInvalidMethod) + "RESET", false},
        {"Initialize", "Method", "break", "", true},
        {"Packet", "DelimChar", "256", std::string(Link::MsgInvalidDelimiter) + "256", false},
        {"Packet", "MaxTxLength", "2049", std::string(Link::MsgInvalidMaxTx) + "2049", false},
        {"Packet", "MaxTxLength", "0", std::string(Link::MsgInvalidMaxTx) + "0", false},
        {"Packet", "RxTimeOut", "20.5", std::string(Link::MsgInvalidTimeout) + "20.5", false},
        {"Packet", "RxTimeOut", "abc", std::string(Link::MsgInvalidTimeout) + "0", false},
        {"Initialize", "TestRxLength", "5", Link::MsgNotVerified, false},
        {"Initialize", "TestCmd", "", "", false}, // nothing to test with: no error, not connected
        {"Initialize", "PortNum", "7", "", true}, // the link's own port wins over the file's
    };
    for (const Row &r : rows) {
        sim.comm.SetDeviceFile(sim.folder.EditedCopy("mv31v4_comm.dat", {{{r.section, r.key, r.value}}}));
        EXPECT_EQ(sim.comm.InitializeDeviceComm(), r.expected) << r.key << "=" << r.value;
        EXPECT_EQ(sim.comm.ConnectStatus(), r.connected) << r.key << "=" << r.value;
    }
    sim.comm.SetDeviceFile("");
    EXPECT_EQ(sim.comm.InitializeDeviceComm(), Link::MsgNoDeviceFile);
}

} // namespace
