// Every error a check raises, with its exact error line, and the driver's
// error handling (early ends, MaxErrorCount, unexpected failures).

#include "CompilerErrors.h"
#include "CompilerFailure.h"
#include "CompilerListing.h"
#include "CompilerState.h"
#include "CompilerTestSupport.h"

#include <gtest/gtest.h>

namespace {

using compiler_test::Result;
using compiler_test::TempProject;

// Target and version default to MV-31 version 2, so only rows that test version limits (the 1005
// rows) need to name them.
struct ErrorCase {
    const char *source;
    int code;
    int line;
    const char *target = "MV-31";
    const char *version = "2";
};

// `detail` is appended to the message text, as the 1064 lines do with the name of an unresolved
// label.
std::string Expected(int code, int line, const std::string &detail = "")
{
    return ErrorLine(code, ErrorMessage(code) + detail, "L=" + std::to_string(line) + ",F=main.src");
}

// Carries no state; each ErrorCase row becomes one test.
class ErrorCodeTest : public ::testing::TestWithParam<ErrorCase> {};

// Stable, readable test names: the error, its line and the case's place.
std::string ErrorCaseName(const ::testing::TestParamInfo<ErrorCase> &Info)
{
    return "E" + std::to_string(Info.param.code) + "_Line" + std::to_string(Info.param.line) + "_" +
           std::to_string(Info.index);
}

// With "D", the first error ends the compilation, so the count is 1, the .err file has exactly
// that one line, and no program file exists.
TEST_P(ErrorCodeTest, StopAtFirstWritesExactlyOneLine)
{
    const ErrorCase &c = GetParam();
    TempProject p;
    p.Option("Target", c.target);
    p.Option("Version", c.version);
    p.Source("main.src", c.source);
    Result r = p.Compile("D");
    EXPECT_EQ(r.errors, 1);
    ASSERT_EQ(r.errorLines.size(), 1u);
    EXPECT_EQ(r.errorLines[0], Expected(c.code, c.line)) << c.source;
    EXPECT_FALSE(r.programWritten);
}

INSTANTIATE_TEST_SUITE_P(
    Checks, ErrorCodeTest,
    ::testing::Values(
        ErrorCase{"PROCESS P\nLOCAL STRING S\nS = CHR(65)\nEND PROCESS\n", 1005, 3, "MV-31", "1"},
        ErrorCase{"PROCESS P\nLOCAL NUMERIC X\nX = ME\nEND PROCESS\n", 1005, 3, "MV-31", "1"},
        ErrorCase{"PROCESS P\n5 = X\nEND PROCESS\n", 1010, 2},
        ErrorCase{"PROCESS P\nS = \"open\nEND PROCESS\n", 1011, 2},
        ErrorCase{"PROCESS P\nX = 1 # 2\nEND PROCESS\n", 1012, 2},
        ErrorCase{"PROCESS P\nMY_OBJ.FREQ = 1\nEND PROCESS\n", 1012, 2},
        ErrorCase{"PROCESS P\nWITH 5\nEND WITH\nEND PROCESS\n", 1012, 2},
        ErrorCase{"PROCESS P\nCONST K = 12\nSTOP K\nEND PROCESS\n", 1012, 3},
        ErrorCase{"PROCESS P\nLOCAL NUMERIC X\nLAUNCH PROCESS P WITH X\nEND PROCESS\n", 1012, 3},
        ErrorCase{"PROCESS P\nHALT\nEND PROCESS\n", 1012, 2},
        ErrorCase{"X = 1\n", 1020, 1},
        ErrorCase{"PROCESS P\nLOCAL NUMERIC X\nX = (1)\nEND PROCESS\n", 1021, 3},
        ErrorCase{"PROCESS P\nLOCAL NUMERIC X\nLOCAL NUMERIC Y\nX = -Y\nEND PROCESS\n", 1021, 4},
        ErrorCase{"PROCESS P\nLOCAL NUMERIC X\nLOCAL STRING S\nX = LEN(S + S)\nEND PROCESS\n", 1021, 4},
        ErrorCase{"PROCESS P\nPROCESS Q\nEND PROCESS\n", 1021, 2},
        ErrorCase{"PROCESS P\nSUB S\nEND SUB\nEND PROCESS\n", 1021, 2},
        ErrorCase{"SUB T\nFUNCTION NUMERIC F\nEND FUNCTION\nEND SUB\n", 1021, 2},
        ErrorCase{"PROCESS P Q\n", 1021, 1},
        ErrorCase{"GLOBAL NUMERIC\n", 1021, 1},
        ErrorCase{"CONST X = Y\n", 1021, 1},
        ErrorCase{"SUB S(NUMERIC A) X\nEND SUB\n", 1021, 1},
        ErrorCase{"PROCESS P\nLAUNCH PROCESS P WITH ME\nEND PROCESS\n", 1021, 2},
        ErrorCase{"PROCESS P\nLAUNCH PROCESS P\nEND PROCESS\n", 1021, 2},
        ErrorCase{"PROCESS P\nASM ZS0\nEND PROCESS\n", 1021, 2},
        ErrorCase{"PROCESS P\nLOCAL NUMERIC X\nCALL SETBYTE(5, ABS)\nEND PROCESS\n", 1021, 3},
        ErrorCase{"PROCESS P\nEND PROCESS X\n", 1021, 2},
        ErrorCase{"PROCESS P\nIF 1 THEN\nEND IF X\nEND PROCESS\n", 1021, 3},
        ErrorCase{"PROCESS P\nIF 1\nEND IF\nEND PROCESS\n", 1021, 2},
        ErrorCase{"PROCESS P\nLOOP\nEXIT LOOP NOW\nEND LOOP\nEND PROCESS\n", 1021, 3},
        ErrorCase{"PROCESS P\nRETURN 5\nEND PROCESS\n", 1021, 2},
        ErrorCase{"PROCESS P\nLABEL\nEND PROCESS\n", 1021, 2},
        ErrorCase{"PROCESS P\nCALL WAIT 5\nEND PROCESS\n", 1021, 2},
        ErrorCase{"FUNCTION BOOLEAN F\nEND FUNCTION\n", 1022, 1},
        ErrorCase{"SUB S()\nEND SUB\n", 1022, 1},
        ErrorCase{"PROCESS P\nLOCAL TEXT X\nEND PROCESS\n", 1022, 2},
        ErrorCase{"PROCESS P\nEND PROCESS\nPROCESS P\nEND PROCESS\n", 1023, 3},
        ErrorCase{"PROCESS P\nEND PROCESS\nSUB P\nEND SUB\n", 1023, 3},
        ErrorCase{"GLOBAL NUMERIC X\nPROCESS P\nLOCAL NUMERIC X\nEND PROCESS\n", 1023, 3},
        ErrorCase{"LOCAL NUMERIC X\nPROCESS P\nLOCAL NUMERIC X\nEND PROCESS\n", 1023, 3},
        ErrorCase{"SUB A(NUMERIC A)\nEND SUB\n", 1023, 1},
        ErrorCase{"PROCESS P\nLABEL L\nLABEL L\nEND PROCESS\n", 1023, 3},
        ErrorCase{"PROCESS P\nEXPORT NUMERIC R 0\nEND PROCESS\n", 1026, 2},
        ErrorCase{"PROCESS P\nIMPORT STRING R 101\nEND PROCESS\n", 1026, 2},
        ErrorCase{"PROCESS P\nEXPORT NUMERIC R 99999999999\nEND PROCESS\n", 1026, 2},
        ErrorCase{"PROCESS P\nX = 1\nEND PROCESS\n", 1031, 2},
        ErrorCase{"PROCESS P\nLOCAL NUMERIC X\nX = FOO(X)\nEND PROCESS\n", 1031, 3},
        ErrorCase{"PROCESS P\nTONEA.NOPE = 1\nEND PROCESS\n", 1032, 2},
        ErrorCase{"PROCESS P\nLOCAL NUMERIC X\nX = TONEA.F\nEND PROCESS\n", 1032, 3},
        ErrorCase{"PROCESS P\nLINE.STATE = 1\nEND PROCESS\n", 1033, 2},
        ErrorCase{"PROCESS P\nLOCAL NUMERIC X\nX = TONEA.LEVEL\nEND PROCESS\n", 1034, 3},
        ErrorCase{"PROCESS P\nFOR TONEA.LEVEL = 1 TO 2\nNEXT TONEA.LEVEL\nEND PROCESS\n", 1034, 2},
        ErrorCase{"PROCESS P\nCAL.GAIN = 1\nEND PROCESS\n", 1035, 2},
        ErrorCase{"PROCESS P\nCONST K = 1\nK = 2\nEND PROCESS\n", 1036, 3},
        ErrorCase{"PROCESS P\nCONST K = 1\nFOR K = 1 TO 2\nNEXT K\nEND PROCESS\n", 1036, 3},
        ErrorCase{"SUB S(NUMERIC A)\nA = 1\nEND SUB\n", 1037, 2},
        ErrorCase{"PROCESS P\nLOCAL STRING S\nS = \"A\" + 5\nEND PROCESS\n", 1038, 3},
        ErrorCase{"PROCESS P\nLOCAL STRING S\nS = 5\nEND PROCESS\n", 1038, 3},
        ErrorCase{"PROCESS P\nLOCAL NUMERIC X\nLOCAL NUMERIC B\nCALL SETBYTE(\"A\", B)\nEND PROCESS\n", 1038, 4},
        ErrorCase{"PROCESS P\nLOCAL STRING B\nCALL SETBYTE(5, B)\nEND PROCESS\n", 1038, 3},
        ErrorCase{"PROCESS P\nLOCAL NUMERIC X\nLOCAL NUMERIC A\nX = A-1\nEND PROCESS\n", 1039, 4},
        ErrorCase{"PROCESS END\n", 1040, 1},
        ErrorCase{"PROCESS P\nLOCAL NUMERIC FOR\nEND PROCESS\n", 1040, 2},
        ErrorCase{"CONST 5 = 5\n", 1040, 1},
        ErrorCase{"PROCESS P\nLABEL NEXT\nEND PROCESS\n", 1040, 2},
        ErrorCase{"PROCESS P\nLOCAL NUMERIC X\nX = ABS(LEN(X))\nEND PROCESS\n", 1041, 3},
        ErrorCase{"PROCESS P\nCALL NOSUCH\nEND PROCESS\n", 1050, 2},
        ErrorCase{"FUNCTION NUMERIC F\nEND FUNCTION\nPROCESS P\nCALL F\nEND PROCESS\n", 1050, 4},
        ErrorCase{"PROCESS P\nLOOP\n", 1051, 2},
        ErrorCase{"PROCESS P\n", 1052, 1},
        ErrorCase{"PROCESS P\nIF 1 THEN\n", 1053, 2},
        ErrorCase{"PROCESS P\nLOCAL NUMERIC I\nFOR I = 1 TO 2\n", 1054, 3},
        ErrorCase{"PROCESS P\nWITH TONEA\n", 1055, 2},
        ErrorCase{"PROCESS P\nWITH TONEA\nEND FUNCTION\nEND WITH\nEND PROCESS\n", 1055, 3},
        ErrorCase{"PROCESS P\nELSE\nEND PROCESS\n", 1060, 2},
        ErrorCase{"PROCESS P\nIF 1 THEN\nELSE\nELSE\nEND IF\nEND PROCESS\n", 1060, 4},
        ErrorCase{"PROCESS P\nEND IF\nEND PROCESS\n", 1061, 2},
        ErrorCase{"PROCESS P\nEXIT LOOP\nEND PROCESS\n", 1062, 2},
        ErrorCase{"PROCESS P\nEXIT SUB\nEND PROCESS\n", 1062, 2},
        ErrorCase{"SUB S\nEXIT FUNCTION\nEND SUB\n", 1062, 2},
        ErrorCase{"PROCESS P\nLOCAL NUMERIC I\nFOR I = 1 TO 10\nNEXT J\nEND PROCESS\n", 1063, 4},
        ErrorCase{"PROCESS P\nLOCAL NUMERIC I\nFOR I = 1 TO 10\nNEXT\nEND PROCESS\n", 1063, 4},
        ErrorCase{"PROCESS P\nLOCAL NUMERIC I\nFOR I 1 TO 10\nNEXT I\nEND PROCESS\n", 1063, 3},
        ErrorCase{"PROCESS P\nLOCAL NUMERIC I\nFOR I = 1 TO 10 THEN 2\nNEXT I\nEND PROCESS\n", 1063, 3},
        ErrorCase{"PROCESS P\nLOCAL STRING S\nFOR S = 1 TO 2\nNEXT S\nEND PROCESS\n", 1070, 3},
        ErrorCase{"PROCESS P\nFOR DISP.TEXT = 1 TO 2\nNEXT DISP.TEXT\nEND PROCESS\n", 1070, 2},
        ErrorCase{"PROCESS P\nLOOP\nGOTO X\nEND LOOP\nEND PROCESS\n", 1071, 3},
        ErrorCase{"PROCESS P\nLOOP\nRETURN\nEND LOOP\nEND PROCESS\n", 1072, 3},
        ErrorCase{"SUB S\nLOOP\nEXIT SUB\nEND LOOP\nEND SUB\n", 1073, 3},
        ErrorCase{"FUNCTION NUMERIC F\nLOOP\nEXIT FUNCTION WITH 1\nEND LOOP\nEND FUNCTION\n", 1073, 3},
        ErrorCase{"PROCESS P\nNEXT I\nEND PROCESS\n", 1074, 2},
        ErrorCase{"PROCESS P\nLOCAL NUMERIC X\nSELECT X\nX = 1\nEND SELECT\nEND PROCESS\n", 1075, 4},
        ErrorCase{"PROCESS P\nLOCAL NUMERIC X\nSELECT X\nCASE 1\n", 1075, 4},
        ErrorCase{"PROCESS P\nCASE 1\nEND PROCESS\n", 1076, 2},
        ErrorCase{"SUB S NUMERIC A\nEND SUB\n", 1080, 1},
        ErrorCase{"SUB S(NUMERIC A NUMERIC B)\nEND SUB\n", 1080, 1},
        ErrorCase{"SUB S\nEND SUB\nPROCESS P\nCALL S()\nEND PROCESS\n", 1080, 4},
        ErrorCase{"FUNCTION NUMERIC F\nEND FUNCTION\nPROCESS P\nLOCAL NUMERIC X\nX = F + 1\nEND PROCESS\n", 1080, 5},
        ErrorCase{"SUB S(NUMERIC A)\nEND SUB\nPROCESS P\nCALL S(1 2)\nEND PROCESS\n", 1080, 4},
        ErrorCase{"SUB S(STRING X)\nEND SUB\nPROCESS P\nLOCAL NUMERIC A\nCALL S(A)\nEND PROCESS\n", 1081, 5},
        ErrorCase{"SUB S(NUMERIC X)\nEND SUB\nPROCESS P\nCALL S(ABS)\nEND PROCESS\n", 1081, 4},
        ErrorCase{"SUB S\n", 1082, 1},
        ErrorCase{"SUB S\nEND PROCESS\n", 1061, 2},
        ErrorCase{"FUNCTION NUMERIC F\n", 1083, 1},
        ErrorCase{"FUNCTION NUMERIC F234567890123456789012345678901234\nEND FUNCTION\n"
                  "PROCESS P\nLOCAL NUMERIC X\nX = F234567890123456789012345678901234\nEND PROCESS\n",
                  1084, 5},
        ErrorCase{"SUB S\nGOSUB L\nEND SUB\n", 1085, 2},
        ErrorCase{"FUNCTION NUMERIC F\nRETURN\nEND FUNCTION\n", 1085, 2}),
    ErrorCaseName);

// Rows with a null line get their expected text built in the loop, because the message contains
// the fixture path followed by "missing.dat".
TEST(ErrorReportingTest, TargetErrorsNameTheProjectOrTargetFiles)
{
    std::string targets = compiler_test::FixtureTargets();
    struct {
        const char *target, *version, *line;
    } rows[] = {
        {"MV-99", "2", " 1000 | Can not locate data files for the target:  MV-99 | (project command file)"},
        {"MV-31", "2.5", " 1001 | Can not locate correct version for the target:   2.5 | (project command file)"},
        {"MV-NOVTP", "1", nullptr},
        {"MV-NOHAL", "1", nullptr},
    };
    for (const auto &row : rows) {
        TempProject p;
        p.Option("Target", row.target);
        p.Option("Version", row.version);
        p.Source("main.src", "PROCESS P\nEND PROCESS\n");
        Result r = p.Compile("CD");
        EXPECT_EQ(r.errors, 1) << row.target;
        ASSERT_EQ(r.errorLines.size(), 1u);
        // A row with a null line is MV-NOVTP or MV-NOHAL, and the target name chooses between the
        // 1002 (VTP) and 1003 (HAL) message.
        std::string expected = row.line ? row.line
                               : std::string(row.target) == "MV-NOVTP"
                                   ? " 1002 | Unable to locate the specified target VTP data file:  " + targets +
                                         "missing.dat | (target data files)"
                                   : " 1003 | Unable to locate the specified target HAL data file:  " + targets +
                                         "missing.dat | (target data files)";
        EXPECT_EQ(r.errorLines[0], expected);
        // A target failure writes no symbol file.
        EXPECT_FALSE(std::filesystem::exists(p.File(".sym")));
    }
}

// "mv-31" still finds the MV-31 target. CHR(65) works as the probe because the entry chosen for
// version 1 refuses it with 1005, while the one chosen for "2.0" accepts it.
TEST(ErrorReportingTest, TargetNameMatchesWithoutCaseAndVersionSelectsTheEntry)
{
    TempProject p;
    p.Option("Target", "mv-31");
    p.Source("main.src", "PROCESS P\nLOCAL STRING S\nS = CHR(65)\nEND PROCESS\n");
    p.Option("Version", "2.0");
    EXPECT_EQ(p.Compile().errors, 0);  // second entry: VersionNum 4
    p.Option("Version", "1");
    EXPECT_EQ(p.Compile().errorLines.at(0), Expected(1005, 3));  // first entry: VersionNum 2
}

TEST(ErrorReportingTest, MaxErrorCountTurnsTheExcessErrorInto1004)
{
    const char *five = "PROCESS P\nX = 1\nX = 2\nX = 3\nX = 4\nX = 5\nEND PROCESS\n";
    TempProject p;
    p.Source("main.src", five);
    p.Option("MaxErrorCount", "3");
    Result r = p.Compile("CD");
    EXPECT_EQ(r.errors, 4);
    EXPECT_EQ(r.errorLines, (std::vector<std::string>{Expected(1031, 2), Expected(1031, 3), Expected(1031, 4),
                                                       Expected(1004, 5)}));
    // "D" still stops at the first error, whatever the limit.
    EXPECT_EQ(p.Compile("D").errorLines, (std::vector<std::string>{Expected(1031, 2)}));
    p.Option("MaxErrorCount", "");  // present but empty: 0 errors allowed
    EXPECT_EQ(p.Compile("CD").errorLines, (std::vector<std::string>{Expected(1004, 2)}));
    p.RemoveOption("MaxErrorCount");  // missing: 20
    EXPECT_EQ(p.Compile("CD").errors, 5);
}

// With "C", the same bad line is reported twice, once by each pass over the sources.
TEST(ErrorReportingTest, ContinueModeReportsABadLineInBothPasses)
{
    Result r = compiler_test::CompileSource("PROCESS P\nX = 1 # 2\nEND PROCESS\n", "CD");
    EXPECT_EQ(r.errorLines, (std::vector<std::string>{Expected(1012, 2), Expected(1012, 2)}));
}

// Open structures report from the innermost outwards at the end of the sources
// (a WITH passes over the END statements of the structures around it), and
// their jumps to labels never defined stay unresolved.
TEST(ErrorReportingTest, UnclosedStructuresReportInnermostFirst)
{
    // Unresolved jumps are reported as 1064 with the label name and its block in brackets, as in
    // "_ID1 [P]". Every line carries the last source line, where the end of the sources was
    // reached.
    struct {
        const char *source;
        std::vector<std::string> lines;
    } rows[] = {
        {"PROCESS P\nIF 1 THEN\nWITH TONEA\nEND IF\nEND PROCESS\n",
         {Expected(1055, 5), Expected(1055, 5), Expected(1053, 5), Expected(1052, 5), Expected(1064, 5, "_ID1 [P]")}},
        {"PROCESS P\nLOOP\nIF 1 THEN\n",
         {Expected(1053, 3), Expected(1051, 3), Expected(1052, 3), Expected(1064, 3, "_ID1 [P]")}},
        {"SUB S\nSELECT 1\nCASE 1\nLOCAL NUMERIC I\nFOR I = 1 TO 2\n",
         {Expected(1054, 5), Expected(1075, 5), Expected(1082, 5), Expected(1064, 5, "_ID3 [S]"),
          Expected(1064, 5, "_ID4 [S]")}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(compiler_test::CompileSource(row.source, "CD").errorLines, row.lines) << row.source;
}

TEST(ErrorReportingTest, ForwardJumpToAnotherBlocksLabelIsNotResolved)
{
    Result r = compiler_test::CompileSource("PROCESS A\nLABEL L\nEND PROCESS\nPROCESS B\nGOTO L\nEND PROCESS\n"
                                            "PROCESS C\nGOTO NOWHERE\nEND PROCESS\n",
                                            "CD");
    EXPECT_EQ(r.errorLines, (std::vector<std::string>{Expected(1064, 9, "L [B]"), Expected(1064, 9, "NOWHERE [C]")}));
    Result launch = compiler_test::CompileSource("PROCESS P\nLAUNCH PROCESS Q WITH 1\nEND PROCESS\n", "D");
    EXPECT_EQ(launch.errorLines, (std::vector<std::string>{Expected(1064, 2, "Q")}));
}

TEST(ErrorReportingTest, SmallTargetLimits)
{
    struct {
        const char *source;
        std::vector<std::string> lines;
    } rows[] = {
        // LocalVar 10: ten numerics fit, the eleventh does not.
        {"PROCESS P\nLOCAL NUMERIC A1\nLOCAL NUMERIC A2\nLOCAL NUMERIC A3\nLOCAL NUMERIC A4\nLOCAL NUMERIC A5\n"
         "LOCAL NUMERIC A6\nLOCAL NUMERIC A7\nLOCAL NUMERIC A8\nLOCAL NUMERIC A9\nLOCAL NUMERIC A10\nEND PROCESS\n",
         {}},
        {"PROCESS P\nLOCAL NUMERIC A1\nLOCAL NUMERIC A2\nLOCAL NUMERIC A3\nLOCAL NUMERIC A4\nLOCAL NUMERIC A5\n"
         "LOCAL NUMERIC A6\nLOCAL NUMERIC A7\nLOCAL NUMERIC A8\nLOCAL NUMERIC A9\nLOCAL NUMERIC A10\n"
         "LOCAL NUMERIC A11\nEND PROCESS\n",
         {Expected(1024, 13)}},
        // GlobalVar 1: one numeric function takes GN1 and the cursor falls to 0.
        {"FUNCTION NUMERIC F\nEND FUNCTION\n", {Expected(1024, 2)}},
        // EXPORT register colliding with a function result.
        {"FUNCTION NUMERIC F\nEND FUNCTION\nPROCESS P\nEXPORT NUMERIC R 1\nEND PROCESS\n",
         {Expected(1024, 5), Expected(1024, 5)}},
        // Labels 2: the third process has no VTP label; a LOOP neither.
        {"PROCESS A\nEND PROCESS\nPROCESS B\nEND PROCESS\nPROCESS C\nEND PROCESS\n", {Expected(1025, 5)}},
        {"PROCESS A\nEND PROCESS\nPROCESS B\nLOOP\nEND LOOP\nEND PROCESS\n", {Expected(1025, 4)}},
    };
    // Each row compiles in a fresh MV-SMALL project, and the whole error list must match, so an
    // empty list means a clean compile.
    for (const auto &row : rows) {
        TempProject p;
        p.Option("Target", "MV-SMALL");
        p.Option("Version", "1");
        p.Source("main.src", row.source);
        EXPECT_EQ(p.Compile("CD").errorLines, row.lines) << row.source;
    }
}

TEST(ErrorReportingTest, CodeReachingSizeEndsTheCompilationWith1030)
{
    // Size 100: BUF1 X1 and 13 moves of 7 characters make 97; ZS0 reaches 100.
    std::string body = "PROCESS P\nLOCAL NUMERIC X\n";
    for (int i = 0; i < 13; ++i)
        body += "X = 5\n";
    TempProject p;
    p.Option("Target", "MV-SMALL");
    p.Option("Version", "1");
    p.Source("main.src", body + "END PROCESS\n");
    // The OLD files are planted before compiling so the test can tell that the failed compile left
    // them alone.
    WriteFileReplacing(p.File(".obc").string(), "OLD\r\n");
    WriteFileReplacing(p.File(".sym").string(), "OLD\r\n");
    Result r = p.Compile("CD");
    EXPECT_EQ(r.errorLines, (std::vector<std::string>{Expected(1030, 16)}));
    // Ended early: the earlier program and symbol files stay untouched.
    EXPECT_EQ(compiler_test::ReadText(p.File(".obc")), "OLD\r\n");
    EXPECT_EQ(compiler_test::ReadText(p.File(".sym")), "OLD\r\n");

    // Removing the last 6 characters drops one "X = 5\n", leaving 12 moves.
    p.Source("main.src", body.substr(0, body.size() - 6) + "END PROCESS\n");  // 90 + ZS0 = 93
    Result fits = p.Compile("CD");
    EXPECT_EQ(fits.errors, 0) << fits.errorLines.at(0);
}

TEST(ErrorReportingTest, JumpAddressesBeyondFiveDigitsAreRefused)
{
    // The placeholder holds five digits: a forward jump to 100000 or beyond
    // cannot be written without corrupting the code.
    std::string body = "PROCESS P\nLOCAL NUMERIC X\nIF X THEN\n";
    for (int i = 0; i < 14282; ++i)
        body += "X = 5\n";  // 6 + 16 + 14282 * 7 + 3 = 99999
    body += "STOP 1\n";
    TempProject p;
    p.Option("Target", "MV-BIG");
    p.Option("Version", "1");
    p.Source("main.src", body + "END IF\nEND PROCESS\n");
    Result fits = p.Compile("CD");
    ASSERT_EQ(fits.errors, 0);
    // Offset 6 skips "BUF1X1". The 16 characters are the IF's test and jump, TGN1VN6 plus
    // JFIN99999, where the target is the first address after the block.
    EXPECT_EQ(fits.code.substr(6, 16), "TGN1VN6JFIN99999");
    p.Source("main.src", body + "X = 5\nEND IF\nEND PROCESS\n");
    EXPECT_EQ(p.Compile("CD").errorLines, (std::vector<std::string>{Expected(1030, 14289)}));
}

// Failures outside the compiler's own checks keep their own small numbers (53, 6, 28). Each counts
// as one error and ends the compilation.
TEST(ErrorReportingTest, UnexpectedFailuresEndTheCompilationWithTheirOwnNumber)
{
    TempProject missing;
    missing.Source("main.src", "PROCESS P\nEND PROCESS\n");
    missing.ListSource("gone.src");
    Result r = missing.Compile("CD");
    EXPECT_EQ(r.errors, 1);
    EXPECT_EQ(r.errorLines, (std::vector<std::string>{" 53 | File not found | Source: " +
                                                       (missing.Dir() / "gone.src").string()}));

    TempProject library;  // LIBRARY Number above the LibFile lines
    library.Source("main.src", "PROCESS P\nEND PROCESS\n");
    std::string prj = library.ProjectText();
    // The 19 characters replaced are exactly "[LIBRARY]\r\nNumber=0" (9 + 2 + 8), so only the
    // count changes, and it now promises two LibFile lines that are not there.
    prj.replace(prj.find("[LIBRARY]\r\nNumber=0"), 19, "[LIBRARY]\r\nNumber=2");
    WriteFileReplacing(library.File(".prj").string(), prj);
    std::string summary;
    // Calls CompileProject directly, because TempProject::Compile would rewrite the .prj from its
    // own lists and undo the edit.
    EXPECT_EQ(CompileProject(library.File(".prj").string(), "CD", summary, compiler_test::FixtureTargets()), 1);
    EXPECT_EQ(compiler_test::ReadText(library.File(".err")), " 53 | File not found | Source: (none)\r\n");

    Result overflow = compiler_test::CompileSource("PROCESS P\nLOCAL NUMERIC X\nX = 0x100000000\nEND PROCESS\n");
    EXPECT_EQ(overflow.errors, 1);
    EXPECT_EQ(overflow.errorLines, (std::vector<std::string>{" 6 | Overflow | L=3,F=main.src"}));

    // The over-long register number in the inline operand, pushed as a call argument inside a
    // LOOP, raises 6 on the CALL line (5).
    Result stack = compiler_test::CompileSource(
        "SUB S(NUMERIC A, NUMERIC B)\nEND SUB\nPROCESS P\nLOOP\nCALL S({VN123456789012345678901}, 1)\nEND LOOP\nEND PROCESS\n");
    EXPECT_EQ(stack.errorLines, (std::vector<std::string>{" 6 | Overflow | L=5,F=main.src"}));

    std::string deep = "PROCESS P\n";  // structures nested beyond 1000 levels
    for (int i = 0; i < 1000; ++i)
        deep += "WITH A\n";
    Result nested = compiler_test::CompileSource(deep);
    EXPECT_EQ(nested.errorLines, (std::vector<std::string>{" 28 | Out of stack space | L=1001,F=main.src"}));
}

TEST(ErrorReportingTest, LibraryErrorsNameTheLibraryUpperCased)
{
    // Drives ReportError directly on a bare Compiler state, with only the error file path and
    // stopAtFirst set.
    Compiler C;
    TempProject p;
    C.errorPath = p.File(".err").string();
    C.stopAtFirst = false;
    // Even with stopAtFirst off, 1090 and 1091 throw CompileEndedEarly. The library name is
    // written upper-cased.
    EXPECT_THROW(ReportError(C, 1090, "Dtmf"), CompileEndedEarly);
    EXPECT_THROW(ReportError(C, 1091, "Dtmf"), CompileEndedEarly);
    // 1027 and 999 only append their lines. With no location given, they write "L=0,F=". Code 999
    // has no message of its own, so it gets "Undefined Message".
    ReportError(C, 1027);
    ReportError(C, 999);
    // Lines splits the file on CR LF, so this compares the four lines in the order they were
    // reported.
    EXPECT_EQ(compiler_test::Lines(compiler_test::ReadText(p.File(".err"))),
              (std::vector<std::string>{
                  " 1090 | The library DTMF is not compatible with the same device target as for this project. | "
                  "(project command file)",
                  " 1091 | The Library DTMF requires a device target version number that is greater than specified "
                  "for this project. | (project command file)",
                  " 1027 | The Export or Import register location specified is reserved and can not be used. | L=0,F=",
                  " 999 | Undefined Message | L=0,F="}));
}

// StatusLine pads the line number to four digits and keeps longer numbers whole (123456).
// Locations not in "L=,F=" form get 0000, and their text is kept as it is, including a comma
// inside a path.
TEST(StatusLineTest, ErrorLinesBecomeStatusLines)
{
    EXPECT_EQ(StatusLine(" 1021 | The program line's syntax is invalid for this keyword. | L=12,F=main.src"),
              "Line:  0012,  Error:  1021  -  The program line's syntax is invalid for this keyword.  -  Source: main.src");
    EXPECT_EQ(StatusLine(" 1000 | Can not locate data files for the target:  MV-99 | (project command file)"),
              "Line:  0000,  Error:  1000  -  Can not locate data files for the target:  MV-99  -  (project command file)");
    EXPECT_EQ(StatusLine(" 53 | File not found | Source: /p/gone.src"),
              "Line:  0000,  Error:  53  -  File not found  -  Source: /p/gone.src");
    EXPECT_EQ(StatusLine(" 1031 | m | L=123456,F=b.src"), "Line:  123456,  Error:  1031  -  m  -  Source: b.src");
    EXPECT_EQ(StatusLine(" 53 | File not found | Source: /p,q/gone.src"),
              "Line:  0000,  Error:  53  -  File not found  -  Source: /p,q/gone.src");
}

// SizeLines needs the summary closed by a final "|". The same eight fields without it yield no
// lines at all.
TEST(StatusLineTest, SizeLinesNeedTheWholeSummary)
{
    EXPECT_EQ(SizeLines("2500|25.0|3|1|19.0|2|0|2.0|"),
              (std::vector<std::string>{
                  "Program size:    2500 bytes      (25.0% used)",
                  "Variable Space:   Local Process:  3 Numerics,  1 Strings,     (19.0% used)",
                  "Variable Space:  Global Process:  2 Numerics,  0 Strings,     (2.0% used)"}));
    EXPECT_TRUE(SizeLines("1|2|3|4|5|6|7|8").empty());
}

} // namespace
