// Real programs compiled by the compiler library and run on the VTPs.
#include <gtest/gtest.h>

#include "CompiledPrograms.h"
#include "FactoryPrograms.h"
#include "VtpTestSupport.h"

using vtptest::Bench;
using vtptest::CompileSource;

namespace
{

// One compiled test program, with the colon-joined answer expected for its query after the run.
struct Program {
    const char *name;
    std::string source;
    uint64_t ms;       // simulated time to run
    std::string query; // read afterwards
    std::string expected;
};

// Lets gtest print a parameter by its name instead of dumping the whole source text.
void PrintTo(const Program &p, std::ostream *os)
{
    *os << p.name;
}

// Parameterised over each program paired with the Debug flag, so every program is compiled and run
// twice.
class CompiledPrograms : public ::testing::TestWithParam<std::tuple<Program, bool>>
{
};

// Each program runs from PS1M, with and without the Debug option's statement ends.
TEST_P(CompiledPrograms, LeaveExpectedValues)
{
    const auto &[p, debug] = GetParam();
    std::string code;
    ASSERT_TRUE(CompileSource(p.source, code, debug)) << code;
    Bench bench;
    // Every factory flash program is put into the fake instrument's files by number, so the
    // LaunchFile program can find file 12.
    for (const auto &f : mvsim::FactoryPrograms())
        bench.instrument.files[f.number] = f.objectCode;
    // Only properties 36 and 37 exist on the fake instrument; FakeInstrument refuses any other
    // index.
    bench.instrument.properties = {{36, "0"}, {37, "0"}};
    // Started on VTP 1, so the VN1xx registers queried below describe this program's VTP.
    ASSERT_EQ(bench.LoadAndStart(code, 1), "OK");
    bench.Advance(p.ms);
    // On failure, prints VTP 1's state, fault address and error text together with the object
    // code, which tells a wrong value apart from a program that stopped on a fault.
    EXPECT_EQ(bench.Ask(p.query), p.expected) << "VTP 1 state " << bench.Ask("?VN103:?VN105:?VS105") << "\n"
                                              << code;
}

// clang-format off
const Program kPrograms[] = {
    {"ForLoops", R"(
PROCESS Start
  EXPORT NUMERIC S 1
  EXPORT NUMERIC T 2
  EXPORT NUMERIC I 3
  FOR I = 1 TO 10
    S = S + I
  NEXT I
  FOR I = 1 TO 10 STEP 3
    T = T + I
    IF I = 7 THEN
      EXIT FOR
    END IF
  NEXT I
END PROCESS
)", 5, "?GN10001:?GN10002:?GN10003:?VN103", "55:12:7:0"},

    {"NestedLoopsAndExitLoop", R"(
PROCESS Start
  EXPORT NUMERIC A 1
  EXPORT NUMERIC B 2
  EXPORT NUMERIC C 3
  LOOP 3
    A = A + 1
    LOOP 4
      B = B + 1
    END LOOP
  END LOOP
  LOOP
    C = C + 1
    IF C = 7 THEN
      EXIT LOOP
    END IF
  END LOOP
  LOOP 0
    C = 100
  END LOOP
END PROCESS
)", 5, "?GN10001:?GN10002:?GN10003:?VN102:?VN103", "3:12:7:0:0"},

    {"SelectNumbersAndTexts", R"(
PROCESS Start
  EXPORT NUMERIC R 1
  EXPORT STRING W 20
  LOCAL NUMERIC I
  LOCAL STRING T
  FOR I = 1 TO 4
    SELECT I
    CASE 1
      R = R + 1
    CASE 3
      R = R + 100
    CASE ELSE
      R = R + 10
    END SELECT
  NEXT I
  T = "b"
  SELECT T
  CASE "B"
    W = "upper"
  CASE "b"
    W = "lower"
  END SELECT
END PROCESS
)", 5, "?GN10001:?GS10020", "121:\"lower\""},

    {"GosubAndReturn", R"(
PROCESS Start
  EXPORT NUMERIC A 1
  GOSUB BUMP
  GOSUB BUMP
  A = A * 10
  EXIT PROCESS
  LABEL BUMP
  A = A + 1
  RETURN
END PROCESS
)", 5, "?GN10001:?VN103", "20:0"},

    {"TextBuiltIns", R"(
PROCESS Start
  EXPORT NUMERIC N 1
  EXPORT NUMERIC C 2
  EXPORT NUMERIC V 3
  EXPORT STRING M 20
  EXPORT STRING H 40
  EXPORT STRING S 60
  LOCAL STRING T
  LOCAL NUMERIC X
  T = "HELLO"
  N = LEN(T)
  C = ASC(T, 2)
  M = MID(T, 3)
  X = 255
  H = HEX(X, 4)
  S = STR(N) + CHR(65)
  V = VAL("41.5") + 1
END PROCESS
)", 5, "?GN10001:?GN10002:?GN10003:?GS10020:?GS10040:?GS10060", "5:69:42.5:\"LLO\":\"00FF\":\"5A\""},

    {"NumericBuiltInsAndLogic", R"(
PROCESS Start
  EXPORT NUMERIC A 1
  EXPORT NUMERIC B 2
  EXPORT NUMERIC C 3
  EXPORT NUMERIC D 4
  LOCAL NUMERIC X
  X = -7.5
  A = ABS(X)
  B = INT(X)
  C = NOT(0)
  X = 3
  D = X = 3 AND 1
END PROCESS
)", 5, "?GN10001:?GN10002:?GN10003:?GN10004", "7.5:-8:-1:-1"},

    {"BytesMeNegAndInlineCode", R"(
PROCESS Start
  EXPORT NUMERIC A 1
  EXPORT NUMERIC B 2
  EXPORT NUMERIC C 3
  EXPORT STRING S 20
  LOCAL NUMERIC V
  V = 300
  CALL SETBYTE(7, V)
  A = GETBYTE(7)
  V = ME
  B = NEG(V)
  V = 2.75
  S = ISTR(V)
  ASM {TIN42GN10003}
END PROCESS
)", 5, "?GN10001:?GN10002:?GN10003:?GS10020", "44:-1:42:\"2\""},

    {"LaunchFile", R"(
PROCESS Start
  LAUNCH FILE 12 WITH 3
END PROCESS
)", 10, "?GN10002:?VN300", "-1:12"},

    {"PropertiesOfTheInstrument", R"(
PROCESS Start
  EXPORT NUMERIC F 1
  TONEA.FREQ = 1000
  F = TONEA.FREQ + 1
  WITH TONEA
    .LEVEL = 2
  END WITH
END PROCESS
)", 5, "?GN10001", "1001"},

    {"DivisionByZeroStopsWithAnError", R"(
PROCESS Start
  EXPORT NUMERIC A 1
  LOCAL NUMERIC Z
  A = 1 / Z
  A = 5
END PROCESS
)", 5, "?GN10001:?VN103", "0:5"},
};

// Programs of several PROCESS, SUB and FUNCTION blocks.
const Program kMultiBlockPrograms[] = {
    {"SubsAndFunctionsInsideLoops", R"(
FUNCTION NUMERIC SQUARE(NUMERIC X)
END FUNCTION WITH X * X
FUNCTION STRING TWICE(STRING S)
END FUNCTION WITH S + S
SUB ADDTO(NUMERIC V, STRING S)
  EXPORT NUMERIC TOTAL 1
  EXPORT STRING NAME 20
  LOOP 2
    TOTAL = TOTAL + V
  END LOOP
  NAME = NAME + S
END SUB
PROCESS Start
  EXPORT NUMERIC SQ 2
  EXPORT STRING T 40
  LOCAL NUMERIC I
  LOOP 3
    I = I + 1
    CALL ADDTO(I, "X")
    SQ = SQ + SQUARE(I)
  END LOOP
  T = TWICE("AB")
END PROCESS
)", 5, "?GN10001:?GN10002:?GS10020:?GS10040:?VN102", "12:14:\"XXX\":\"ABAB\":0"},

    {"LaunchHaltResumeStop", R"(
PROCESS Start
  EXPORT NUMERIC A 1
  EXPORT NUMERIC B 2
  EXPORT NUMERIC SAME 3
  EXPORT NUMERIC MORE 4
  LAUNCH PROCESS Worker WITH 2
  CALL WAIT(20)
  HALT 2
  B = A
  CALL WAIT(20)
  IF A = B THEN
    SAME = -1
  END IF
  RESUME 2
  CALL WAIT(20)
  STOP 2
  IF A > B THEN
    MORE = -1
  END IF
END PROCESS
PROCESS Worker
  EXPORT NUMERIC A 1
  LOOP
    A = A + 1
    CALL WAIT(1)
  END LOOP
END PROCESS
)", 100, "?GN10003:?GN10004:?VN103:?VN203", "-1:-1:0:0"},

    {"HaltUntilEndsWhenResumed", R"(
PROCESS Start
  EXPORT NUMERIC R 1
  LAUNCH PROCESS Sleeper WITH 3
  CALL WAIT(10)
  RESUME 3
END PROCESS
PROCESS Sleeper
  EXPORT NUMERIC R 1
  EXPORT NUMERIC T 2
  R = HALTUNTIL(0)
  T = HALTUNTIL(5)
END PROCESS
)", 50, "?GN10001:?GN10002:?VN303", "-1:0:0"},

};
// clang-format on

auto TestName = [](const auto &info) {
    // Names each instance after its program, with a _Debug suffix when compiled with the Debug
    // option, e.g. ForLoops and ForLoops_Debug.
    return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_Debug" : "");
};

// Combine forms the cross product of the programs and both Debug values.
INSTANTIATE_TEST_SUITE_P(MultiBlock, CompiledPrograms,
                         ::testing::Combine(::testing::ValuesIn(kMultiBlockPrograms), ::testing::Bool()),
                         TestName);

INSTANTIATE_TEST_SUITE_P(Run, CompiledPrograms,
                         ::testing::Combine(::testing::ValuesIn(kPrograms), ::testing::Bool()), TestName);

// WAIT must count simulated time. At 50 ms the program is still inside WAIT(100), with A = 1 and
// property 36 untouched. By 110 ms the property write and A = 2 are done, and the VTP has ended.
TEST(CompiledRun, PropertyWritesReachTheInstrumentAndWaitUsesSimulatedTime)
{
    std::string code;
    ASSERT_TRUE(CompileSource(R"(
PROCESS Start
  EXPORT NUMERIC A 1
  A = 1
  CALL WAIT(100)
  TONEA.FREQ = 2500
  A = 2
END PROCESS
)",
                              code))
        << code;
    Bench bench;
    // Only property 36 is offered, so the TONEA.FREQ write succeeds only if it lands on index 36.
    bench.instrument.properties = {{36, "0"}};
    // Started on VTP 2, so its state is read from VN203 rather than VN103, while GN10001 is a
    // global register.
    bench.LoadAndStart(code, 2);
    bench.Advance(50);
    // State 1 means VTP 2 is still running; it reads 0 once the program has ended.
    EXPECT_EQ(bench.Ask("?GN10001:?VN203"), "1:1");
    EXPECT_EQ(bench.instrument.properties[36], "0");
    // Sixty more milliseconds bring the clock to 110, past the end of the 100 ms wait.
    bench.Advance(60);
    EXPECT_EQ(bench.Ask("?GN10001:?VN203"), "2:0");
    EXPECT_EQ(bench.instrument.properties[36], "2500");
}

} // namespace
