/*
 * Checks UpdateRecentProjects, which moves an opened path to the front of a four-entry list, and
 * RecentMenuCaption, which numbers an entry for the menu. Each parameter case holds the list
 * before, the path opened and the list expected after.
 */
#include "RecentProjects.h"

#include <gtest/gtest.h>

namespace {

struct RecentCase {
    RecentProjectList Before;
    const char *Path;
    RecentProjectList After;
};

// Names each case by its path in gtest output, so a failure shows which opened path misbehaved.
void PrintTo(const RecentCase &C, std::ostream *Out) { *Out << '"' << C.Path << '"'; }

class RecentUpdate : public testing::TestWithParam<RecentCase> {};

TEST_P(RecentUpdate, MovesThePathToTheTop)
{
    RecentCase c = GetParam();
    UpdateRecentProjects(c.Before, c.Path);
    EXPECT_EQ(c.Before, c.After);
}

// A new path pushes the last entry out ("E" drops "D"). Every exact duplicate is removed and "-"
// fills the freed place. An empty path leaves the list as it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecentUpdate,
    testing::Values(RecentCase{{"A", "B", "C", "D"}, "C", {"C", "A", "B", "D"}},
                    RecentCase{{"A", "B", "C", "D"}, "E", {"E", "A", "B", "C"}},
                    RecentCase{{"A", "B", "C", "D"}, "A", {"A", "B", "C", "D"}},
                    RecentCase{{"A", "B", "C", "D"}, "D", {"D", "A", "B", "C"}},
                    // Duplicates all go; the comparison is exact.
                    RecentCase{{"A", "B", "A", "a"}, "A", {"A", "B", "a", "-"}},
                    RecentCase{{"-", "-", "-", "-"}, "X", {"X", "-", "-", "-"}},
                    RecentCase{{"A", "-", "-", "-"}, "", {"A", "-", "-", "-"}}));

TEST(RecentProjects, Captions)
{
    const RecentProjectList recent{"/p/a.prj", "-", "", "-"};
    // Captions are the one-based index, a colon and a space, then the entry as stored, placeholder
    // "-" included.
    EXPECT_EQ(RecentMenuCaption(recent, 0), "1: /p/a.prj");
    EXPECT_EQ(RecentMenuCaption(recent, 3), "4: -");
}

} // namespace
