/*
 * Tests ReadWatchSection and WatchSectionText, which parse and write the WATCH section of an ini
 * file. WinPos gives the window placement, and the WatchN lines fill the slots. Each read starts
 * from defaults, so nothing from an earlier read or a missing file survives. Writing renders the
 * placement and the filled slots back as text.
 */
#include "TempFolder.h"
#include "WatchSection.h"

#include <gtest/gtest.h>

namespace {

struct PlacementCase {
    const char *WinPos;
    int Left, Top, Width, Height;
};

void PrintTo(const PlacementCase &C, std::ostream *Out) { *Out << '"' << C.WinPos << '"'; }

class WatchPlacement : public testing::TestWithParam<PlacementCase> {};

TEST_P(WatchPlacement, FollowsTheLimits)
{
    TempFolder dir;
    const PlacementCase c = GetParam();
    const std::string file = dir.Write("w.ini", std::string("[WATCH]\r\nWinPos=") + c.WinPos + "\r\n");
    WatchState w;
    // Every field is preset to 1, so any field the read left untouched would show up as 1 instead
    // of its expected value.
    w.Left = w.Top = w.Width = w.Height = 1;
    ReadWatchSection(file, w);
    EXPECT_EQ(w.Left, c.Left);
    EXPECT_EQ(w.Top, c.Top);
    EXPECT_EQ(w.Width, c.Width);
    EXPECT_EQ(w.Height, c.Height);
}

// Exactly four fields are taken as given. Three fields, five fields or an empty value fall back to
// 60, 60, 4700, 2700. Otherwise left and top are raised to at least 0 and width and height to at
// least 1000, so -5 becomes 0 and 500 and 999 become 1000.
INSTANTIATE_TEST_SUITE_P(Cases, WatchPlacement,
                         testing::Values(PlacementCase{" 100 | 200 | 3000 | 4000", 100, 200, 3000, 4000},
                                         PlacementCase{" 100 | 200 | 3000", 60, 60, 4700, 2700},
                                         PlacementCase{" 1 | 2 | 3 | 4 | 5", 60, 60, 4700, 2700},
                                         PlacementCase{" -5 | -1 | 500 | 999", 0, 0, 1000, 1000},
                                         PlacementCase{" 0 | 0 | 1000 | 1000", 0, 0, 1000, 1000},
                                         PlacementCase{"", 60, 60, 4700, 2700}));

TEST(WatchSection, EntriesWithoutThreeFieldsStayEmpty)
{
    TempFolder dir;
    // Watch3 has only a flag and a query. Slot 2 is therefore left wholly empty rather than half
    // filled.
    const std::string file = dir.Write("w.ini", "[WATCH]\r\nNumWatch=3\r\n"
                                                "Watch1= -1 | ?VN1 | one\r\n"
                                                "Watch2= 0 | ?VS4 | two\r\n"
                                                "Watch3= -1 | ?VN9\r\n");
    WatchState w;
    ReadWatchSection(file, w);
    EXPECT_EQ(w.Slots[0].DisplayName, "one");
    EXPECT_TRUE(w.Slots[0].Enabled);
    EXPECT_EQ(w.Slots[1].QueryText, "?VS4");
    EXPECT_FALSE(w.Slots[1].Enabled);
    EXPECT_EQ(w.Slots[2].QueryText, "");
    EXPECT_EQ(w.Slots[2].DisplayName, "");
}

TEST(WatchSection, ASecondReadReplacesAllSlots)
{
    TempFolder dir;
    std::string five = "[WATCH]\r\nNumWatch=5\r\n";
    for (int n = 1; n <= 5; ++n)
        five += "Watch" + std::to_string(n) + "= -1 | ?VN" + std::to_string(n) + " | v\r\n";
    WatchState w;
    // The first read fills five slots.
    ReadWatchSection(dir.Write("five.ini", five), w);
    EXPECT_EQ(w.Slots[4].QueryText, "?VN5");
    // The second file has two entries. Had the slots not been reset, slots 2 to 4 would keep their
    // queries and the count would be 5.
    ReadWatchSection(dir.Write("two.ini", "[WATCH]\r\nNumWatch=2\r\nWatch1= 0 | a | A\r\nWatch2= 0 | b | B\r\n"), w);
    int used = 0;
    for (const WatchSlot &s : w.Slots)
        used += !s.QueryText.empty();
    EXPECT_EQ(used, 2);
}

TEST(WatchSection, ReadsAtMostTwentyEntries)
{
    TempFolder dir;
    // The file claims 25 watches, but only twenty are read. Entries 21 to 25 are ignored, and the
    // written text counts 20.
    std::string text = "[WATCH]\r\nNumWatch=25\r\n";
    for (int n = 1; n <= 25; ++n)
        text += "Watch" + std::to_string(n) + "= -1 | q" + std::to_string(n) + " | n\r\n";
    WatchState w;
    ReadWatchSection(dir.Write("many.ini", text), w);
    EXPECT_EQ(w.Slots[19].QueryText, "q20");
    EXPECT_NE(WatchSectionText(w).find("NumWatch=20\r\n"), std::string::npos);
}

TEST(WatchSection, MissingFileGivesDefaults)
{
    WatchState w;
    w.Slots[0].QueryText = "x";
    // A missing file gives the default placement and empty slots.
    ReadWatchSection("/no/such/file.ini", w);
    EXPECT_EQ(w.Left, 60);
    EXPECT_EQ(w.Slots[0].QueryText, "");
    // The written text puts spaces around each '|' and writes NumWatch=0 with no WatchN lines.
    EXPECT_EQ(WatchSectionText(w), "[WATCH]\r\nWinPos= 60 | 60 | 4700 | 2700\r\nNumWatch=0\r\n");
}

} // namespace
