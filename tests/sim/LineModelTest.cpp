// The MV-4410 and MV-6620 behind their properties: ramps, the subscriber's script,
// FSK, captures, digits, events and the loop-back ports, on the simulated clock.
#include "SimFixture.h"

#include <cstdlib>

namespace {

class LineModelTest : public SimFixture {
protected:
    // Like Make, but with a number of events queued at start; it also resets start, which At
    // measures from.
    void MakeWithEvents(int type, int events)
    {
        mvsim::InstrumentOptions opt;
        opt.target = Target(type);
        opt.queuedEvents = events;
        sim = std::make_unique<mvsim::Instrument>(std::move(opt));
        std::string error;
        ASSERT_TRUE(sim->Start(now, error)) << error;
        start = now;
    }
    int Index(const std::string &name)
    {
        const int index = sim->Properties().IndexOf(name);
        EXPECT_GT(index, 0) << name;
        return index;
    }
    // Chooses ?HS or ?HN from the property's own type, so callers pass only the name; Find must
    // succeed for that name.
    std::string Get(const std::string &name)
    {
        const bool text = sim->Properties().Find(Index(name))->isText;
        return Ask((text ? "?HS" : "?HN") + std::to_string(Index(name)));
    }
    // atof reads an error answer as 0, so Number only makes sense for a property that answers with
    // a value.
    double Number(const std::string &name) { return std::atof(Get(name).c_str()); }
    // Text values are wrapped in quotation marks, and the write must answer OK.
    void Set(const std::string &name, const std::string &value)
    {
        const bool text = sim->Properties().Find(Index(name))->isText;
        const std::string request = text ? ">HS" + std::to_string(Index(name)) + "=\"" + value + "\""
                                         : ">HN" + std::to_string(Index(name)) + "=" + value;
        ASSERT_EQ(Ask(request), "OK") << name << "=" << value;
    }
    // Lets the clock run to `s` seconds after power-on.
    void At(double s) { Pass(start + static_cast<uint64_t>(s * 1e6) - now); }

    // MakeWithEvents sets this again to the time Start was called.
    uint64_t start = now;
};

TEST_F(LineModelTest, KestrelRampsTheLineVoltageAndEndsTheRamp)
{
    MakeWithEvents(2, 0);
    EXPECT_EQ(Get("TELINT.VOLTAGE"), "48");
    // A ramp from 48 V down to 10 V at 19 V per second: after 1 s the voltage is about 48 - 19 =
    // 29, and it reaches 10 at 2 s, so by 2.5 s it has arrived and the rate reads 0.
    Set("TELINT.VRAMPDEST", "10");
    Set("TELINT.VRAMPRATE", "19");
    At(1);
    EXPECT_NEAR(Number("TELINT.VOLTAGE"), 29, 0.5);
    EXPECT_EQ(Get("TELINT.VRAMPRATE"), "19");
    EXPECT_NEAR(Number("MEASURE.LINEVOLTAGE"), 29, 1); // on hook the line shows the feed
    At(2.5);
    EXPECT_EQ(Get("TELINT.VOLTAGE"), "10");
    EXPECT_EQ(Get("TELINT.VRAMPRATE"), "0");
}

TEST_F(LineModelTest, KestrelSendsFskThatItsOwnDecoderReceives)
{
    MakeWithEvents(2, 0);
    Set("DATA.XSUMENABLE", "1");
    Set("DATA.ADDBYTE", "1");
    Set("DATA.ADDBYTE", "2");
    // 1 + 2 = 3, and 256 - 3 = 253.
    EXPECT_EQ(Get("DATA.XSUMVALUE"), "253"); // two's complement of the sum
    Set("DATA.CLEAR", "1");
    Set("DATA.ADDSTRING", "HI");
    EXPECT_EQ(Get("TONEA.FSKNUMBITS"), "20"); // start, 8 data, 1 stop bit each
    Set("FSK.ACTIVE", "1");
    Set("TONEA.MODULATION", "1");
    Set("TONEA.ENABLE", "1");
    EXPECT_EQ(Get("TONEA.FSKACTIVE"), "1");
    At(0.1); // 20 bits at 1200 baud
    EXPECT_EQ(Get("TONEA.FSKACTIVE"), "0");
    EXPECT_EQ(Get("TONEA.FSKBITINDEX"), "20");
    // The decoder holds both bytes: index 1 is the second byte, "I", code 73, and index 2 lies
    // past the end.
    EXPECT_EQ(Get("FSK.COUNT"), "2");
    Set("FSK.INDEX", "1");
    EXPECT_EQ(Get("FSK.BYTEVALUE"), "73");
    EXPECT_EQ(Get("FSK.BYTESTATUS"), "1");
    EXPECT_EQ(Get("FSK.LASTBYTE"), "73");
    Set("FSK.INDEX", "2");
    EXPECT_EQ(Get("FSK.BYTESTATUS"), "0"); // past the end
}

TEST_F(LineModelTest, KestrelSubscriberTripsTheRingAndDials)
{
    MakeWithEvents(2, 0);
    Set("RING.ENABLE", "1");
    // At 5 s the subscriber is still on hook; by 12.05 s it has answered, which stops the ringing,
    // and it is dialling.
    At(5);
    EXPECT_EQ(Get("TELINT.HOOKDETECT"), "0");
    EXPECT_NEAR(Number("MEASURE.LOOPCURRENT"), 0, 0.1);
    At(12.05);
    EXPECT_EQ(Get("TELINT.HOOKDETECT"), "1");
    EXPECT_EQ(Get("RING.ENABLE"), "0");
    EXPECT_NEAR(Number("MEASURE.LOOPCURRENT"), 25, 1);
    EXPECT_EQ(Get("DTMF.DIGIT"), "5");
    EXPECT_EQ(Get("DTMF.LOWFREQ"), "770");
    EXPECT_EQ(Get("DTMF.HIGHFREQ"), "1336");
    // By 14 s all seven dialled digits are captured and no digit is sounding.
    At(14);
    EXPECT_EQ(Get("DTMF.DIGIT"), "-1");
    EXPECT_EQ(Get("DTMFCAP.NUMDIGITS"), "7");
    Set("DTMFCAP.INDEX", "6");
    EXPECT_EQ(Get("DTMFCAP.DIGIT"), "4");
    Set("DTMFCAP.DELETE", "3");
    // Deleting 3 of the 7 digits leaves 4, so the selected index 6 is out of range.
    EXPECT_EQ(Get("DTMFCAP.NUMDIGITS"), "4");
    EXPECT_EQ(Get("DTMFCAP.DIGIT"), "-1"); // index 6 no longer exists
    EXPECT_EQ(Number("SYSTEM.FLAGGET"), 1 + 4); // off hook, digits
}

TEST_F(LineModelTest, KestrelSubIndexTableAndCaptures)
{
    MakeWithEvents(2, 0);
    Set("SYSTEM.SUBINDEX", "24");
    // Entry 24 of the sub-index table reads near 512; writing SUBVALUE changes the selected entry,
    // here 7.
    EXPECT_NEAR(Number("SYSTEM.SUBINTEGER"), 512, 41);
    Set("SYSTEM.SUBINDEX", "7");
    Set("SYSTEM.SUBVALUE", "99");
    EXPECT_EQ(Get("SYSTEM.SUBINTEGER"), "99");

    Set("ACCAP.MODE", "1");
    At(0.5);
    // Recording for 0.5 s stores 500 samples, which is 1000 samples a second.
    EXPECT_EQ(Get("ACCAP.COUNT"), "500");
    EXPECT_EQ(Get("ACCAP.INDEX"), "500");
    Set("ACCAP.MODE", "0");
    // Each access to ACCAP.SAMPLE moves SAMPLEINDEX on by one, so the index is set again before
    // the read-back and reads 4 afterwards.
    Set("ACCAP.SAMPLEINDEX", "3");
    Set("ACCAP.SAMPLE", "1.5");
    Set("ACCAP.SAMPLEINDEX", "3");
    EXPECT_EQ(Get("ACCAP.SAMPLE"), "1.5");
    EXPECT_EQ(Get("ACCAP.SAMPLEINDEX"), "4");
    Set("ACCAP.PLAYCOUNT", "100");
    Set("ACCAP.MODE", "2");
    // Playing 100 samples ends within these 0.2 s, after which the mode returns to 0 by itself.
    At(0.7);
    EXPECT_EQ(Get("ACCAP.PLAYCOUNT"), "0");
    EXPECT_EQ(Get("ACCAP.MODE"), "0");

    At(1);
    EXPECT_EQ(Get("DCCAP.COUNT"), "100"); // 100 samples a second
    // Reading the hex string of 8 samples moves READINDEX from 90 to 98; each byte is 0x30, which
    // is 48.
    Set("DCCAP.READINDEX", "90");
    EXPECT_EQ(Get("DCCAP.HEXSTRING"), "\"3030303030303030\""); // 48 V on hook
    EXPECT_EQ(Get("DCCAP.READINDEX"), "98");
}

TEST_F(LineModelTest, OspreyQueuesEventsAndDeletesThemOneByOne)
{
    // 700 events are queued at start; deleting the selected one slides the next into index 0.
    MakeWithEvents(3, 700);
    EXPECT_EQ(Get("EVENT.NUMEVENTS"), "700");
    Set("EVENT.INDEX", "0");
    EXPECT_EQ(Get("EVENT.TYPE"), "1");
    Set("EVENT.DELETE", "1");
    EXPECT_EQ(Get("EVENT.TYPE"), "2");
    EXPECT_EQ(Get("EVENT.TIME"), "0.001");
    EXPECT_EQ(Get("EVENT.NUMEVENTS"), "699");
    At(12); // ring, ring end, ring, ring end, off hook
    // 700 - 1 + 5 = 704, and the newest, at index 703, is the off hook at 11 s.
    EXPECT_EQ(Get("EVENT.NUMEVENTS"), "704");
    Set("EVENT.INDEX", "703");
    EXPECT_EQ(Get("EVENT.TYPE"), "4");
    EXPECT_EQ(Get("EVENT.TIME"), "11");
    EXPECT_EQ(Get("TIME.OFFHOOK"), "11");
}

TEST_F(LineModelTest, OspreyLineGoesThroughItsStates)
{
    MakeWithEvents(3, 0);
    struct Step {
        double at;
        const char *state, *reverse;
        double dc;
    };
    // The DC level is 48 V until 5 s, 8 V at 12 s, -8 V at 19 s and 0 at 27 s, so the minimum and
    // maximum over the run are -8 and 48.
    const Step steps[] = {{1, "2", "1", 48}, {5, "3", "1", 48}, {12, "1", "1", 8}, {19, "1", "0", -8}, {27, "0", "1", 0}};
    for (const Step &s : steps) {
        At(s.at);
        EXPECT_EQ(Get("DC.LINESTATE"), s.state) << s.at;
        EXPECT_EQ(Get("DC.REVERSE"), s.reverse) << s.at;
        EXPECT_NEAR(Number("DC.LEVEL"), s.dc, 0.5) << s.at;
    }
    EXPECT_NEAR(Number("DC.MIN"), -8, 0.5);
    EXPECT_NEAR(Number("DC.MAX"), 48, 0.5);
}

TEST_F(LineModelTest, OspreyCapturesAndReadsSamples)
{
    MakeWithEvents(3, 0);
    EXPECT_EQ(Get("DCCAP.NUMCAPS"), "1");
    // The capture present from power-on holds 200 samples; reading sample 199 moves the index to
    // 200, where no sample exists.
    EXPECT_EQ(Get("DCCAP.LENGTH"), "200");
    Set("DCCAP.READINDEX", "199");
    EXPECT_NEAR(Number("DCCAP.READSAMPLE"), 48, 0.5);
    EXPECT_EQ(Get("DCCAP.READINDEX"), "200");
    EXPECT_EQ(Get("DCCAP.READSAMPLE"), "Err=No sample at this index");
    At(4.5); // ringing started: both buffers capture
    EXPECT_EQ(Get("DCCAP.NUMCAPS"), "2");
    EXPECT_EQ(Get("ACCAP.NUMCAPS"), "2");
    EXPECT_EQ(Get("DCCAP.ACTIVE"), "1"); // 150 samples after 4 s: done at 5.5 s
    EXPECT_EQ(Get("ACCAP.ACTIVE"), "0"); // 1600 samples at 8 kHz: done at 4.2 s
    Set("ACCAP.INDEX", "1");
    EXPECT_EQ(Get("ACCAP.TRIGGERS"), "16");
    EXPECT_EQ(Get("ACCAP.STARTINDEX"), "31600");
    EXPECT_EQ(Get("ACCAP.LENGTH"), "2000");
    Set("DCCAP.INDEX", "1");
    EXPECT_EQ(Get("DCCAP.STARTINDEX"), "350");
    Set("DCCAP.ACTIVE", "0");
    EXPECT_EQ(Get("DCCAP.ACTIVE"), "0");
    EXPECT_EQ(Get("DCCAP.LENGTH"), "100"); // 50 before the trigger, 50 after
    Set("DCCAP.DELETE", "1");
    EXPECT_EQ(Get("DCCAP.NUMCAPS"), "1");
}

TEST_F(LineModelTest, OspreyDecodesCallerIdentityAndLoopsItsPortsBack)
{
    MakeWithEvents(3, 0);
    // By 7 s 18 bytes of caller identity have arrived; each read of FSK.BYTE advances FSK.INDEX,
    // so 18 reads walk the whole message and leave the index at 18.
    At(7);
    EXPECT_EQ(Get("FSK.RXCOUNT"), "18");
    Set("FSK.INDEX", "0");
    int sum = 0;
    for (int i = 0; i < 18; ++i) {
        EXPECT_EQ(Get("FSK.BYTESTATUS"), "1");
        sum += static_cast<int>(Number("FSK.BYTE"));
    }
    EXPECT_EQ(sum % 256, 0);
    EXPECT_EQ(Get("FSK.INDEX"), "18");
    EXPECT_EQ(Get("FSK.BYTESTATUS"), "0");
    // Deleting 10 of the 18 bytes leaves 8.
    Set("FSK.DELETE", "10");
    EXPECT_EQ(Get("FSK.RXCOUNT"), "8");

    // Bytes sent on COMM come back in COMM's own receive queue, and GETBYTE yields -1 once the
    // queue is empty.
    Set("COMM.SENDSTRING", "AB");
    EXPECT_EQ(Get("COMM.RXCOUNT"), "2");
    EXPECT_EQ(Get("COMM.GETBYTE"), "65");
    EXPECT_EQ(Get("COMM.GETBYTE"), "66");
    EXPECT_EQ(Get("COMM.GETBYTE"), "-1");
    // With USB disabled, a byte sent there is not received.
    Set("USB.ENABLE", "0");
    Set("USB.SENDBYTE", "7");
    EXPECT_EQ(Get("USB.RXCOUNT"), "0");
    // Setting CTS shows up on RTS, because the ports loop back.
    Set("COMM.CTS", "1");
    EXPECT_EQ(Get("COMM.RTS"), "1");
}

} // namespace
