// What the MV-31 panel sends, as the link's trace shows it: the refresh list of
// every tab, the polling order of every tab, activation and system access.
#include "Mv31Tables.h"
#include "PanelSim.h"

#include <QTabWidget>
#include <gtest/gtest.h>

namespace
{

// One PanelSim serves the whole suite: it is created in SetUpTestSuite and deleted in
// TearDownTestSuite. Each test opens the panel and settles in SetUp and closes it in TearDown, so
// the simulated instrument's state carries over between tests.
class Mv31Requests : public ::testing::Test
{
  protected:
    static void SetUpTestSuite() { sim_ = new PanelSim(); }
    static void TearDownTestSuite()
    {
        delete sim_;
        sim_ = nullptr;
    }
    void SetUp() override
    {
        ASSERT_EQ(sim_->result, "");
        sim_->OpenPanel();
        ASSERT_TRUE(sim_->Settle());
    }
    void TearDown() override { sim_->ClosePanel(); }

    // Setting the current index again would change nothing, so when Tab is already shown the
    // method first moves to another tab and settles. It then clears the trace, so only the target
    // tab's requests are recorded. It does not settle after the final switch; callers do that.
    void Select(int Tab)
    {
        QTabWidget *tabs = sim_->panel->Widgets().Tabs();
        if (tabs->currentIndex() == Tab)
            tabs->setCurrentIndex(Tab == mv31::FrontPanel ? mv31::CommTimer : mv31::FrontPanel);
        ASSERT_TRUE(sim_->Settle());
        trace.Clear();
        tabs->setCurrentIndex(Tab);
    }

    static PanelSim *sim_;
    PanelTrace trace;
};
// The static member's definition; it stays null until SetUpTestSuite runs.
PanelSim *Mv31Requests::sim_ = nullptr;

// Frames as the link writes them: "?HN<property index>#<IDnum>".
const std::vector<std::string> kAlways = {"?HN15#2", "?HN18#10", "?HN19#106"};

struct TabList {
    int Tab;
    std::vector<std::string> Reads;
};

// Checks each tab's refresh reads in order, that no request is refused, and that system access is
// on only while the System tab is shown. FrontPanel and CommTimer refresh nothing.
TEST_F(Mv31Requests, RefreshListOfEveryTab)
{
    const std::vector<TabList> rows = {
        {mv31::TelInt,
         {"?HN21#5", "?HN22#7", "?HN23#9", "?HN24#6", "?HN25#11", "?HN26#12", "?HN20#8", "?HN27#13",
          "?HN28#14"}},
        {mv31::Tones, {"?HN29#15", "?HN30#16", "?HN31#17", "?HN32#18", "?HN33#19", "?HN34#20", "?HN35#21",
                       "?HN36#22", "?HN37#23", "?HN38#24", "?HN39#25", "?HN41#27", "?HN40#26", "?HN42#28",
                       "?HN43#29", "?HN45#30", "?HN46#31", "?HN44#32", "?HN47#33", "?HN49#34", "?HN48#35"}},
        {mv31::FskData, {"?HN43#29", "?HN51#37", "?HN59#38", "?HN60#46", "?HN61#47", "?HN62#48"}},
        {mv31::Dtmf, {"?HN63#84", "?HN64#85", "?HN66#87", "?HN67#88", "?HN68#89"}},
        {mv31::FrontPanel, {}},
        {mv31::CommTimer, {}},
        {mv31::Speaker,
         {"?HN100#77", "?HN101#78", "?HN102#79", "?HN103#80", "?HN104#81", "?HN105#82", "?HN106#83"}},
        {mv31::System, {"?HN6#54", "?HN7#55", "?HN11#60", "?HN12#61"}},
        {mv31::IO,
         {"?HN107#110", "?HN109#112", "?HN110#113", "?HN111#114", "?HN112#115", "?HN115#117", "?HN116#119",
          "?HN117#120", "?HN121#124"}},
    };
    for (const TabList &row : rows) {
        Select(row.Tab);
        ASSERT_TRUE(sim_->Settle());
        EXPECT_EQ(trace.Requests(), row.Reads) << "tab " << row.Tab;
        EXPECT_TRUE(trace.Of("REFUSED").empty()) << "tab " << row.Tab;
        EXPECT_EQ(sim_->hal.SystemAccess, row.Tab == mv31::System) << "tab " << row.Tab;
    }
}

// Each tab is selected and settled, then one Tick is run by hand. The expected trace is kAlways
// followed by the tab's polls; TelInt and System add none.
TEST_F(Mv31Requests, PollOrderOfEveryTab)
{
    const std::vector<TabList> rows = {
        {mv31::TelInt, {}},
        {mv31::Tones, {"?HN32#18", "?HN48#35", "?HN42#28", "?HN49#34", "?HN29#15", "?HN43#29"}},
        {mv31::FskData, {"?HN43#29"}},
        {mv31::Dtmf, {"?HN65#86", "?HN69#90", "?HN70#91", "?HN71#92", "?HN72#93"}},
        {mv31::FrontPanel, {"?HN73#62", "?HN74#63", "?HN75#64", "?HN76#65", "?HN77#66"}},
        {mv31::CommTimer,
         {"?HN93#96", "?HN94#99", "?HN95#100", "?HN96#102", "?HN97#104", "?HN98#105", "?HN99#103"}},
        {mv31::Speaker, {"?HN106#83"}},
        {mv31::System, {}},
        {mv31::IO, {"?HN108#111", "?HN113#118", "?HN117#120", "?HN121#124"}},
    };
    for (const TabList &row : rows) {
        Select(row.Tab);
        ASSERT_TRUE(sim_->Settle());
        trace.Clear();
        sim_->panel->Panel().Tick();
        ASSERT_TRUE(sim_->Settle());
        std::vector<std::string> expected = kAlways;
        expected.insert(expected.end(), row.Reads.begin(), row.Reads.end());
        EXPECT_EQ(trace.Requests(), expected) << "tab " << row.Tab;
        EXPECT_TRUE(trace.Of("REFUSED").empty()) << "tab " << row.Tab;
        // System access only for the system timer's read, and on the System tab.
        EXPECT_EQ(sim_->hal.SystemAccess, row.Tab == mv31::System) << "tab " << row.Tab;
    }
}

TEST_F(Mv31Requests, ActivationReadsSourceSmoothingAndTheSelectedTab)
{
    // SetUp has already opened the panel, so it is closed first and the trace cleared; only the
    // requests caused by opening are compared.
    sim_->ClosePanel();
    trace.Clear();
    sim_->OpenPanel();
    ASSERT_TRUE(sim_->Settle());
    // After the first two reads come the same nine that RefreshListOfEveryTab expects for TelInt.
    EXPECT_EQ(trace.Requests(),
              (std::vector<std::string>{"?HN16#3", "?HN17#4", "?HN21#5", "?HN22#7", "?HN23#9", "?HN24#6",
                                        "?HN25#11", "?HN26#12", "?HN20#8", "?HN27#13", "?HN28#14"}));
}

} // namespace
