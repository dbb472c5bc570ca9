// Program commands, run states and the variable queries of the engine.
#include <gtest/gtest.h>

#include "FactoryPrograms.h"
#include "VtpTestSupport.h"

using vtptest::Bench;

namespace
{

const std::string kForever = "X1TGN1VN6AAIN1TVN6GN1BUF1"; // register 1 counts for ever

TEST(Commands, AnswerOkOrRefuse)
{
    Bench bench;
    struct Row {
        const char *request;
        const char *answer;
    } rows[] = {
        {"PS1M", "Err=No program in memory"},
        {"PC", "OK"},
        {"PL\"TIN1GN1\"", "OK"},
        {"PS5M", "Err=No VTP 5"},
        {"PS0M", "Err=No VTP 0"},
        {"PS1F99", "Err=No program file 99"},
        {"PS2M", "OK"},
        {"PX9", "Err=No VTP 9"},
        {"PT1", "Err=VTP 1 is not halted"},
        {"PX0", "OK"},
        {"PH0", "OK"},
        {"PR0", "OK"},
        {"PT0", "OK"}, // like PH0 and PR0: every VTP (those not halted stay as they are)
        {"PQ1", "(not handled)"},
        {"?HN5", "(not handled)"},
        {"?VN503", "Err=Unknown variable ?VN503"},
        {"?VN103:?HN5", "(not handled)"},
        {"?VN108", "Err=Unknown variable ?VN108"},
        {"?GN1@7", "Err=Unknown variable ?GN1@7"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(bench.Ask(row.request), row.answer) << row.request;
}

TEST(Commands, RunStatesFollowStopHaltResume)
{
    Bench bench;
    ASSERT_EQ(bench.LoadAndStart(kForever, 2), "OK");
    EXPECT_EQ(bench.Ask("?VN103:?VN203:?VN303:?VN403"), "0:1:0:0");
    EXPECT_EQ(bench.Ask("?VN200"), "-1"); // source: RAM
    bench.Advance(2);
    bench.Ask("PH2");
    EXPECT_EQ(bench.Ask("?VN203"), "2");
    std::string held = bench.Ask("?GN1@2");
    bench.Advance(2);
    EXPECT_EQ(bench.Ask("?GN1@2"), held) << "a halted VTP ran";
    // PT runs one instruction of a halted VTP.
    std::string pc = bench.Ask("?VN201");
    EXPECT_EQ(bench.Ask("PT2"), "OK");
    EXPECT_NE(bench.Ask("?VN201"), pc);
    EXPECT_EQ(bench.Ask("?VN203"), "2");
    bench.Ask("PR2");
    bench.Advance(2);
    EXPECT_NE(bench.Ask("?GN1@2"), held);
    EXPECT_EQ(bench.Ask("PX2"), "OK");
    EXPECT_EQ(bench.Ask("?VN203"), "0");
    std::string stopped = bench.Ask("?GN1");
    bench.Advance(2);
    EXPECT_EQ(bench.Ask("?GN1"), stopped)
        << "registers are kept after a stop and ?GN reads the VTP started last";
}

TEST(Commands, RamProgramComesInQuotedPiecesAndStaysForRunningVtps)
{
    Bench bench;
    bench.Ask("PC");
    bench.Ask("PL\"TIS\"\"A:B\"\"GS1\""); // a literal with a colon, quoted as the loader sends it
    bench.Ask("PL\"TIN7GN40\"");
    bench.Ask("PS1M");
    bench.Advance(1);
    EXPECT_EQ(bench.Ask("?GS1@1:?GN40@1"), "\"A:B\":7");
}

TEST(Commands, FullRamRefusesMoreAndKeepsItsProgram)
{
    Bench bench;
    bench.Ask("PC");
    std::string code = "TIN1GN1" + std::string(16384 - 7, ':');
    for (size_t p = 0; p < code.size(); p += 100)
        ASSERT_EQ(bench.Ask("PL\"" + code.substr(p, 100) + "\""), "OK") << p;
    EXPECT_EQ(bench.Ask("PL\":\""), "Err=Program memory full");
    EXPECT_EQ(bench.Ask("PS1M"), "OK");
    bench.Advance(20);
    EXPECT_EQ(bench.Ask("?GN1:?VN103"), "1:0");
}

TEST(Commands, DetailQueriesAnswerLiveValues)
{
    Bench bench;
    // Push 42 and "T", put 5 and "AB" into the accumulators, then wait 100 ms.
    bench.LoadAndStart("SPIN42SPIS\"T\"TIN5VN6TIS\"AB\"VS6TIN3VN7TIS\"Z\"VS7TIN100VN6WVN6TIN9GN1");
    bench.Advance(10);
    EXPECT_EQ(bench.Ask("?VN100:?VN101:?VN102:?VN104:?VN106:?VN107:?VS106:?VS107"),
              "-1:59:2:91:100:3:\"AB\":\"Z\"");
    EXPECT_EQ(bench.Ask("?VS110:?VN111:?VN112"), "\"T\":42:0");
    bench.Advance(95);
    EXPECT_EQ(bench.Ask("?GN1:?VN103:?VN104"), "9:0:0");
    // A HALTUNTIL with a time limit shows what is left of it.
    bench.LoadAndStart("TIN300VN6EWVN6");
    bench.Advance(100);
    EXPECT_EQ(bench.Ask("?VN103:?VN104"), "4:201"); // it began at the first run, 1 ms after the start
}

TEST(Commands, ResetOfTheInstrumentClearsEverything)
{
    Bench bench;
    bench.LoadAndStart("TIN4GN10001" + kForever, 3);
    bench.Advance(1);
    bench.engine->Reset();
    EXPECT_EQ(bench.Ask("?VN303:?GN10001"), "0:0");
    EXPECT_EQ(bench.Ask("PS1M"), "Err=No program in memory");
}

// The reset program started on VTP 1 stops the others and ends, as the
// environment's reset-before-run waits for.
TEST(FactoryProgramsRun, ResetStopsOtherVtpsAndEnds)
{
    Bench bench;
    for (const auto &p : mvsim::FactoryPrograms())
        bench.instrument.files[p.number] = p.objectCode;
    bench.LoadAndStart(kForever, 2);
    bench.Ask("PS3M");
    bench.Ask("PS4M");
    EXPECT_EQ(bench.Ask("?VN203:?VN303:?VN403"), "1:1:1");
    EXPECT_EQ(bench.Ask("PX0"), "OK");
    bench.Ask("PS2M");
    EXPECT_EQ(bench.Ask("PS1F2"), "OK");
    EXPECT_EQ(bench.Ask("?VN103:?VN100"), "1:2");
    bench.Advance(1);
    EXPECT_EQ(bench.Ask("?VN103:?VN203:?VN303:?VN403"), "0:0:0:0");
}

struct FactoryCase {
    int number;
    int vtp;
    uint64_t ms;
    std::string query;
    std::string expected;
};

void PrintTo(const FactoryCase &c, std::ostream *os)
{
    *os << "program " << c.number;
}

class FactoryProgramsRunTo : public ::testing::TestWithParam<FactoryCase>
{
};

TEST_P(FactoryProgramsRunTo, TheirDocumentedEnd)
{
    const FactoryCase &c = GetParam();
    Bench bench;
    for (const auto &p : mvsim::FactoryPrograms())
        bench.instrument.files[p.number] = p.objectCode;
    bench.LoadAndStart(kForever, 4); // something for the system programs to act on
    EXPECT_EQ(bench.Ask("PS" + std::to_string(c.vtp) + "F" + std::to_string(c.number)), "OK");
    bench.Advance(c.ms);
    EXPECT_EQ(bench.Ask(c.query), c.expected) << bench.Ask("?VS" + std::to_string(c.vtp) + "05");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Factory, FactoryProgramsRunTo, ::testing::Values(
    FactoryCase{1, 1, 150, "?VN103:?VN403:?VN100", "0:0:6"},   // ran on into the launcher
    FactoryCase{3, 2, 150, "?VN203:?VN200:?VN403", "0:6:0"},
    FactoryCase{4, 1, 5, "?VN103:?VN403", "0:2"},
    FactoryCase{6, 1, 50, "?VN103:?VN403", "1:0"},             // still in its 100 ms wait
    FactoryCase{6, 1, 150, "?VN103:?VN403", "0:0"},
    FactoryCase{7, 1, 500, "?VN103:?VN104", "1:501"}, // the wait began at the first run, 1 ms
    FactoryCase{8, 1, 500, "?VN103", "4"},
    FactoryCase{9, 1, 5000, "?VN103", "1"},
    FactoryCase{10, 1, 1000, "?GN10001", "10"},
    FactoryCase{11, 1, 50, "?VN103:?GN1@1", "0:1000"},
    FactoryCase{12, 1, 5, "?VN103:?GN10002", "0:-1"}),
    [](const auto &info) { return "Program" + std::to_string(info.param.number) + "_" + std::to_string(info.index); });
// clang-format on

TEST(FactoryProgramsRun, ResumeOthersWakesAnEventWait)
{
    Bench bench;
    for (const auto &p : mvsim::FactoryPrograms())
        bench.instrument.files[p.number] = p.objectCode;
    bench.Ask("PS2F8");
    bench.Advance(5);
    EXPECT_EQ(bench.Ask("?VN203"), "4");
    bench.Ask("PS1F5");
    bench.Advance(5);
    EXPECT_EQ(bench.Ask("?VN203:?VN206:?VN103"), "0:-1:0");
}

} // namespace
