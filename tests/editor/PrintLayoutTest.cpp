/*
 * Tests the pure layout helpers behind printing: splitting a line into pieces, finding tab stops,
 * wrapping long lines onto continuation lines, splitting the body into lines and numbering source
 * lines. A fixed width of ten units per character makes every position predictable.
 */
#include "PrintLayout.h"

#include <gtest/gtest.h>

namespace
{

// Every character, a tab included, measures 10 units, so "BBBB " is 50 wide.
double TenPerChar(const std::string &Text)
{
    return 10.0 * static_cast<double>(Text.size());
}

TEST(PrintLayout, PiecesAreWordsWithTheirBlanksAndTabs)
{
    // A word keeps the blanks that follow it ("IF  "), a tab is a piece of its own, and leading
    // blanks form their own piece.
    EXPECT_EQ(SplitPrintPieces("IF  A\tTHEN"), (std::vector<std::string>{"IF  ", "A", "\t", "THEN"}));
    EXPECT_EQ(SplitPrintPieces("  lead"), (std::vector<std::string>{"  ", "lead"}));
    std::string many;
    for (int i = 0; i < 250; ++i)
        many += "w ";
    // 250 words would make 250 pieces, but the split is expected to stop at 200.
    EXPECT_EQ(SplitPrintPieces(many).size(), 200u);
}

TEST(PrintLayout, TabStops)
{
    struct Case {
        double X, Next;
    } cases[] = {{72, 91.5}, {80, 91.5}, {91.5, 111}, {100, 111}, {50, 91.5}};
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(NextTabStop(c.X, 72, 19.5), c.Next) << c.X;
}

TEST(PrintLayout, LongLinesContinue)
{
    // Usable line from 72 to 172: ten characters.
    const auto lines = LayoutBody("AAAA BBBB CCCC\r\n\tD\r\n", 72, 20, 172, TenPerChar);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_FALSE(lines[0].Continued);
    ASSERT_EQ(lines[0].Pieces.size(), 2u);
    EXPECT_EQ(lines[0].Pieces[1].Text, "BBBB ");
    EXPECT_DOUBLE_EQ(lines[0].Pieces[1].X, 122);
    EXPECT_TRUE(lines[1].Continued);
    EXPECT_EQ(lines[1].SourceLine, 0);
    EXPECT_DOUBLE_EQ(lines[1].Pieces[0].X, 72);
    EXPECT_EQ(lines[2].SourceLine, 1);
    EXPECT_DOUBLE_EQ(lines[2].Pieces[0].X, 92);
}

TEST(PrintLayout, BodyLines)
{
    EXPECT_EQ(BodyLines("a\r\nb\r\n"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(BodyLines("a\nb"), (std::vector<std::string>{"a", "b"}));
    // A trailing line break adds no empty line, but empty text still yields one empty line.
    EXPECT_EQ(BodyLines(""), (std::vector<std::string>{""}));
}

TEST(PrintLayout, SourceLinesAreNumberedFromTheirFirstLine)
{
    // Each number is right-aligned in five columns and followed by two blanks, and every output
    // line ends in CRLF. 99998 fills all five columns, and empty text gives no lines.
    EXPECT_EQ(NumberedLines("PROCESS P\r\n\tX = 1\r\nEND PROCESS\r\n", 1),
              "    1  PROCESS P\r\n    2  \tX = 1\r\n    3  END PROCESS\r\n");
    EXPECT_EQ(NumberedLines("a\nb", 99998), "99998  a\r\n99999  b\r\n");
    EXPECT_EQ(NumberedLines("", 1), "");
}

} // namespace
