// The placement rules behind a smoother first day: the first start's window,
// usable cascades and tiles, and the find window kept off the match.
#include "FindPlacement.h"
#include "WindowArrangement.h"
#include "WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

TEST(FirstStart, ThreeQuartersOfTheWorkAreaCentred)
{
    EXPECT_TRUE(IsFirstStart(-1, -1, -1, -1));
    EXPECT_FALSE(IsFirstStart(-1, -1, 9000, -1)); // something stored: the limits apply
    const Placement p = FirstStartPlacement(0, 600, 19200, 14400);
    EXPECT_EQ(p.Width, 14400);
    EXPECT_EQ(p.Height, 10800);
    EXPECT_EQ(p.Left, 2400);
    EXPECT_EQ(p.Top, 600 + 1800);
    EXPECT_FALSE(p.Maximized);
}

TEST(Arrangement, CascadeKeepsEveryWindowUsable)
{
    struct Case {
        int count;
        WindowRect first, last;
    } cases[] = {
        {1, {0, 0, 1000, 600}, {0, 0, 1000, 600}},
        {3, {0, 0, 940, 540}, {60, 60, 940, 540}},
        // Many windows: three fifths of the area at least, the cascade starts again.
        {30, {0, 0, 600, 360}, {68, 147, 600, 360}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        const auto rects = CascadeRects(c.count, 1000, 600, 30);
        ASSERT_EQ(static_cast<int>(rects.size()), c.count);
        EXPECT_EQ(rects.front(), c.first);
        EXPECT_EQ(rects.back(), c.last);
        for (const WindowRect &r : rects) {
            EXPECT_LE(r.X + r.Width, 1000);
            EXPECT_LE(r.Y + r.Height, 600);
        }
    }
    // Where the rows start again: down first, then across.
    const auto many = CascadeRects(30, 1000, 600, 30);
    EXPECT_EQ(many[8], (WindowRect{240, 240, 600, 360}));
    EXPECT_EQ(many[9], (WindowRect{270, 29, 600, 360}));
    EXPECT_EQ(many[13], (WindowRect{390, 149, 600, 360}));
    EXPECT_EQ(many[14], (WindowRect{19, 179, 600, 360}));
}

TEST(Arrangement, TilesGiveTheMainWindowTwiceTheRoom)
{
    EXPECT_EQ(TileRectsFavouring(2, 0, 900, 600, true),
              (std::vector<WindowRect>{{0, 0, 900, 400}, {0, 400, 900, 200}}));
    EXPECT_EQ(TileRectsFavouring(3, 1, 800, 600, false),
              (std::vector<WindowRect>{{0, 0, 200, 600}, {200, 0, 400, 600}, {600, 0, 200, 600}}));
    // The last strip takes what the shares leave.
    EXPECT_EQ(TileRectsFavouring(3, 2, 1000, 701, true),
              (std::vector<WindowRect>{{0, 0, 1000, 175}, {0, 175, 1000, 175}, {0, 350, 1000, 351}}));
    // No main window, or a grid: the plain tiles, all of one size.
    EXPECT_EQ(TileRectsFavouring(2, -1, 900, 600, true),
              (std::vector<WindowRect>{{0, 0, 900, 300}, {0, 300, 900, 300}}));
    EXPECT_EQ(TileRectsFavouring(5, 0, 900, 600, false), (std::vector<WindowRect>{{0, 0, 450, 200},
                                                                                  {450, 0, 450, 200},
                                                                                  {0, 200, 450, 200},
                                                                                  {450, 200, 450, 200},
                                                                                  {0, 400, 900, 200}}));
}

TEST(FindWindow, MovesOffTheMatchOnly)
{
    const ScreenRect screen{0, 0, 1280, 1024};
    struct Case {
        const char *what;
        ScreenRect window, match, expected;
    } cases[] = {
        {"clear of the match: stays", {100, 100, 300, 200}, {600, 600, 50, 16}, {100, 100, 300, 200}},
        {"covering: below the line", {500, 500, 300, 200}, {600, 550, 50, 16}, {500, 574, 300, 200}},
        {"no room below: above", {500, 800, 300, 200}, {600, 900, 50, 16}, {500, 692, 300, 200}},
        {"kept on the screen", {1100, 500, 300, 200}, {1150, 550, 50, 16}, {980, 574, 300, 200}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const ScreenRect r = BesideMatch(c.window, c.match, screen);
        EXPECT_EQ(r, c.expected);
        EXPECT_FALSE(Overlap(r, c.match));
    }
}

} // namespace
