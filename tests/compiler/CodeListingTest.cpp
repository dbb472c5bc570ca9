// Object code of statements, compared with exact listings.

#include "CompilerTestSupport.h"

#include <gtest/gtest.h>

namespace {

using compiler_test::CompileSource;
using compiler_test::Result;

// One row of the statement suite. The test wraps `body` in a PROCESS P block, so `listing` covers
// only what lies between the branch to P's label and P's closing stop. For example, "Me" must
// compile to exactly "BUF1X1METVN6GN1ZS0".
struct ListingCase {
    const char *name;
    const char *body;    // statements inside PROCESS P (declarations included)
    const char *listing; // the code between "BUF1X1" and the final "ZS0"
};

// Carries no state of its own. INSTANTIATE_TEST_SUITE_P turns each ListingCase into one test,
// named by ListingName.
class ProcessListingTest : public ::testing::TestWithParam<ListingCase> {};

// Stable, readable test names: the case's own name.
std::string ListingName(const ::testing::TestParamInfo<ListingCase> &Info) { return Info.param.name; }

// Each case compiles in a fresh temporary project through CompileSource, so no case sees another
// case's sources or outputs.
TEST_P(ProcessListingTest, CompilesToExactCode)
{
    const ListingCase &c = GetParam();
    Result r = CompileSource(std::string("PROCESS P\n") + c.body + "END PROCESS\n");
    // The assertion stops the test before the listing compare, so a compile failure shows its
    // first error line instead of a confusing code mismatch. The ternary keeps an empty error list
    // from being indexed.
    ASSERT_EQ(r.errors, 0) << (r.errorLines.empty() ? "" : r.errorLines[0]);
    // The prefix is BUF1 (branch to label 1) followed by X1 (label 1, the only process). The
    // suffix is the ZS0 that ends the process.
    EXPECT_EQ(r.code, std::string("BUF1X1") + c.listing + "ZS0");
}

// Registers: LOCALs count from GN1; a text variable takes String / 4 = 16 registers.
INSTANTIATE_TEST_SUITE_P(
    Statements, ProcessListingTest,
    ::testing::Values(
        ListingCase{"LeftToRight",
                    "LOCAL NUMERIC X\nLOCAL NUMERIC A\nLOCAL NUMERIC B\nLOCAL NUMERIC C\nX = A + B * C\n",
                    "TGN2VN6AAGN3AMGN4TVN6GN1"},
        ListingCase{"AddImmediate", "LOCAL NUMERIC X\nLOCAL NUMERIC Y\nX = Y + 1\n", "TGN2VN6AAIN1TVN6GN1"},
        ListingCase{"SingleOperandMove", "LOCAL NUMERIC X\nLET X = 0x1F\n", "TIN31GN1"},
        ListingCase{"BuiltinAfterOperand", "LOCAL NUMERIC X\nLOCAL STRING S\nX = 10 - LEN(S)\n",
                    "TIN10VN6TVN6VN7TGS2VS6MLAsVN7TVN6GN1"},
        ListingCase{"TextAppendReversedFromVersion3", "LOCAL STRING S\nLOCAL STRING T\nS = T + CHR(65)\n",
                    "TGS17VS6TVS6VS7TIN65VN6MCAaVS7TVS6GS1"},
        ListingCase{"HexLoadsOnlyFirstArgument", "LOCAL STRING S\nLOCAL NUMERIC N\nS = HEX(N, 4)\n",
                    "TGN17VN6AHIN4TVS6GS1"},
        ListingCase{"GetbyteAndHaltuntil", "LOCAL NUMERIC X\nX = GETBYTE(7) + HALTUNTIL(X)\n",
                    "TIN7VN6ArIN7TVN6VN7TGN1VN6EWVN6AaVN7TVN6GN1"},
        ListingCase{"AscTwoArguments", "LOCAL NUMERIC X\nX = ASC(\"AB\", 2)\n", "TIS\"AB\"VS6TIN2VN6MMTVN6GN1"},
        ListingCase{"Me", "LOCAL NUMERIC X\nX = ME\n", "METVN6GN1"},
        ListingCase{"ConstantIsImmediate", "CONST PI = 3.14159\nLOCAL NUMERIC X\nX = PI\n", "TIN3.14159GN1"},
        ListingCase{"TextCompare", "LOCAL STRING S\nIF S = \"YES\" THEN\nEND IF\n",
                    "TGS1VS6AEIS\"YES\"JFIN00031"},
        ListingCase{"PropertyWithPrefix", "WITH TONEA\n.FREQ = 5\nEND WITH\n", "TIN5HN2"},
        ListingCase{"ReadOnlyPropertyRead", "LOCAL NUMERIC X\nX = LINE.STATE\n", "THN5GN1"},
        ListingCase{"InlineOperands", "{VN8} = {GN3}\n", "TGN3VN8"},
        ListingCase{"IfElse", "LOCAL NUMERIC X\nIF X = 1 THEN\nX = 2\nELSE\nX = 3\nEND IF\n",
                    "TGN1VN6AEIN1JFIN00043TIN2GN1JUIN00050TIN3GN1"},
        ListingCase{"ForWithoutStep", "LOCAL NUMERIC I\nFOR I = 1 TO 10\nNEXT I\n",
                    "TIN1VN6TVN6GN1TIN10VN6ALGN1JTIN00067TIN1VN6AAGN1TVN6GN1JUIN20"},
        ListingCase{"ForStepExpression",
                    "LOCAL NUMERIC I\nLOCAL NUMERIC K\nFOR I = 1 TO 5 STEP 1 + K\nEXIT FOR\nNEXT I\n",
                    "TIN1VN6TVN6GN1TIN5VN6ALGN1JTIN00080JUIN00080TIN1VN6AAGN2AAGN1TVN6GN1JUIN20"},
        ListingCase{"CountedLoop", "LOOP 3\nEND LOOP\n", "TIN3VN6SJIN0ASIN1CLIN0F2SASOSRX2SQ"},
        ListingCase{"EndlessLoopWithExit", "LOOP\nEXIT LOOP\nEND LOOP\n", "TIN1VN6SJIN0SASOBUF2SOSRX2SQ"},
        ListingCase{"Select",
                    "LOCAL NUMERIC X\nLOCAL NUMERIC Y\nSELECT X\nCASE 1\nY = 1\nCASE ELSE\nY = 2\nEND SELECT\n",
                    "TGN1VN6TVN6VN7TIN1VN6AEVN7JFIN00057TIN1GN2JUIN00064TIN2GN2"},
        ListingCase{"CallWait", "CALL WAIT(100)\n", "TIN0VN6TIN100VN6WVN6"},
        ListingCase{"CallSetbyte", "LOCAL NUMERIC B\nCALL SETBYTE(5, B)\n", "TIN0VN6TIN5VN6AwGN1"},
        ListingCase{"LaunchFile", "LAUNCH FILE 501 WITH ME\n", "TIN501VN6ZF0FVN6"},
        ListingCase{"LaunchProcessWithConstant", "CONST V = 3.7\nLAUNCH PROCESS P WITH V\n", "ZL3L1"},
        ListingCase{"ProcessControl", "STOP ME\nHALT 2.5\nRESUME 12\nHALT 3.5\n", "ZS0ZH2ZR12ZH4"},
        ListingCase{"Asm", "ASM {ZS0}\n", "ZS0"},
        ListingCase{"GosubAndReturn", "GOSUB L1\nLABEL L1\nRETURN\n", "SJIN15JUIN00021SR"},
        ListingCase{"ExitProcess", "EXIT PROCESS\n", "ZS0"}),
    ListingName);

// StartProcess "p2" picks process P2 even though the case differs, so the leading branch becomes
// BUF2 while both process labels stay in place. Option rewrites the project file on each Compile,
// so the same folder is reused for the "(none)" run, which falls back to BUF1.
TEST(ProgramListingTest, StartProcessChoosesTheFirstBranch)
{
    compiler_test::TempProject p;
    p.Source("main.src", "PROCESS P1\nEND PROCESS\nPROCESS P2\nEND PROCESS\n");
    p.Option("StartProcess", "p2");
    Result r = p.Compile();
    EXPECT_EQ(r.code, "BUF2X1ZS0X2ZS0");
    p.Option("StartProcess", "(none)");
    EXPECT_EQ(p.Compile().code, "BUF1X1ZS0X2ZS0");
}

// With no PROCESS block, the leading branch is written as a bare "BUF" with no label number, and
// the SUB's SR follows it directly.
TEST(ProgramListingTest, WithoutProcessesTheFirstBranchHasNoLabel)
{
    EXPECT_EQ(CompileSource("SUB S\nEND SUB\n").code, "BUFSR");
}

// SUB S sits right after "BUF1" at address 4, which is why the call jumps to IN00004. T follows
// the process and lands at 57. Each argument pushed with SP is popped by one SO after the call.
TEST(ProgramListingTest, SubCallPushesArgumentsLastFirst)
{
    Result r = CompileSource("SUB S(NUMERIC A, STRING B)\nEND SUB\n"
                             "PROCESS P\nLOCAL NUMERIC Q\nCALL S(Q, \"X\")\nCALL T\nEND PROCESS\n"
                             "SUB T\nEND SUB\n");
    // Asserting zero errors first keeps a failed compile from being reported as a long listing
    // mismatch.
    ASSERT_EQ(r.errors, 0);
    // S at 4, T after the process.
    EXPECT_EQ(r.code, "BUF1SRX1SPIS\"X\"SPGN1SJIN15JUIN00004SOSOSJIN15JUIN00057ZS0SR");
}

// A SUB calling itself. Each pushed argument moves the remaining parameters one register deeper,
// and the LOOP's own stack entry adds one more, so the same parameter shows up as VN12, VN13 and
// VN14 in turn.
TEST(ProgramListingTest, ParametersMoveWithPushesAndLoops)
{
    Result r = CompileSource("SUB S(NUMERIC P, NUMERIC Q)\nCALL S(P, Q)\nLOOP\nCALL S(P, P)\nEND LOOP\nEND SUB\n");
    ASSERT_EQ(r.errors, 0);
    // Q pushed first (VN12), then P one deeper (VN12); inside the LOOP P is VN13, pushed twice.
    EXPECT_EQ(r.code, "BUFSPVN12SPVN12SJIN15JUIN00003SOSO"
                      "TIN1VN6SJIN0SASPVN13SPVN14SJIN15JUIN00003SOSOSOSRX1SQSR");
}

// The listing shows each result handed back in VN6 and picked up with SQ after the return. H's
// EXIT FUNCTION and its END FUNCTION each load 0 into VN6 before SR. In "1 + F(X)", the 1 is first
// parked in GN100, then added after the call with Aa.
TEST(ProgramListingTest, FunctionsReturnThroughTheAccumulator)
{
    Result r = CompileSource("FUNCTION NUMERIC F(NUMERIC A)\nEND FUNCTION WITH A + 1\n"
                             "FUNCTION STRING G\nEND FUNCTION\n"
                             "FUNCTION NUMERIC H\nEXIT FUNCTION\nEND FUNCTION\n"
                             "PROCESS P\nLOCAL NUMERIC X\nX = F(X) + 2\nX = 1 + F(X)\nX = H\nEND PROCESS\n");
    ASSERT_EQ(r.errors, 0) << r.errorLines[0];
    // F at 4 (result GN100), G at 19 (GS84), H at 29 (GN83).
    EXPECT_EQ(r.code, "BUF1TVN11VN6AAIN1SR" "TIS\"\"VS6SR" "TIN0VN6SRTIN0VN6SR"
                      "X1SPGN1SJIN15JUIN00004SQAAIN2TVN6GN1"
                      "TIN1VN6TVN6GN100SPGN1SJIN15JUIN00004SQAaGN100TVN6GN1"
                      "SJIN15JUIN00029TVN6GN1ZS0");
}

// GOTO to a SUB's name is written as an unconditional jump (JU) to the SUB's address 4, not as a
// call.
TEST(ProgramListingTest, GotoToASubNameJumpsToItsEntry)
{
    Result r = CompileSource("SUB S\nEND SUB\nPROCESS P\nGOTO S\nEND PROCESS\n");
    EXPECT_EQ(r.code, "BUF1SRX1JUIN00004ZS0");
    // A second compile of the same source checks on its own that this form raises no error.
    EXPECT_EQ(compiler_test::CompileSource("SUB S\nEND SUB\nPROCESS P\nGOTO S\nEND PROCESS\n").errors, 0);
}

// Debug writes ":" after every statement, and the colons count as code characters. Without Debug,
// ZS0 starts at offset 34. With Debug, the four colons before it move it to 38, so the IF's JF
// target changes with the option.
TEST(ProgramListingTest, DebugOptionEndsEveryStatement)
{
    compiler_test::TempProject p;
    p.Source("main.src", "PROCESS P\nLOCAL NUMERIC X\nIF X = 1 THEN\nX = 2\nEND IF\nEND PROCESS\n");
    // "YES", "yes" and "-1" are all read as on. The same project is reused, and only the Debug key
    // changes between compiles.
    for (const char *on : {"YES", "yes", "-1"}) {
        p.Option("Debug", on);
        EXPECT_EQ(p.Compile().code, "BUF1:X1:TGN1VN6AEIN1JFIN00038:TIN2GN1:ZS0:") << on;
    }
    // With the key removed, ProjectText writes no Debug line at all.
    p.RemoveOption("Debug");  // missing key: on
    EXPECT_EQ(p.Compile().code, "BUF1:X1:TGN1VN6AEIN1JFIN00038:TIN2GN1:ZS0:");
    p.Option("Debug", "0");
    EXPECT_EQ(p.Compile().code, "BUF1X1TGN1VN6AEIN1JFIN00034TIN2GN1ZS0");
}

TEST(ProgramListingTest, OpenStructuresContinueIntoTheNextFile)
{
    compiler_test::TempProject p;
    p.Source("a.src", "PROCESS P\nLOCAL NUMERIC X\n");
    p.Source("b.src", "X = 1\nEND PROCESS\n");
    // The compare needs exactly these two lines. No error may come from a.src, and no 1052 may
    // come from P's block being left open at the end of a.src.
    Result r = p.Compile();
    // The declaration pass reads each file by itself and finds b.src outside any
    // block; the code pass reads one stream, so P ends in b.src without 1052.
    EXPECT_EQ(r.errorLines, (std::vector<std::string>{
                                " 1020 | All non-comment lines must be inside PROCESS, SUB, or FUNCTION blocks. | L=1,F=b.src",
                                " 1020 | All non-comment lines must be inside PROCESS, SUB, or FUNCTION blocks. | L=2,F=b.src"}));
}

} // namespace

namespace {

// With the "D" option, every SystemAccess value tried except "-1" gives exactly one error, a 1035,
// for the CAL.GAIN assignment. "-1" lets it compile to a move into HN4.
TEST(ProgramListingTest, SystemPropertiesNeedSystemAccess)
{
    compiler_test::TempProject p;
    p.Source("main.src", "PROCESS P\nCAL.GAIN = 1\nEND PROCESS\n");
    for (const char *access : {"0", "1", "-2"}) {
        p.Option("SystemAccess", access);
        // "D" without "C" is the option the error-case suite uses to stop at the first error, so
        // exactly one line is expected.
        const auto lines = p.Compile("D").errorLines;
        ASSERT_EQ(lines.size(), 1u) << access;
        // rfind with position 0 only looks for a match starting at index 0, so this checks that
        // the line begins with " 1035 |".
        EXPECT_EQ(lines[0].rfind(" 1035 |", 0), 0u) << access << ": " << lines[0];
    }
    p.Option("SystemAccess", "-1");
    EXPECT_EQ(p.Compile("D").code, "BUF1X1TIN1HN4ZS0");
}

} // namespace
