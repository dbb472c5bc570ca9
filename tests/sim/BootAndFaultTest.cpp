// Restarts, the boot loader dialogue and fault injection, on the core with a simulated clock.
#include "SimFixture.h"

#include "BootLoader.h"
#include "INIdata.h"
#include "MiscStuff.h"

namespace {

using Mode = mvsim::Instrument::Mode;
// Delay from a restart to the boot loader's announcement: at kRestart - 1 microseconds nothing has
// been sent, and one microsecond later "ABL1\r" appears.
constexpr uint64_t kRestart = mvsim::Instrument::kRestartUs;
// Length of the boot loader's window for the host; the tests pass kRestart + kWindow + 1 to get
// beyond it in one step.
constexpr uint64_t kWindow = mvsim::Instrument::kBootWindowUs;
const char *kGoodRecord = "%1264640100AB12CD34"; // checksum 0x46

class BootTest : public SimFixture {};

TEST_F(BootTest, RestartAnnouncesTheBootLoaderThenRunsTheApplication)
{
    Make(1);
    // Property 10 is write-only; writing 1 answers OK and puts the core into Restarting, after
    // which the boot loader announces itself and then hands over to the application.
    EXPECT_EQ(Exchange(">HN10=1"), "OK\r");
    EXPECT_EQ(sim->CurrentMode(), Mode::Restarting);
    EXPECT_EQ(Exchange("?T", kRestart - 1), ""); // off while restarting
    EXPECT_EQ(Pass(1), "ABL1\r");
    EXPECT_EQ(Exchange("?T", kWindow - 1), ""); // the boot loader ignores packets
    // Crossing the end of the window without any boot loader command from the host starts the
    // application.
    Pass(1);
    EXPECT_EQ(sim->CurrentMode(), Mode::Application);
    EXPECT_EQ(Ask("?T"), "MVOK");
}

TEST_F(BootTest, BootLoaderDialogue)
{
    Make(1);
    // Writing 2 to property 10 also restarts; waiting the full kRestart in the same exchange
    // collects both the OK and the announcement.
    EXPECT_EQ(Exchange(">HN10=2", kRestart), "OK\rABL1\r");
    // One line of the dialogue: the bytes sent, already ending in CR LF, the exact answer, and the
    // line speed checked right after the line.
    struct Step {
        const char *line;
        const char *answer;
        int baud; // line speed after the step
    };
    // The steps depend on their order: CCB2 raises the speed to 38400 for every later line, CCB9
    // is refused and keeps that speed, and CRPG answers ERR before a record is loaded but GO
    // afterwards, dropping back to 9600.
    const Step steps[] = {
        {"CGPI\r\n", "ABL1 MV BOOT 1.0\r", 9600},
        {"CCB2\r\n", "", 38400},
        {"CGPI\r\n", "ABL1 MV BOOT 1.0\r", 38400},
        {"CRPG\r\n", "ERR\r", 38400}, // nothing loaded yet
        {"CLDP\r\n", "OK\r", 38400},
        {"%1264640100AB12CD34\r\n", "OK\r", 38400},
        {"%1264650100AB12CD34\r\n", "ERR\r", 38400},  // checksum
        {"%1364640100AB12CD34\r\n", "ERR\r", 38400},  // length
        {"%12646401G0AB12CD34\r\n", "ERR\r", 38400},  // not hexadecimal
        {"CCB9\r\n", "ERR\r", 38400},
        {"CRPG\r\n", "GO\r", 9600},
    };
    for (const Step &s : steps) {
        // Feed sends only the given bytes, with no delimiter added, so each line carries its own
        // CR LF.
        EXPECT_EQ(Feed(s.line), s.answer) << "line " << s.line;
        EXPECT_EQ(sim->LineBaud(), s.baud) << "line " << s.line;
    }
    // The GO answer starts the application at once, without waiting for the window to run out.
    EXPECT_EQ(sim->CurrentMode(), Mode::Application);
    EXPECT_EQ(Ask("?T"), "MVOK");
}

// The instrument names the version of the image that runs: the one the boot
// loader received until the next power-on, then the flash's again.
TEST_F(BootTest, ReportsTheVersionOfTheImageThatRuns)
{
    Make(1);
    EXPECT_EQ(Ask("?N"), "\"MV-31 Sim [4.10]\""); // the factory image names no version
    std::string image;
    // The image is read from the build's bin directory and sent line by line; blank lines, such as
    // one left after a final newline, are skipped rather than sent.
    ASSERT_TRUE(ReadWholeFile(std::string(MV_BIN_DIR) + "/projects/standard/system/M31_V320.x", image));
    EXPECT_EQ(Exchange(">HN10=2", kRestart), "OK\rABL1\r");
    EXPECT_EQ(Feed("CGPI\r\n"), "ABL1 MV BOOT 1.0\r");
    EXPECT_EQ(Feed("CLDP\r\n"), "OK\r");
    for (const std::string &line : SplitFileLines(image))
        if (!line.empty())
            ASSERT_EQ(Feed(line + "\r\n"), "OK\r") << line;
    EXPECT_EQ(Feed("CRPG\r\n"), "GO\r");
    EXPECT_EQ(Ask("?N"), "\"MV-31 Sim [3.20]\"");
    // A power cycle discards the loaded image: after the restart delay and the whole window, the
    // flash's application runs again and names 4.10.
    sim->PowerCycle(now);
    Pass(kRestart + kWindow + 1);
    EXPECT_EQ(Ask("?N"), "\"MV-31 Sim [4.10]\"");
}

TEST_F(BootTest, HostClaimsTheBootLoaderWithinItsWindow)
{
    Make(1);
    sim->PowerCycle(now);
    // After a power cycle the announcement comes exactly kRestart later, as it does after a write
    // to property 10.
    EXPECT_EQ(Pass(kRestart), "ABL1\r");
    EXPECT_EQ(Feed("CGPI\r\n"), "ABL1 MV BOOT 1.0\r");
    // A boot loader command inside the window claims the loader, so even twice the window later
    // the core is still in BootLoader.
    Pass(kWindow * 2);
    EXPECT_EQ(sim->CurrentMode(), Mode::BootLoader);
}

TEST_F(BootTest, WithoutApplicationTheBootLoaderStays)
{
    Make(1);
    EXPECT_EQ(Ask("FERASE1"), "OK"); // the directory and the application go
    sim->PowerCycle(now);
    // Past the window the loader has no application to start, so the mode stays BootLoader.
    Pass(kRestart + kWindow + 1);
    EXPECT_EQ(sim->CurrentMode(), Mode::BootLoader);
}

TEST(TekHexRecord, WellFormedRecordsOnly)
{
    // IsTekHexRecord checks a single record given without a delimiter; both the data record and
    // the short termination record pass.
    EXPECT_TRUE(mvsim::IsTekHexRecord(kGoodRecord));
    EXPECT_TRUE(mvsim::IsTekHexRecord("%0A81740100")); // termination record
    // Refused: empty text, a lone percent sign, a record without its leading percent sign, one
    // missing its last digit, and two that differ from accepted records in a single field.
    for (const char *bad : {"", "%", "1264640100AB12CD34", "%1264640100AB12CD3", "%1264040100AB12CD34",
                            "%0A8EE40100"})
        EXPECT_FALSE(mvsim::IsTekHexRecord(bad)) << bad;
}

TEST(FaultSpecText, ParsesKnownFaultsAndRefusesTheRest)
{
    mvsim::FaultSpec faults;
    std::string error;
    // Pairs are separated by commas; the probabilities go to drop, garble and lose, the delay is
    // in milliseconds, and the seed is an unsigned integer.
    ASSERT_TRUE(mvsim::ParseFaultSpec("drop=0.01,garble=0.02,lose=0.001,delay=300,seed=7", faults, error));
    EXPECT_DOUBLE_EQ(faults.drop, 0.01);
    EXPECT_DOUBLE_EQ(faults.garble, 0.02);
    EXPECT_DOUBLE_EQ(faults.lose, 0.001);
    EXPECT_EQ(faults.delayMs, 300);
    EXPECT_EQ(faults.seed, 7u);
    // Refused: probabilities outside 0..1, a name without a value, non-numeric values, unknown
    // names, a negative delay, and a seed with trailing characters.
    for (const char *bad : {"drop=2", "drop=-0.1", "drop", "drop=x", "noise=0.1", "delay=-5", "seed=1.5x"})
        EXPECT_FALSE(mvsim::ParseFaultSpec(bad, faults, error)) << bad;
    // An empty spec is accepted and resets the object, so Any() reports no fault even though the
    // previous parse had filled it.
    EXPECT_TRUE(mvsim::ParseFaultSpec("", faults, error));
    EXPECT_FALSE(faults.Any());
}

class FaultTest : public SimFixture {
protected:
    // The answers to `count` test commands, one per line ("-" for none).
    std::string Run(const mvsim::FaultSpec &faults, int count)
    {
        // Each run builds a new core with the given faults, so two runs with the same seed start
        // from the same random state.
        Make(1, "", false, faults);
        std::string all;
        for (int i = 0; i < count; ++i) {
            // A full second for each exchange lets every answer arrive before the next request is
            // sent; an empty result is recorded as "-".
            const std::string out = Exchange("?HN27", 1'000'000);
            // The answer keeps its delimiter before the added newline, so a normal answer reads
            // "15\r\n" and one whose CR was lost reads "15\n".
            all += (out.empty() ? "-" : out) + "\n";
        }
        return all;
    }
};

TEST_F(FaultTest, SameSeedSameFaults)
{
    mvsim::FaultSpec faults;
    faults.drop = 0.2;
    faults.garble = 0.2;
    faults.lose = 0.2;
    faults.seed = 7;
    const std::string first = Run(faults, 200);
    EXPECT_EQ(Run(faults, 200), first);
    faults.seed = 8;
    // A different seed changes the sequence of faults, so the whole transcript differs.
    EXPECT_NE(Run(faults, 200), first);
    // every kind of fault happened
    EXPECT_NE(first.find("-\n"), std::string::npos);
    EXPECT_NE(first.find("15\n"), std::string::npos); // lost delimiter
    EXPECT_NE(first.find("15\r\n"), std::string::npos);
}

TEST_F(FaultTest, EachFaultDoesWhatItSays)
{
    mvsim::FaultSpec drop;
    drop.drop = 1;
    // With a probability of 1, drop removes every answer.
    EXPECT_EQ(Run(drop, 3), "-\n-\n-\n");
    mvsim::FaultSpec lose;
    lose.lose = 1;
    // With a probability of 1, lose removes the CR from every answer and leaves only the bare
    // value.
    EXPECT_EQ(Run(lose, 2), "15\n15\n");
    mvsim::FaultSpec garble;
    garble.garble = 1;
    const std::string lines = Run(garble, 50);
    // Every garbled answer is "15\r" plus the added newline, four bytes, so the loop steps through
    // the transcript in fours and the delimiter must survive intact.
    for (size_t at = 0; at < lines.size(); at += 4) {
        const std::string out = lines.substr(at, 4);
        EXPECT_EQ(out.substr(2), "\r\n");
        // The comparison works as an exclusive or: one of the two digits still matches its
        // original and the other does not.
        EXPECT_TRUE((out[0] == '1') != (out[1] == '5')) << out; // exactly one character changed
    }
}

TEST_F(FaultTest, DelayHoldsEveryAnswer)
{
    mvsim::FaultSpec faults;
    faults.delayMs = 300;
    Make(1, "", false, faults);
    // With a 300 ms delay nothing leaves within 299 999 microseconds of the request, and the
    // answer appears at exactly 300 000.
    EXPECT_EQ(Exchange("?T", 299'999), "");
    EXPECT_EQ(Pass(1), "MVOK\r");
}

} // namespace
