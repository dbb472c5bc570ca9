// The serial packet link against the simulated instrument over a pseudo-terminal.
#include "LinkSim.h"

#include "INIdata.h"
#include "LinkConstants.h"
#include "MiscStuff.h"

#include <QElapsedTimer>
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
    ASSERT_TRUE(WaitUntil([&] { return outer.Answers.size() == 2; }));
    EXPECT_TRUE(innerSeen);
    // Answers come back in the order of sending: 1, then 3, whose callback is nested in 1's.
    EXPECT_EQ(outer.Answers[0].IDnum, 1);
    EXPECT_EQ(outer.Answers[1].IDnum, 3);
    EXPECT_EQ(outer.Answers[1].Error, "");
    EXPECT_EQ(inner.Answers.size(), 2u);
    for (const Answer &x : inner.Answers)
        EXPECT_EQ(x.Error, "");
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

// ---- timeouts ---------------------------------------------------------------

// A request whose answer takes about a second on a throttled 9600 baud line.
std::string SlowQuery()
{
    std::string q = "?HS1";
    for (int i = 0; i < 100; ++i)
        q += ":?HS1";
    return q;
}

TEST(LinkTimeout, LateAnswerGoesToTheNextRequest)
{
    LinkSim sim({QStringLiteral("--throttle")});
    ASSERT_EQ(sim.result, "");
    Recorder first, second;
    sim.comm.SetRxPacketTimeout(0.05f);
    sim.comm.SendPacket(SlowQuery(), true, &first, 1); // long text answer, late
    sim.comm.SetRxPacketTimeout(5.0f);
    sim.comm.SendPacket("?HN15", true, &second, 2); // short numeric answer
    ASSERT_TRUE(WaitUntil([&] { return !second.Answers.empty(); }));
    ASSERT_EQ(first.Answers.size(), 1u);
    EXPECT_EQ(first.Answers[0].Error, Link::MsgTimeout);
    EXPECT_EQ(first.Answers[0].Response, "");
    EXPECT_EQ(second.Answers[0].Error, "");
    EXPECT_GT(second.Answers[0].Response.size(), 200u); // the first request's answer
    ASSERT_TRUE(WaitUntil([&] { return !sim.comm.UnclaimedRxData().empty(); }));
    EXPECT_LT(sim.comm.UnclaimedRxData().size(), 20u); // its own came when nobody waited
}

TEST(LinkTimeout, TickWrapDoesNotTimeOutEarly)
{
    LinkSim sim({QStringLiteral("--throttle")});
    ASSERT_EQ(sim.result, "");
    uint32_t fake = 0xFFFFFF00u;
    SetTickSource([&] { return fake; });
    Recorder r;
    sim.comm.SendPacket(SlowQuery(), true, &r, 1); // sent 256 ms before the wrap
    fake = 0x00000100u;                            // 512 ms later, past the wrap
    const bool answered = WaitUntil([&] { return !r.Answers.empty(); });
    SetTickSource(nullptr);
    ASSERT_TRUE(answered);
    EXPECT_EQ(r.Answers[0].Error, "");
    EXPECT_GT(r.Answers[0].Response.size(), 200u);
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
