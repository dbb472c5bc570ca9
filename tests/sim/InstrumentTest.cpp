// The instrument core driven directly: every command, its answer and its refusal.
#include "SimFixture.h"

#include "FlashLayout.h"
#include "SimProcess.h"

#include <filesystem>
#include <fstream>

namespace {

// A request and the answer Ask should return, both without the delimiter.
struct Case {
    const char *request;
    const char *answer;
};

class InstrumentTest : public SimFixture {};

// MV-31 4.00: properties 1..10 are the common ones, 27 RING.FREQ 15..70, 31 TONEB.LEVEL 0..2.5.
TEST_F(InstrumentTest, AnswersAndRefusalsOfTheMv31)
{
    Make(1);
    // A request can chain gets with colons, and the answer joins their values with colons, but any
    // refusal replaces the whole answer with that one error. Numbers must be plain decimals: -0 is
    // taken, while 1e0 and an empty value are refused. Refused writes to property 27 leave its
    // value at 20.
    const Case cases[] = {
        {"?T", "MVOK"},
        {"?N", "\"MV-31 Sim [4.10]\""},
        {"?HS1", "\"MV-31 System [4.10]\""},
        {"?HS2", "\"HAL [3.1]\""},
        {"?HS3", "\"FFS [2.0]\""},
        {"?HS4", "\"VTP [4.0]\""},
        {"?HS5", "\"MV31-SN123456\""},
        {"?HN27", "15"}, // a range that excludes 0 starts at its minimum
        {">HN27=20", "OK"},
        {"?HN27", "20"},
        {">HN27=70.5", "Err=Value out of range"},
        {">HN27=14.99", "Err=Value out of range"},
        {"?HN27", "20"},
        {">HN31=2.25", "OK"},
        {"?HN31", "2.25"},
        {">HN31=-0", "OK"},
        {">HN31=1e0", "Err=Invalid value"},
        {">HN31=", "Err=Invalid value"},
        {">HN31=abc", "Err=Invalid value"},
        {"?HN10", "Err=Write only property"},
        {">HS1=\"x\"", "Err=Read only property"},
        // a get answers in the property's own form, whichever letter asked
        {"?HN1", "\"MV-31 System [4.10]\""},
        {"?HS27", "20"},
        {"?HN5:?HS27", "\"MV31-SN123456\":20"},
        {">HS27=\"1\"", "Err=Type mismatch"},
        {"?HN0", "Err=Unknown property"},
        {"?HN124", "Err=Unknown property"},
        {"?HN", "Err=Unknown query"},
        {"?HNx", "Err=Unknown query"},
        {">HN27", "Err=Unknown command"},
        {"XYZ", "Err=Unknown command"},
        {"", "Err=Unknown command"},
        {"?HN27:?HS2:?T", "Err=Unknown query"},
        {"?HN27:?HS2", "20:\"HAL [3.1]\""},
        {"?HN27:?HN10", "Err=Write only property"},
        {"?VN103:?VN203:?VN303:?VN403", "0:0:0:0"},
        {"?VN100:?VN101:?VN102:?VN104:?VN106:?VN107:?VS106:?VS107", "0:0:0:0:0:0:\"\":\"\""},
        // a refused variable refuses the whole request instead of standing among the values
        {"?VN103:?VN108", "Err=Unknown variable ?VN108"},
        {"?VN503:?VN103", "Err=Unknown variable ?VN503"},
    };
    // The cases run in sequence on one core, so each write affects the later reads.
    for (const Case &c : cases)
        EXPECT_EQ(Ask(c.request), c.answer) << "request " << c.request;
}

// The host sends a text between quotation marks as it is, inner marks not doubled.
TEST_F(InstrumentTest, TextValuesAreTakenAsSentAndRefuseControlCharacters)
{
    Make(1);
    // A positive index means the property exists; its number is needed to build the requests
    // below.
    const int index = sim->Properties().IndexOf("data.addstring"); // write-only text
    ASSERT_GT(index, 0);
    const std::string n = std::to_string(index);
    // Text between the outer quotation marks is stored exactly as sent: inner marks stay single or
    // doubled, and bytes above 127 pass through unchanged.
    const Case texts[] = {
        {"\"say \"hi\"\"", "say \"hi\""},
        {"\"a\"\"b\"", "a\"\"b"},
        {"\"\"\"\"", "\"\""},
        {"\"caf\xE9: 1,2\"", "caf\xE9: 1,2"},
    };
    for (const Case &c : texts) {
        EXPECT_EQ(Ask(">HS" + n + "=" + c.request), "OK") << c.request;
        EXPECT_EQ(sim->Properties().Text(index), c.answer) << c.request;
    }
    // Two marks with nothing between them store an empty text.
    EXPECT_EQ(Ask(">HS" + n + "=\"\""), "OK");
    EXPECT_EQ(sim->Properties().Text(index), "");
    EXPECT_EQ(Ask(">HS" + n + "=unquoted"), "Err=Invalid value");
    // A control character inside the quotation marks, here a line feed, is refused.
    EXPECT_EQ(Ask(">HS" + n + "=\"a\nb\""), "Err=Invalid value");
    // A number sent to a text property is a type mismatch, not a conversion.
    EXPECT_EQ(Ask(">HN" + n + "=1"), "Err=Type mismatch");
}

// The identity parameters the device controller reads, both ways.
TEST_F(InstrumentTest, UnitParametersThroughSelectorProperties)
{
    Make(1); // type code 0: SYSTEM.PARAMID / SYSTEM.PARAMGETSTR
    // Writing an id to property 6 selects a parameter: property 9 then reads it as text, while
    // properties 7 and 8 report numbers about it, which are empty or zero for an unknown id such
    // as 99.
    const Case mv31[] = {
        {">HN6=2", "OK"}, {"?HS9", "\"MV-31 Sim\""},  {">HN6=3", "OK"}, {"?HS9", "\"SN123456\""},
        {"?HN7", "3"},    {">HN6=7", "OK"},           {"?HS9", "\"14 Oct 2026\""},
        {">HN6=30", "OK"}, {"?HN7", "1"},             {"?HN8", "2048"},
        {">HN6=99", "OK"}, {"?HS9", "\"\""},          {"?HN7", "0"},
    };
    for (const Case &c : mv31)
        EXPECT_EQ(Ask(c.request), c.answer) << "MV-31 request " << c.request;

    Make(2); // type code 1: the FILE.* group on file 0x20000
    // Writes to properties 11, 12 and 14 change what 13, 15 and 17 report; writing 500 to property
    // 12 is accepted and then gives 0 and an empty text.
    const Case mv4410[] = {
        {">HN11=2", "OK"}, {">HN12=0", "OK"}, {"?HN13", "1"},
        {">HN14=3", "OK"}, {"?HS17", "\"SN123456\""}, {"?HN15", "3"},
        {">HN14=4", "OK"}, {"?HS17", "\"MV-4410 Sim, hardware B, software 2.20\""},
        {">HN11=3", "OK"}, {">HN12=2", "OK"}, {">HN14=11", "OK"}, {"?HN15", "4"},
        {">HN12=500", "OK"}, {"?HN13", "0"}, {"?HS17", "\"\""},
    };
    for (const Case &c : mv4410)
        EXPECT_EQ(Ask(c.request), c.answer) << "MV-4410 request " << c.request;
}

TEST_F(InstrumentTest, OlderVersionIsChosenByVersion)
{
    // The last argument picks the firmware version: 3.20 names itself 3.30, reports older library
    // versions, and has a 512 KB flash.
    Make(1, "", false, {}, "3.20");
    EXPECT_EQ(Ask("?N"), "\"MV-31 Sim [3.30]\"");
    EXPECT_EQ(Ask("?HS2"), "\"HAL [2.1]\"");
    EXPECT_EQ(Ask("?HS3"), "\"FFS [1.0]\"");
    EXPECT_EQ(Ask("?HN123"), "Err=Unknown property"); // 3.20 has 121 properties
    EXPECT_EQ(sim->Flash().TotalBytes(), 4096 * 128);
}

TEST_F(InstrumentTest, FlashCommandsAndNorRefusal)
{
    Make(1); // 1 MB, blocks of 128 KB
    // The cases run in order: FL fills a buffer from a block, FW and FR work on that buffer, FS
    // stores it and needs an erased block, and FERASE erases one. A 1 MB flash in 128 KB blocks
    // has blocks 0 to 7, so 8 is refused; reads are limited to 128 bytes, and the last offset is
    // 131071.
    const Case cases[] = {
        {"FL7", "OK"},
        {"FR0|4", "\"FFFFFFFF\""},
        {"FW10|\"00A1b2FF\"", "OK"},
        {"FR8|6", "\"FFFF00A1B2FF\""}, // the buffer, not yet the flash
        {"FS7", "OK"},                   // block 7 is erased in the factory flash
        {"FS7", "Err=Block not erased"},
        {"FERASE7", "OK"},
        {"FL7", "OK"},
        {"FR10|4", "\"FFFFFFFF\""},
        {"FL8", "Err=Invalid block number"},
        {"FERASE8", "Err=Invalid block number"},
        {"FS-1", "Err=Unknown command"},
        {"FR0|0", "Err=Invalid byte count"},
        {"FR0|129", "Err=Invalid byte count"},
        {"FR131071|1", "\"FF\""},
        {"FR131071|2", "Err=Invalid buffer offset"},
        {"FW131071|\"0102\"", "Err=Invalid buffer offset"},
        {"FW0|\"012\"", "Err=Invalid hex data"},
        {"FW0|\"0G\"", "Err=Invalid hex data"},
        {"FW0|0102", "Err=Invalid hex data"},
        {"FW0|\"\"", "Err=Invalid hex data"},
        {"FX1", "Err=Unknown command"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Ask(c.request), c.answer) << "request " << c.request;
    // 256 hex digits, which is 128 bytes, are accepted; 258 digits, 129 bytes, are refused for
    // their count rather than as bad hex.
    std::string big = "FW0|\"" + std::string(256, 'A') + "\"";
    EXPECT_EQ(Ask(big), "OK");
    EXPECT_EQ(Ask("FW0|\"" + std::string(258, 'A') + "\""), "Err=Invalid byte count");
}

TEST_F(InstrumentTest, FlashAndPropertiesSurviveARestartOfTheInstrument)
{
    // With a state folder the core saves its flash and properties there, and the next Make on the
    // same folder reloads them.
    const std::string dir = TempFolder("core-state");
    Make(1, dir);
    EXPECT_EQ(Ask("FL7"), "OK");
    EXPECT_EQ(Ask("FW0|\"C0FFEE\""), "OK");
    EXPECT_EQ(Ask("FERASE7"), "OK");
    EXPECT_EQ(Ask("FS7"), "OK");
    EXPECT_EQ(Ask(">HN27=33"), "OK");
    // Flush writes the state out; the flash file holds the whole image, 8192 x 128 = 1 048 576
    // bytes.
    sim->Flush();
    EXPECT_EQ(std::filesystem::file_size(dir + "/flash.bin"), 8192u * 128);

    Make(1, dir);
    EXPECT_EQ(Ask("FL7"), "OK");
    EXPECT_EQ(Ask("FR0|3"), "\"C0FFEE\"");
    EXPECT_EQ(Ask("?HN27"), "33");

    // a flash image of the wrong size is refused and left alone
    std::ofstream(dir + "/flash.bin", std::ios::binary | std::ios::trunc) << "short";
    // The core is built by hand rather than through Make, so that the failure of Start and its
    // error text can be checked.
    mvsim::InstrumentOptions opt;
    opt.target = Target(1);
    opt.stateDir = dir;
    mvsim::Instrument other(std::move(opt));
    std::string error;
    EXPECT_FALSE(other.Start(now, error));
    EXPECT_NE(error.find("flash.bin"), std::string::npos);
    // The 5-byte file is still there: a refused image is not overwritten.
    EXPECT_EQ(std::filesystem::file_size(dir + "/flash.bin"), 5u);
    std::filesystem::remove_all(dir);
}

TEST_F(InstrumentTest, SpeedCommandSwitchesWithoutAnswer)
{
    Make(1);
    EXPECT_EQ(sim->LineBaud(), 9600);
    // SPD4 switches the line to 115200 and sends no answer, so the exchange returns empty.
    EXPECT_EQ(Exchange("SPD4", 100'000), "");
    EXPECT_EQ(sim->LineBaud(), 115200);
    // Receive and TakeOutput are used directly to see the speed recorded with each output chunk.
    sim->Receive("?T\r", now);
    const auto out = sim->TakeOutput(now);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].bytes, "MVOK\r");
    EXPECT_EQ(out[0].baud, 115200);
    EXPECT_EQ(Exchange("SPD0"), "");
    EXPECT_EQ(sim->LineBaud(), 9600);
}

TEST_F(InstrumentTest, BreakDropsThePartialRequestAndRestoresTheInitialSpeed)
{
    Make(1);
    EXPECT_EQ(Exchange("SPD3"), "");
    // Feed sends only these bytes, which leaves a request open.
    EXPECT_EQ(Feed("?HN2"), ""); // half a request
    // Break discards the half-received "?HN2" and undoes SPD3.
    sim->Break();
    EXPECT_EQ(sim->LineBaud(), 9600);
    EXPECT_EQ(Ask("7"), "Err=Unknown command"); // not "?HN27"
    EXPECT_EQ(Ask("?T"), "MVOK");
}

TEST_F(InstrumentTest, ThrottledLineTakesTenBitTimesPerByte)
{
    // The third argument turns throttling on, so every byte takes time on the line.
    Make(1, "", true);
    // "?T\r" arrives in 3 byte times, "MVOK\r" leaves in 5: 8 x 1042 us at 9600 baud
    sim->Receive("?T\r", now);
    const uint64_t start = now;
    std::string out;
    while (out.size() < 5) {
        // NextDueUs gives the time of the next scheduled event; UINT64_MAX would mean nothing is
        // pending and the loop could never finish.
        now = sim->NextDueUs();
        ASSERT_NE(now, UINT64_MAX);
        sim->Advance(now);
        for (const auto &chunk : sim->TakeOutput(now))
            out += chunk.bytes;
    }
    EXPECT_EQ(out, "MVOK\r");
    // 3 bytes in plus 5 bytes out make 8 byte times; 10 bits at 9600 baud take 1041.67
    // microseconds, rounded to 1042.
    EXPECT_EQ(now - start, 8u * 1042);
}

// A host that floods a slow line with reads gets no more than the transmit buffer holds.
TEST_F(InstrumentTest, ThrottledAnswersNeverPileUpBeyondTheTransmitBuffer)
{
    Make(1, "", true);
    std::string flood;
    // 6000 requests of 8 bytes each; each asks for 128 bytes, which come back as 259 characters:
    // 256 hex digits, two quotation marks and the CR.
    for (int i = 0; i < 6000; ++i)
        flood += "FR0|128\r"; // 8 bytes in, 259 out
    sim->Receive(flood, now);
    // Moving past the last byte's arrival, 48 000 x 1042 microseconds, lets every request arrive.
    now += flood.size() * 1042 + 1; // every request has arrived
    sim->Advance(now);
    size_t total = 0;
    // Output is collected now and again an hour later, once the line has had time to drain.
    for (const uint64_t at : {now, now + uint64_t{3'600'000'000}})
        for (const auto &chunk : sim->TakeOutput(at))
            total += chunk.bytes.size();
    // The total must exceed 1 MiB yet stay under 1 MiB plus the flood's size and one more answer,
    // which bounds how far answers can pile up.
    EXPECT_GT(total, size_t{1} << 20);
    EXPECT_LT(total, (size_t{1} << 20) + flood.size() + 259);
}

} // namespace

namespace {

class ProgramTest : public SimFixture {
protected:
    // Sends four program commands in this order, each expected to answer OK, then gives the
    // program 10 ms of simulated time to run.
    void RunInRam(const std::string &objectCode)
    {
        EXPECT_EQ(Ask("PX0"), "OK");
        EXPECT_EQ(Ask("PC"), "OK");
        EXPECT_EQ(Ask("PL\"" + objectCode + "\""), "OK");
        EXPECT_EQ(Ask("PS1M"), "OK");
        Pass(10'000);
    }
};

TEST_F(ProgramTest, ProgramsSetPropertiesTheHostReads)
{
    Make(1);
    RunInRam("TIN33HN27ZS0");
    EXPECT_EQ(Ask("?HN27"), "33");
    // Variable 103 reads 0 after a program that completed and a nonzero value after one that
    // faulted, as the second run shows.
    EXPECT_EQ(Ask("?VN103"), "0");
    RunInRam("TIN99HN27ZS0"); // out of range: the program faults, the value stays
    EXPECT_EQ(Ask("?HN27"), "33");
    EXPECT_NE(Ask("?VN103"), "0");
}

TEST_F(ProgramTest, ADelimiterInsideAValueNeverEndsTheAnswerEarly)
{
    Make(1);
    RunInRam("TIN13VN6MCZS0"); // the text accumulator holds CHR(13)
    // The CR inside the text comes back as a blank, so the only CR in the answer is the final
    // delimiter.
    EXPECT_EQ(Exchange("?VS106:?VN103"), "\" \":0\r");
}

TEST_F(ProgramTest, ProgramRestartsTheInstrumentAfterItsTurn)
{
    Make(1);
    RunInRam("TIN2HN10ZS0");
    // The core is already Restarting when RunInRam returns, and even past the window it stays in
    // the boot loader.
    EXPECT_EQ(sim->CurrentMode(), mvsim::Instrument::Mode::Restarting);
    EXPECT_EQ(Pass(mvsim::Instrument::kRestartUs + mvsim::Instrument::kBootWindowUs + 1), "ABL1\r");
    EXPECT_EQ(sim->CurrentMode(), mvsim::Instrument::Mode::BootLoader);
}

TEST_F(ProgramTest, FlashProgramsComeFromTheFlashFiles)
{
    Make(1);
    EXPECT_EQ(Ask("PS1F10"), "OK"); // the counter: global register 1 counts every 100 ms
    // Half a count period past one second, so the readings are not taken on a tick.
    Pass(1'050'000);
    EXPECT_EQ(Ask("?VN103:?VN100"), "1:10");
    EXPECT_EQ(Ask("?GN10001"), "11");
    // PX0 is sent before another program is started, as RunInRam also does.
    EXPECT_EQ(Ask("PX0"), "OK");
    EXPECT_EQ(Ask("PS1F2"), "OK"); // the reset program completes
    Pass(10'000);
    EXPECT_EQ(Ask("?VN103"), "0");
    // Only the Err= prefix is checked; the rest of the message is not fixed.
    EXPECT_EQ(Ask("PS1F77").substr(0, 4), "Err="); // no such file
}

} // namespace
