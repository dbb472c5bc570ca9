/*
 * Tests SourceReader::TokenizeLine, which splits one source line into the reader's stmt as typed
 * tokens. It reports whether the line holds a statement along with a read code, and throws
 * CompileFailure when a hexadecimal number overflows. Also tested are the WITH prefix stack that
 * expands leading-dot names, and FileNameOf. The Tokens helper renders a statement as "TEXT/type"
 * pairs, so each case can state its whole expected token list as one string.
 */
#include "CompilerFailure.h"
#include "SourceReader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

// Tokens as "TEXT/type" joined by blanks.
std::string Tokens(const Statement &s)
{
    std::string out;
    // Stops at the first TokNone or after kStatementSize tokens, and prints each type as its
    // integer value.
    for (int i = 0; i < kStatementSize && s.Type(i) != TokNone; ++i)
        out += (out.empty() ? "" : " ") + s.Text(i) + "/" + std::to_string(s.Type(i));
    return out;
}

struct TokenCase {
    const char *line;
    bool holds;
    int code;
    const char *tokens;
};

class TokenizeLineTest : public ::testing::TestWithParam<TokenCase> {};

// Stable, readable test names: the case's place and the letters and digits of its line.
std::string TokenCaseName(const ::testing::TestParamInfo<TokenCase> &Info)
{
    // GoogleTest names may hold only letters, digits and underscores, so other characters are
    // dropped; the index keeps names unique. For example, case 1 "X = A * B" becomes "Line1_XAB".
    std::string name = "Line" + std::to_string(Info.index) + "_";
    for (const char *c = Info.param.line; *c && name.size() < 32; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    return name;
}

TEST_P(TokenizeLineTest, SplitsLineIntoTypedTokens)
{
    const TokenCase &c = GetParam();
    SourceReader r;
    SourceReader::LineResult result = r.TokenizeLine(c.line);
    EXPECT_EQ(result.holdsStatement, c.holds);
    EXPECT_EQ(result.code, c.code);
    // Error rows leave the token string empty, because it is checked only on ReadOk.
    if (c.code == ReadOk)
        EXPECT_EQ(Tokens(r.stmt), c.tokens);
}

// The rows pin these rules. A minus with no blank before a digit joins the number, as in "-1". A
// leading digit before X reads as hexadecimal, so "1X10" is 0x110 = 272. An exponent joins a
// number only with '-'. Names and ASM braces are upper-cased, including quoted text inside the
// braces. A carriage return ends the line.
INSTANTIATE_TEST_SUITE_P(
    Lines, TokenizeLineTest,
    ::testing::Values(
        TokenCase{"* whole line comment", false, 0, ""},
        TokenCase{"X = A * B", true, 0, "X/1 =/4 A/1 */4 B/1"},
        TokenCase{"X = 5 ; set", true, 0, "X/1 =/4 5/2"},
        TokenCase{"X = 5 ' set", true, 0, "X/1 =/4 5/2"},
        TokenCase{"X=A-1", true, 0, "X/1 =/4 A/1 -1/2"},
        TokenCase{"X = A - 1", true, 0, "X/1 =/4 A/1 -/4 1/2"},
        TokenCase{"X = 0x1f", true, 0, "X/1 =/4 31/2"},
        TokenCase{"X = 0X01F", true, 0, "X/1 =/4 31/2"},
        TokenCase{"X = 1X10", true, 0, "X/1 =/4 272/2"},
        TokenCase{"X = 0x7FFFFFFF", true, 0, "X/1 =/4 2147483647/2"},
        TokenCase{"X = 1.5E-3", true, 0, "X/1 =/4 1.5E-3/2"},
        TokenCase{"X = 1.5E+3", true, 0, "X/1 =/4 1.5E/2 +/4 3/2"},
        TokenCase{"S = \"say \"\"hi\"\"\"", true, 0, "S/1 =/4 \"say \"\"hi\"\"\"/5"},
        TokenCase{"S = \"open", true, 3, ""},
        TokenCase{"MY_VAR = 1", true, 0, "MY_VAR/1 =/4 1/2"},
        TokenCase{"MY_OBJ.FREQ = 1", true, 4, ""},
        TokenCase{".FREQ = 5", true, 0, ".FREQ/6 =/4 5/2"},
        TokenCase{"ASM {VN6}", true, 0, "ASM/1 VN6/7"},
        TokenCase{"ASM {vn6:\"a\"%-.}", true, 0, "ASM/1 VN6:\"A\"%-./7"},
        TokenCase{"ASM {V N6}", true, 4, ""},
        TokenCase{"x = y", true, 0, "X/1 =/4 Y/1"},
        TokenCase{"IF A <= B OR C => D AND E <> F bAND G bxor H", true, 0,
                  "IF/1 A/1 <=/4 B/1 OR/4 C/1 =>/4 D/1 AND/4 E/1 <>/4 F/1 BAND/4 G/1 BXOR/4 H/1"},
        TokenCase{"X = A=<B", true, 0, "X/1 =/4 A/1 =</4 B/1"},
        TokenCase{"CALL S(A, \"B\")", true, 0, "CALL/1 S/1 (/3 A/1 ,/3 \"B\"/5 )/3"},
        TokenCase{"", false, 0, ""},
        TokenCase{"\t  ", false, 0, ""},
        TokenCase{"; only a comment", false, 0, ""},
        TokenCase{"X = 1 # 2", true, 4, ""},
        TokenCase{"X = \xe9", true, 4, ""},
        TokenCase{"X\r= 5", true, 0, "X/1"}),
    TokenCaseName);

TEST(TokenizerTest, DotPrefixComesFromTheInnermostWith)
{
    SourceReader r;
    // Two names are pushed, but the empty one is ignored, so three pops later the stack is empty.
    r.PushWithPrefix("TONEA");
    r.PushWithPrefix("");  // an empty name is not pushed
    r.TokenizeLine(".FREQ = 5");
    EXPECT_EQ(Tokens(r.stmt), "TONEA.FREQ/6 =/4 5/2");
    r.PushWithPrefix("TONEA.SUB");
    // The innermost prefix replaces the leading dot, and the remaining points stay, giving
    // "TONEA.SUB.X.Y".
    r.TokenizeLine(".X.Y = 1");
    EXPECT_EQ(r.stmt.Text(0), "TONEA.SUB.X.Y");
    r.PopWithPrefix();
    r.PopWithPrefix();
    r.PopWithPrefix();  // nothing left: no effect
    EXPECT_EQ(r.TopWithPrefix(), "");
}

// Only the first 50 tokens are kept. Text and Type at 50, at 500 or below 0 return an empty string
// and TokNone.
TEST(TokenizerTest, SixtyTokensGiveAStatementOfTheFirstFifty)
{
    std::string line = "X";
    for (int i = 1; i < 60; ++i)
        line += " A" + std::to_string(i);
    line += " #";  // past the 50th token: never examined
    SourceReader r;
    SourceReader::LineResult result = r.TokenizeLine(line);
    EXPECT_TRUE(result.holdsStatement);
    EXPECT_EQ(result.code, ReadOk);
    EXPECT_EQ(r.stmt.Text(49), "A49");
    EXPECT_EQ(r.stmt.Type(50), TokNone);
    EXPECT_EQ(r.stmt.Text(50), "");
    EXPECT_EQ(r.stmt.Text(500), "");
    EXPECT_EQ(r.stmt.Type(-1), TokNone);
}

TEST(TokenizerTest, LongLinesAndLiteralsAreHandledWithinTheLine)
{
    SourceReader r;
    std::string name(100000, 'A');
    EXPECT_TRUE(r.TokenizeLine("X = " + name).holdsStatement);
    EXPECT_EQ(r.stmt.Text(2).size(), 100000u);
    std::string literal = "S = \"" + std::string(100000, 'z') + "\"";
    EXPECT_EQ(r.TokenizeLine(literal).code, ReadOk);
    // The size includes the two quote characters: 100000 + 2.
    EXPECT_EQ(r.stmt.Text(2).size(), 100002u);
    // A literal left open at the end of a long line stops at the line's end.
    EXPECT_EQ(r.TokenizeLine("S = \"" + std::string(100000, 'z')).code, ReadOpenText);
    // The line is a view into a larger buffer: nothing after it is read.
    std::string buffer = "X = 12\"rest";
    // The view ends just before the quote at position 6; if the quote were read, the line would
    // hold an open literal.
    r.TokenizeLine(std::string_view(buffer).substr(0, 6));
    EXPECT_EQ(Tokens(r.stmt), "X/1 =/4 12/2");
}

// This is one above 0x7FFFFFFF, which the case table accepts.
TEST(TokenizerTest, HexadecimalAbove32BitsFails)
{
    SourceReader r;
    try {
        r.TokenizeLine("X = 0x80000000");
        FAIL() << "no failure";
    } catch (const CompileFailure &f) {
        EXPECT_EQ(f.number, kFailOverflow);
        EXPECT_EQ(f.description, "Overflow");
    }
}

// A backslash, slash or drive colon can be the separator. A path that ends in a separator gives an
// empty name.
TEST(TokenizerTest, FileNameOfTakesTextAfterTheLastSeparator)
{
    EXPECT_EQ(FileNameOf("C:\\work\\main.src"), "main.src");
    EXPECT_EQ(FileNameOf("C:main.src"), "main.src");
    EXPECT_EQ(FileNameOf("/tmp/x/lib.src"), "lib.src");
    EXPECT_EQ(FileNameOf("main.src"), "main.src");
    EXPECT_EQ(FileNameOf("C:\\work\\"), "");
}

} // namespace
