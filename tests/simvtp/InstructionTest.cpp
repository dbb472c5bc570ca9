// Hand-written object code run on one VTP; each row checks the values it leaves.
#include <gtest/gtest.h>

#include "VtpTestSupport.h"

using vtptest::Assemble;
using vtptest::Bench;

namespace
{

// One hand-written program, with the colon-joined answer its query should give.
struct Case {
    const char *name;
    std::string code;  // runs on VTP 1 until it stops
    std::string query; // colon-joined queries
    std::string expected;
};

// Lets gtest print a case by its name rather than its object code.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

class Instructions : public ::testing::TestWithParam<Case>
{
};

// Each case gets 50 simulated milliseconds, which these short programs need far less than. A
// nonzero VN103 afterwards means the program is still running or stopped on a fault, and the
// message then prints the fault text from VS105.
TEST_P(Instructions, LeaveExpectedValues)
{
    const Case &c = GetParam();
    Bench bench;
    // Properties 5 and 6 serve the HN5 and HS6 reads and writes of PropertiesReadAndWrite; any
    // other index is refused.
    bench.instrument.properties = {{5, "440"}, {6, "MODE A"}};
    ASSERT_EQ(bench.LoadAndStart(c.code), "OK");
    bench.Advance(50);
    EXPECT_EQ(bench.Ask("?VN103"), "0") << "program did not end; error " << bench.Ask("?VS105");
    EXPECT_EQ(bench.Ask(c.query), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Vtp, Instructions, ::testing::Values(
    Case{"MoveAndArithmetic", "TIN2VN6AAIN3AMIN4TVN6GN1TIN10VN6ASIN2.5ADIN3TVN6GN2", "?GN1:?GN2", "20:2.5"},
    Case{"ReversedForms", "TIN4VN6TIN10VN7AsVN7TVN6GN1TIN4VN6AdVN7TVN6GN2TIS\"B\"VS6AaIS\"A\"TVS6GS3",
         "?GN1:?GN2:?GS3", "6:2.5:\"AB\""},
    Case{"TextAppendAndCut", "TIS\"0123456789\"VS6AAVS6AAVS6AAVS6AAVS6AAVS6AAVS6AAVS6TVS6GS20MLTVN6GN1",
         "?GN1", "1280"},
    Case{"TextRegisterHoldsStringSize", "TIS\"0123456789\"VS6AAVS6AAVS6AAVS6AAVS6AAVS6AAVS6AAVS6TVS6GS20TGS20VS6MLTVN6GN1",
         "?GN1", "64"},
    Case{"NumberComparisonsGiveMinusOne", "TIN1VN6ALIN2TVN6GN1TIN1VN6AGIN2TVN6GN2TIN2VN6AIIN2TVN6GN3TIN2VN6AJIN3TVN6GN4",
         "?GN1:?GN2:?GN3:?GN4", "-1:0:-1:0"},
    Case{"TextComparisonIsCaseSensitive", "TIS\"abc\"VS6AEIS\"ABC\"TVN6GN1TIS\"abc\"VS6AGIS\"ABC\"TVN6GN2TIS\"a\"VS6AQIS\"a\"TVN6GN3",
         "?GN1:?GN2:?GN3", "0:-1:0"},
    Case{"LogicalAndBitwise", "TIN-1VN6ANIN5TVN6GN1TIN0VN6AOIN0TVN6GN2TIN12VN6AnIN10TVN6GN3TIN12VN6AXIN10TVN6GN4TIN0VN6MTTVN6GN5",
         "?GN1:?GN2:?GN3:?GN4:?GN5", "-1:0:8:6:-1"},
    Case{"NumericBuiltIns", "TIN-2.5VN6MITVN6GN1TIN-3VN6MATVN6GN2TIN4VN6MNTVN6GN3TIN1VN6MeMlTVN6GN4TIN0VN6MtTVN6GN5",
         "?GN1:?GN2:?GN3:?GN4:?GN5", "-3:3:-4:1:0"},
    Case{"TextBuiltIns", "TIN3.75VN6MSTVS6GS1TIN-3.75VN6MsTVS6GS17TIS\"12.5V\"VS6MFTVN6GN40TIN65VN6MCTVS6GS41",
         "?GS1:?GS17:?GN40:?GS41", "\"3.75\":\"-3\":12.5:\"A\""},
    Case{"MidAndAsc", "TIS\"HELLO\"VS6TIN2VN6MMTVS6GS1TVN6GN40TIS\"HI\"VS6TIN9VN6MMTVS6GS17TVN6GN41",
         "?GS1:?GN40:?GS17:?GN41", "\"ELLO\":69:\"\":0"},
    Case{"SumsShowWithoutBinaryNoise", "TIN0.1VN6AAIN0.2TVN6GN1MSTVS6GS2", "?GN1:?GS2", "0.3:\"0.3\""},
    Case{"HexPadsToDigits", "TIN255VN6AHIN4TVS6GS1TIN-1VN6AHIN2TVS6GS17", "?GS1:?GS17", "\"00FF\":\"FFFFFFFF\""},
    Case{"ByteArea", "TIN7VN6AwIN300TIN8VN6AwIN65TIN7VN6ArIN7TVN6GN1TIN8VN6ArIN8TVN6GN2", "?GN1:?GN2", "44:65"},
    Case{"MeIsTheRunningVtp", "METVN6GN1", "?GN1", "1"},
    Case{"GlobalRegistersUseTheOffset", "TIN5GN10003TIN6GN3", "?GN10003:?GN3", "5:6"},
    Case{"QuotedLiteralKeepsInnerMark", "TIS\"A\"\"B\"GS1TGS1VS6MLTVN6GN40", "?GS1:?GN40", "\"A\"\"B\":3"},
    Case{"JumpsOnTruth", Assemble("TIN0VN6JTIN[a]TIN1GN1{a}TIN-1VN6JFIN[b]TIN2GN2{b}TIN5VN6JTIN[c]TIN9GN3{c}"),
         "?GN1:?GN2:?GN3", "1:2:0"},
    Case{"LabelsAndCountedLoop", // LOOP 3 with its stack entries, as the compiler writes it
         "TIN3VN6SJIN0ASIN1CLIN0F1SATGN1VN6AAIN1TVN6GN1TVN11GN2SOSRX1SQTVN2GN3",
         "?GN1:?GN2:?GN3", "3:7:0"},
    Case{"ExitLoopDropsBothEntries",
         "TIN1VN6SJIN0SATGN1VN6AAIN1TVN6GN1AEIN4CLIN0F2SOSRX2SOBUF1X1SQTVN2GN2", "?GN1:?GN2", "4:0"},
    Case{"GosubAndReturn", Assemble("SJIN15JUIN[s]TIN7GN2ZS0{s}TIN1GN1SR"), "?GN1:?GN2:?VN102", "1:7:0"},
    Case{"SubParametersAndPops", // CALL S(5, "X"): pushes from the last, parameter k is VN(10+k)
         Assemble("SPIS\"X\"SPIN5SJIN15JUIN[s]SOSOZS0{s}TVN11GN1TVS12GS2SR"), "?GN1:?GS2:?VN102", "5:\"X\":0"},
    Case{"FunctionResultInAccumulator", Assemble("SPIN6SJIN15JUIN[f]SQTVN6GN1ZS0{f}TVN11VN6AMVN11SR"),
         "?GN1", "36"},
    Case{"PropertiesReadAndWrite", "THN5VN6AAIN1THN5GN1TVN6HN5THS6GS2TIS\"B\"HS6", "?GN1:?GS2", "440:\"MODE A\""},
    Case{"StatementEndsAreIgnored", "TIN1GN1::TIN2GN2:", "?GN1:?GN2", "1:2"}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

TEST(Instructions, PropertyWritesReachTheInstrument)
{
    Bench bench;
    bench.instrument.properties = {{5, "440"}, {6, "MODE A"}};
    // 1000 is added to property 5's 440 and written back, so only a write that reached the fake
    // instrument's map reads 1440 there.
    bench.LoadAndStart("TIN1000VN6AAHN5TVN6HN5TIS\"MODE B\"HS6");
    bench.Advance(5);
    EXPECT_EQ(bench.instrument.properties[5], "1440");
    EXPECT_EQ(bench.instrument.properties[6], "MODE B");
}

// A program expected to fault, with the error state VN103 should hold afterwards.
struct FaultCase {
    const char *name;
    std::string code;
    int state;
    int address; // of the faulting instruction
};

void PrintTo(const FaultCase &c, std::ostream *os)
{
    *os << c.name;
}

class Faults : public ::testing::TestWithParam<FaultCase>
{
};

// A fault stops the VTP in an error state that names the instruction.
TEST_P(Faults, StopTheVtpWithAnErrorState)
{
    const FaultCase &c = GetParam();
    Bench bench;
    // Only property 5 exists, so RefusedProperty's read of property 77 is refused by the fake
    // instrument.
    bench.instrument.properties = {{5, "1"}};
    bench.LoadAndStart(c.code);
    bench.Advance(5);
    // The state and the address of the faulting instruction are checked together, e.g.
    // DivisionByZero expects "5:14" for the ADIN0 that starts at address 14.
    EXPECT_EQ(bench.Ask("?VN103:?VN105"), std::to_string(c.state) + ":" + std::to_string(c.address));
    // The error text must not be empty; an empty text reads back as two quote marks.
    EXPECT_NE(bench.Ask("?VS105"), "\"\"");
    bench.Advance(5); // stays put
    // A second run of 5 ms must leave the same error state.
    EXPECT_EQ(bench.Ask("?VN103"), std::to_string(c.state));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Vtp, Faults, ::testing::Values(
    FaultCase{"DivisionByZero", "TIN1GN1TIN5VN6ADIN0TIN2GN1", 5, 14},
    FaultCase{"ReversedDivisionByZero", "TIN0VN6AdIN5", 5, 7},
    FaultCase{"InvalidCode", "TIN1GN1QQ", 3, 7},
    FaultCase{"UnfilledJump", "TIN1GN1JUIN*****", 3, 7},
    FaultCase{"RegisterBeyondTheSpace", "TIN1GN1TIN1GN9999", 3, 7},
    FaultCase{"PopFromEmptyStack", "TIN1GN1SO", 6, 7},
    FaultCase{"ParameterWithoutEntry", "TVN11GN1", 6, 0},
    FaultCase{"StackOverflow", "X1SABUF1", 6, 2},
    FaultCase{"JumpIntoAnInstruction", "TIN1GN1JUIN00001", 7, 7},
    FaultCase{"BranchToMissingLabel", "BUF4", 7, 0},
    FaultCase{"ReturnToNowhere", "SPIN3SR", 7, 5},
    FaultCase{"RefusedProperty", "THN77VN6", 8, 0},
    FaultCase{"MissingProgramFile", "TIN77VN6ZF2FVN6", 9, 8},
    FaultCase{"NoSuchVtp", "ZS7", 10, 0},
    FaultCase{"LogOfZero", "TIN0VN6Ml", 11, 7},
    FaultCase{"ByteOutsideTheArea", "TIN5000VN6ArVN6", 12, 10}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

} // namespace
