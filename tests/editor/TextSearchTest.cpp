/*
 * Table-driven checks of the text search helpers: how a search-area kind and a selection become
 * start and end offsets, how whole-word, case and area bounds limit FindText, how ReplaceAllText
 * counts without rescanning what it inserted, and how CRLF line ends map to line offsets.
 */
#include "TextSearch.h"

#include <gtest/gtest.h>

namespace
{

TEST(TextSearch, SearchAreas)
{
    // Each case is a selection in a 20-character text; the last, 18 plus 9, would end at 27 and is
    // expected to stop at 20.
    struct Case {
        int Kind;
        size_t SelStart, SelLength, Start, End;
    } cases[] = {
        {AreaEntireFile, 5, 3, 0, 20},  {AreaStartAtCursor, 5, 3, 5, 20}, {AreaStopAtCursor, 5, 3, 0, 5},
        {AreaSelectedText, 5, 3, 5, 8}, {AreaStopAtCursor, 0, 0, 0, 0},   {AreaSelectedText, 18, 9, 18, 20},
    };
    for (const Case &c : cases) {
        const SearchArea a = AreaFor(c.Kind, c.SelStart, c.SelLength, 20);
        EXPECT_EQ(a.Start, c.Start) << c.Kind;
        EXPECT_EQ(a.End, c.End) << c.Kind;
    }
}

TEST(TextSearch, OptionsAndArea)
{
    // Matches sit at 0, 5, 10 (TONEA), 16 (tone_b) and 23; whole-word search skips 10 and 16, so
    // an underscore counts as part of a word, and the match ending at 27 lies outside an area
    // ending at 26.
    const std::string text = "Tone tone TONEA tone_b tone";
    struct Case {
        const char *What;
        bool Whole, Case_;
        size_t Start, End, Found;
    } cases[] = {
        {"tone", false, false, 0, 27, 0},
        {"tone", false, true, 0, 27, 5},
        {"tone", true, false, 6, 27, 23},
        {"TONE", false, true, 1, 27, 10},
        {"tone", false, false, 6, 8, std::string::npos},
        {"tone", true, true, 6, 26, std::string::npos},
        {"", false, false, 0, 27, std::string::npos},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FindText(text, c.What, c.Start, c.End, {c.Whole, c.Case_}), c.Found) << c.What << c.Start;
}

TEST(TextSearch, ReplaceAllNeverSearchesInsertedText)
{
    std::string text = "a a a";
    EXPECT_EQ(ReplaceAllText(text, "a", "aa", 0, text.size(), {}), 3);
    EXPECT_EQ(text, "aa aa aa");

    std::string part = "x a a a";
    EXPECT_EQ(ReplaceAllText(part, "a", "bb", 0, 4, {}), 1); // the area ends before the second a
    EXPECT_EQ(part, "x bb a a");

    // With an empty replacement the matches at 0, 2 and 5 all go, leaving only the space.
    std::string shrink = "abab ab";
    EXPECT_EQ(ReplaceAllText(shrink, "ab", "", 0, shrink.size(), {}), 3);
    EXPECT_EQ(shrink, " ");
}

TEST(TextSearch, LinesEndWithCrLf)
{
    const std::string text = "one\r\ntwo\r\n\r\nfour";
    struct Case {
        int Line;
        bool Found;
        size_t Start, End;
    } cases[] = {{1, true, 0, 3},   {2, true, 5, 8},  {3, true, 10, 10},
                 {4, true, 12, 16}, {5, false, 0, 0}, {0, false, 0, 0}};
    for (const Case &c : cases) {
        size_t s = 0, e = 0;
        EXPECT_EQ(LineRange(text, c.Line, s, e), c.Found) << c.Line;
        if (c.Found) {
            EXPECT_EQ(s, c.Start) << c.Line;
            EXPECT_EQ(e, c.End) << c.Line;
        }
    }
    EXPECT_EQ(LineOfPosition(text, 6), 2);
    // A lone LF and a lone CR both become CRLF, while an existing CRLF is not doubled.
    EXPECT_EQ(WithCrLf("a\nb\r\nc\rd"), "a\r\nb\r\nc\r\nd");
}

} // namespace
