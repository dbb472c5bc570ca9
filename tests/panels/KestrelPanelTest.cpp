// The MV-4410 panel against the simulated instrument: what each tab polls, how
// answers reach the controls, the ramp watch, the switcher, the tone boxes and
// the error count with its boxes.
#include "KestrelPanel.h"
#include "ChildPanelSim.h"
#include "ClosableRequester.h"
#include "KestrelTables.h"
#include "PanelWidgets.h"
#include "frmControlKestrel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// Frames as the link writes them: "?HN<property index>#<IDnum>", ">HN<index>=<value>#1".
using Reads = std::vector<std::string>;

// These seven reads open every polling cycle on every tab. Expect puts them ahead of the tab's own
// reads.
const Reads kAlways = {"?HN18#100", "?HN19#101", "?HN20#102", "?HN21#103",
                       "?HN22#104", "?HN26#120", "?HN158#550"};

// Each tab's refresh list, tab by tab.
const Reads kRefresh[] = {
    // Main
    {"?HN27#121", "?HN28#122", "?HN29#123", "?HN30#124", "?HN31#125", "?HN32#126", "?HN33#127", "?HN34#128",
     "?HN35#129", "?HN36#130", "?HN37#131", "?HN38#132", "?HN39#133", "?HN40#140", "?HN41#141", "?HN42#142",
     "?HN43#143", "?HN44#144", "?HN45#145", "?HN24#150", "?HN25#158", "?HN52#160", "?HN53#161", "?HN54#162",
     "?HN46#152", "?HN47#153", "?HN48#154", "?HN49#155", "?HN50#156", "?HN51#157"},
    // Tones
    {"?HN60#201", "?HN61#205", "?HN62#209", "?HN64#217", "?HN65#202", "?HN66#206", "?HN67#210", "?HN68#214",
     "?HN69#218", "?HN70#203", "?HN71#207", "?HN72#211", "?HN73#215", "?HN74#219", "?HN55#200", "?HN56#204",
     "?HN57#208", "?HN58#212", "?HN59#216", "?HN75#220", "?HN76#221", "?HN77#222", "?HN78#223", "?HN79#224",
     "?HN81#226", "?HN82#227", "?HN84#229", "?HN85#228", "?HN86#240", "?HN87#241"},
    // Timer, IO, Dtmf
    {"?HN94#255", "?HN95#256", "?HN96#257", "?HN103#500", "?HN104#501", "?HN105#502", "?HN106#503",
     "?HN112#510", "?HN113#511", "?HN114#512"},
    // Fsk & Mf Gen
    {"?HN116#301", "?HN115#302", "?HN117#311", "?HN118#312", "?HN119#313", "?HN128#320", "?HN129#321",
     "?HN130#322", "?HN131#323", "?HN132#324", "?HN133#325", "?HS135#327"},
    // Fsk D. & Capture
    {"?HN137#520", "?HN138#521", "?HN139#522", "?HN140#523", "?HN141#524", "?HN142#525", "?HN143#526",
     "?HN144#527", "?HN147#542", "?HN151#570", "?HN154#573", "?HN159#552"},
    // System: none
    {},
};

// One ChildPanelSim serves the whole suite. Each test opens and closes the panel and clears
// Messages, so each test sees only the error boxes that it caused.
class KestrelPanelTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite() { sim_ = new ChildPanelSim(2); }
    static void TearDownTestSuite()
    {
        delete sim_;
        sim_ = nullptr;
    }
    void SetUp() override
    {
        ASSERT_EQ(sim_->result, "");
        sim_->Messages.clear();
        sim_->Open();
        ASSERT_TRUE(sim_->Settle());
        // The trace is cleared after opening, so the opening refresh is not counted in a test's
        // frames.
        trace.Clear();
    }
    void TearDown() override { sim_->Close(); }

    // The static_cast requires that the simulator's panel is a frmControlKestrel. It reaches the
    // KestrelPanel for RampWatch, the error count and the halt.
    KestrelPanel &Panel() { return static_cast<frmControlKestrel &>(*sim_->panel).Panel(); }
    PanelWidgets &W() { return sim_->panel->Widgets(); }
    // Selecting a tab sends that tab's refresh list. The trace is cleared after the settle, so
    // only later frames count.
    void Select(int Tab)
    {
        W().Tabs()->setCurrentIndex(Tab);
        ASSERT_TRUE(sim_->Settle());
        trace.Clear();
    }
    // The requests of one polling cycle.
    std::vector<std::string> Cycle()
    {
        trace.Clear();
        sim_->panel->Timer();
        EXPECT_TRUE(sim_->Settle());
        return trace.Requests();
    }
    // Expect builds the order that a cycle must match: kAlways, then the tab's reads, then Extra.
    std::vector<std::string> Expect(const Reads &Tab, const std::vector<std::string> &Extra = {})
    {
        std::vector<std::string> out = kAlways;
        out.insert(out.end(), Tab.begin(), Tab.end());
        out.insert(out.end(), Extra.begin(), Extra.end());
        return out;
    }

    static ChildPanelSim *sim_;
    PanelTrace trace;
};
ChildPanelSim *KestrelPanelTest::sim_ = nullptr;

TEST_F(KestrelPanelTest, EachTabPollsItsReadingsInOrder)
{
    struct Case {
        int tab;
        Reads reads;
    };
    // Several tabs share reads, for example "?HN80#225" on Tones and on FskMfGen.
    const Case cases[] = {
        {kestrel::Main, {"?HN43#143", "?HN23#151"}},
        {kestrel::Tones,
         {"?HN63#213", "?HN68#214", "?HN73#215", "?HN58#212", "?HN79#224", "?HN80#225", "?HN83#230"}},
        {kestrel::FskMfGen, {"?HN80#225", "?HN119#313", "?HN136#328"}},
        {kestrel::FskDCapture,
         {"?HN139#522", "?HN140#523", "?HN142#525", "?HN143#526", "?HN144#527", "?HN145#540", "?HN146#541",
          "?HN148#543", "?HN149#544", "?HN152#571", "?HN153#572", "?HN156#575", "?HN157#576", "?HN160#553",
          "?HN161#554", "?HN162#555", "?HN163#556", "?HN164#557", "?HN165#558", "?HN166#559"}},
        {kestrel::System, {"?HN170#532"}},
    };
    for (const Case &c : cases) {
        Select(c.tab);
        EXPECT_EQ(Cycle(), Expect(c.reads)) << "tab " << c.tab;
    }
    // the sub-index reads follow their writes
    Select(kestrel::TimerIoDtmf);
    // After the timers, the cycle writes sub-index 24 to HN99 and reads HN102 as IDnum 20001, then
    // writes 25 and reads it as 20002. Each read follows its own write, so the IDnum tells the two
    // answers apart.
    const Reads timers = {"?HN88#250", "?HN89#251", "?HN90#252", "?HN91#253",
                          "?HN92#254", "?HN93#249", "?HN97#258", "?HN98#259"};
    std::vector<std::string> expected = Expect(timers);
    for (const char *r : {">HN99=24#1", "?HN102#20001", ">HN99=25#1", "?HN102#20002", "?HN107#504",
                          "?HN108#505", "?HN109#506", "?HN110#507", "?HN111#508"})
        expected.push_back(r);
    EXPECT_EQ(Cycle(), expected);
    EXPECT_NE(sim_->Shown("labIoReading(2)"), "- - -"); // routed by its own IDnum
}

TEST_F(KestrelPanelTest, EachTabRefreshesItsListWhenSelected)
{
    // kRefresh is indexed by the kestrel tab numbers. System's empty list means that selecting it
    // sends nothing.
    for (int tab : {kestrel::Tones, kestrel::TimerIoDtmf, kestrel::FskMfGen, kestrel::FskDCapture,
                    kestrel::System, kestrel::Main}) {
        trace.Clear();
        W().Tabs()->setCurrentIndex(tab);
        ASSERT_TRUE(sim_->Settle());
        EXPECT_EQ(trace.Requests(), kRefresh[tab]) << "tab " << tab;
        EXPECT_TRUE(trace.Of("REFUSED").empty()) << "tab " << tab;
    }
}

TEST_F(KestrelPanelTest, BecomingTheActiveChildWindowRefreshesTheSelectedTab)
{
    // The shared panel is closed, and a new one is built inside a QMdiArea. The area owns the
    // subwindows and deletes them when it goes out of scope.
    sim_->Close();
    QMdiArea area;
    area.show();
    auto *panel = new frmControlKestrel;
    // The message box is silenced so that no error box can block the test.
    panel->Engine().ShowMessage = [](const std::string &, const std::string &) {};
    panel->SetDeviceAccessObj(&sim_->comm, &sim_->hal);
    QMdiSubWindow *sub = area.addSubWindow(panel);
    sub->show();
    panel->SetAllowDeviceComm(true);
    QMdiSubWindow *other = area.addSubWindow(new QWidget);
    other->show();
    // Another window is made active first, so that activating the panel is a real change and
    // triggers the refresh of its selected tab, Main.
    area.setActiveSubWindow(other);
    ASSERT_TRUE(sim_->Settle());
    trace.Clear();
    area.setActiveSubWindow(sub);
    ASSERT_TRUE(sim_->Settle());
    EXPECT_EQ(trace.Requests(), kRefresh[kestrel::Main]);
}

TEST_F(KestrelPanelTest, AnswersReachTheirControls)
{
    Select(kestrel::Main);
    sim_->panel->Timer();
    ASSERT_TRUE(sim_->Settle());
    EXPECT_EQ(sim_->Shown("txtTelIntSetting(0)"), "48.0"); // the feed, from the refresh on activation
    EXPECT_EQ(sim_->Shown("labReading(5)"), "on-hk");
    EXPECT_EQ(sim_->Shown("labReading(6)"), "0");
    const double volts = std::stod(sim_->Shown("labReading(0)"));
    EXPECT_NEAR(volts, 48, 1);
    EXPECT_EQ(sim_->Shown("labReading(0)").size(), 5u); // "0.00"
    // the level by the unit list: 0 V shows the floor of the logarithm
    auto &engine = sim_->panel->Engine();
    // IDnum 100 feeds labReading(1). The unit list gives the same floors as the MV-31's units:
    // -1977.78 at index 0 and -1980.00 at index 1.
    engine.InputSocket("0", 100, "");
    EXPECT_EQ(sim_->Shown("labReading(1)"), "-1977.78");
    W().Control<QComboBox>("cmbReadingUnits")->setCurrentIndex(1);
    engine.InputSocket("0", 100, "");
    EXPECT_EQ(sim_->Shown("labReading(1)"), "-1980.00");
    // The unit list is set back because the simulator, with its settings, is shared by later
    // tests.
    W().Control<QComboBox>("cmbReadingUnits")->setCurrentIndex(0);
}

TEST_F(KestrelPanelTest, ListsTakeTheRoundedPositionAndWriteNothingBack)
{
    auto *list = W().Control<QComboBox>("cmbIoSetting(0)"); // three entries
    auto &engine = sim_->panel->Engine();
    trace.Clear();
    struct Case {
        const char *answer;
        int index;
    };
    // Answers round to the nearest entry. "2.4" gives 2, and "0.4" and "-0.4" give 0. The answers
    // after 2.4 that round outside 0 to 2 ("2.6", "3", "-1") all find index 2.
    const Case cases[] = {{"1", 1}, {"2.4", 2}, {"2.6", 2}, {"3", 2}, {"-1", 2}, {"0.4", 0}, {"-0.4", 0}};
    for (const Case &c : cases) {
        engine.InputSocket(c.answer, 255, "");
        EXPECT_EQ(list->currentIndex(), c.index) << c.answer;
    }
    ASSERT_TRUE(sim_->Settle());
    EXPECT_TRUE(trace.Requests().empty());
}

TEST_F(KestrelPanelTest, RampRateMakesTheMainTabFollowTheRamp)
{
    Select(kestrel::Main);
    // The ramp starts from the 48 V feed shown at opening. Its setting is entered first, and the
    // answers are settled before the rate is set.
    sim_->Enter("txtTelIntSetting(5)", "40");
    ASSERT_TRUE(sim_->Settle()); // a ramp rate reading of 0 from this refresh would lower the watch
    sim_->Enter("txtTelIntSetting(6)", "4");
    ASSERT_TRUE(sim_->Settle());
    // Entering a rate sets the watch to 2 and moves the focus to chkTelIntSetting(0). While the
    // watch is set, each cycle adds the three ramp reads after Main's.
    EXPECT_EQ(Panel().RampWatch, 2);
    EXPECT_TRUE(W().Control("chkTelIntSetting(0)")->hasFocus());
    const std::vector<std::string> ramp = Reads({"?HN29#123", "?HN27#121", "?HN39#133"});
    const Reads main = {"?HN43#143", "?HN23#151"};
    EXPECT_EQ(Cycle(), Expect(main, ramp));
    // the ramp of 8 V at 4 V/s ends; two readings of 0 end the watch
    ASSERT_TRUE(WaitUntil([&] { return Cycle(), Panel().RampWatch == 0; }, 5000));
    EXPECT_EQ(Cycle(), Expect(main));
    EXPECT_EQ(sim_->Shown("txtTelIntSetting(0)"), "40.0");
}

TEST_F(KestrelPanelTest, SwitcherWritesItsThreePropertiesWithoutRefresh)
{
    Select(kestrel::TimerIoDtmf);
    // Checking the box writes 23, 1 and 0 to HN99, HN100 and HN27. Entering 200 writes 0, 200 and
    // 5 to HN99, HN100 and HN101. Neither is followed by a refresh.
    W().Control<QCheckBox>("chkSwitcher")->setChecked(true);
    ASSERT_TRUE(sim_->Settle());
    EXPECT_EQ(trace.Requests(), (std::vector<std::string>{">HN99=23#1", ">HN100=1#1", ">HN27=0#1"}));
    trace.Clear();
    sim_->Enter("txtSwitcher", "200");
    ASSERT_TRUE(sim_->Settle());
    EXPECT_EQ(trace.Requests(), (std::vector<std::string>{">HN99=0#1", ">HN100=200#1", ">HN101=5#1"}));
}

TEST_F(KestrelPanelTest, WritesRefreshTheTabAndToneBoxesIgnoreText)
{
    Select(kestrel::Tones);
    const Reads &refresh = kRefresh[kestrel::Tones];
    // A tone write is followed by the tab's whole refresh list.
    sim_->Enter("txtToneSetting(1)", "1234.5");
    ASSERT_TRUE(sim_->Settle());
    std::vector<std::string> expected = {">HN61=1234.5#1"};
    expected.insert(expected.end(), refresh.begin(), refresh.end());
    EXPECT_EQ(trace.Requests(), expected);
    EXPECT_EQ(sim_->Shown("txtToneSetting(1)"), "1234.5");
    // text that is no number sends nothing; the refresh puts the setting back
    trace.Clear();
    sim_->Enter("txtToneSetting(1)", "fast");
    ASSERT_TRUE(sim_->Settle());
    EXPECT_EQ(trace.Requests(), refresh);
    EXPECT_EQ(sim_->Shown("txtToneSetting(1)"), "1234.5");
    // "Add Char" sends the number typed, a letter reads as 0
    Select(kestrel::FskMfGen);
    // "Add Char" sends the typed number as it is, and a non-numeric letter is sent as 0.
    for (const auto &[typed, sent] : {std::pair{"65", "65"}, std::pair{"A", "0"}}) {
        W().Control<QLineEdit>("txtFskSetting(2)")->setText(typed);
        trace.Clear();
        QTest::mouseClick(W().Control("cmdFskCmd(4)"), Qt::LeftButton);
        ASSERT_TRUE(sim_->Settle());
        ASSERT_FALSE(trace.Requests().empty());
        EXPECT_EQ(trace.Requests().front(), std::string(">HN124=") + sent + "#1") << typed;
    }
}

TEST_F(KestrelPanelTest, ButtonsSendTheirRequestsWithoutRefresh)
{
    Select(kestrel::FskMfGen);
    W().Control<QLineEdit>("txtFskSetting(2)")->setText("AB 1");
    const Reads &refresh = kRefresh[kestrel::FskMfGen];
    // Both buttons send the box's text as one quoted string, followed by the tab's refresh list.
    for (const char *button : {"cmdFskCmd(5)", "cmdFskCmd(6)"}) { // "Add String" and "Add Hex S"
        trace.Clear();
        QTest::mouseClick(W().Control(button), Qt::LeftButton);
        ASSERT_TRUE(sim_->Settle());
        std::vector<std::string> expected = {">HS125=\"AB 1\"#1"};
        expected.insert(expected.end(), refresh.begin(), refresh.end());
        EXPECT_EQ(trace.Requests(), expected) << button;
    }
    // "Get Hex String" shows the answer as it is, then reads the read index only
    Select(kestrel::FskDCapture);
    QTest::mouseClick(W().Control("cmdDcCap"), Qt::LeftButton);
    ASSERT_TRUE(sim_->Settle());
    // Only the hex string and the read index are read. The label keeps the answer with its quotes,
    // 18 characters in all.
    EXPECT_EQ(trace.Requests(), Reads({"?HS150#545", "?HN147#542"}));
    EXPECT_EQ(sim_->Shown("labDcCapReading(2)").size(), 18u); // the quoted 16 hex digits
    EXPECT_EQ(sim_->Shown("txtDcCapSetting(2)"), "8");
}

TEST_F(KestrelPanelTest, PollingWaitsUntilThePreviousTicksAnswersAreIn)
{
    Select(kestrel::FskDCapture); // the busiest tab: 27 requests a tick
    sim_->panel->Timer();
    const int tick = sim_->comm.PendingCount();
    // 27 is kAlways's 7 reads plus this tab's 20.
    ASSERT_EQ(tick, 27);
    for (int i = 0; i < 5; ++i) // ticks while the line is still busy send nothing
        sim_->panel->Timer();
    EXPECT_EQ(sim_->comm.PendingCount(), tick);
    ASSERT_TRUE(sim_->Settle());
    trace.Clear();
    sim_->panel->Timer();
    EXPECT_EQ(sim_->comm.PendingCount(), tick);
    // requests the link dropped (a speed change) are not waited for
    sim_->comm.SetCommSpeed(sim_->comm.CommSpeed());
    ASSERT_EQ(sim_->comm.PendingCount(), 0);
    sim_->panel->Timer();
    EXPECT_EQ(sim_->comm.PendingCount(), tick);
    ASSERT_TRUE(sim_->Settle());
}

TEST_F(KestrelPanelTest, NoPollingWhileAnErrorBoxIsOpen)
{
    int sentWhileOpen = -1;
    // The replacement message box runs three timer ticks while it is "open" and counts the
    // requests they add.
    Panel().ShowMessage = [&](const std::string &, const std::string &) {
        const int before = sim_->comm.PendingCount();
        for (int i = 0; i < 3; ++i)
            sim_->panel->Timer();
        sentWhileOpen = sim_->comm.PendingCount() - before;
    };
    Panel().InputSocket("", 143, "Timeout waiting for response from device [1.3]");
    EXPECT_EQ(sentWhileOpen, 0);
    sim_->panel->Timer(); // the box is closed
    // 9 is kAlways's 7 plus the Main tab's 2 reads.
    EXPECT_EQ(sim_->comm.PendingCount(), 9);
    ASSERT_TRUE(sim_->Settle());
}

TEST_F(KestrelPanelTest, EnterInABoxThatWritesNothingRefreshesExceptOnTheSystemTab)
{
    // On the System tab, Enter in a box that writes nothing sends nothing. On FskMfGen, the same
    // kind of Enter sends the tab's refresh.
    Select(kestrel::System);
    sim_->Enter("txtSystemSetting(0)", "5");
    ASSERT_TRUE(sim_->Settle());
    EXPECT_TRUE(trace.Requests().empty());
    Select(kestrel::FskMfGen);
    sim_->Enter("txtFskSetting(2)", "65");
    ASSERT_TRUE(sim_->Settle());
    EXPECT_EQ(trace.Requests(), kRefresh[kestrel::FskMfGen]);
}

TEST_F(KestrelPanelTest, ToneBoxesReadTheLocalesNumbersAndTheirOwn)
{
    const QLocale before;
    // Under the German locale, "1000,25" reads with a comma decimal and "1.500" with a point group
    // separator. "1000.5" is still read with a point decimal.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Select(kestrel::Tones);
    struct Case {
        const char *typed, *sent;
    };
    const Case cases[] = {
        {"1000.5", ">HN61=1000.5#1"}, {"1000,25", ">HN61=1000.25#1"}, {"1.500", ">HN61=1500#1"}};
    for (const Case &c : cases) {
        trace.Clear();
        sim_->Enter("txtToneSetting(1)", c.typed);
        ASSERT_TRUE(sim_->Settle());
        ASSERT_FALSE(trace.Requests().empty()) << c.typed;
        EXPECT_EQ(trace.Requests().front(), c.sent) << c.typed;
    }
    // what the box shows after the refresh is sent back unchanged
    trace.Clear();
    const std::string shown = sim_->Shown("txtToneSetting(1)");
    EXPECT_EQ(shown, "1500.0");
    sim_->Enter("txtToneSetting(1)", shown);
    ASSERT_TRUE(sim_->Settle());
    ASSERT_FALSE(trace.Requests().empty());
    EXPECT_EQ(trace.Requests().front(), ">HN61=1500#1");
    QLocale::setDefault(before);
}

TEST_F(KestrelPanelTest, ReadingsShowTheirSinglePrecisionDigitsAndRefuseWhatItCannotHold)
{
    auto &panel = Panel();
    struct Case {
        const char *answer;
        int id;
        const char *control, *shown;
    };
    // The readings are held in single precision. 1e39 and -1e39 are beyond its range, so each is
    // refused, the control keeps its last value, and an error box names the answer and its IDnum.
    const Case cases[] = {
        {"1.1", 550, "labReading(6)", "1.1"},     {"0.3", 550, "labReading(6)", "0.3"},
        {"47.25", 102, "labReading(0)", "47.25"}, {"1e39", 102, "labReading(0)", "47.25"},
        {"-1e39", 550, "labReading(6)", "0.3"},
    };
    for (const Case &c : cases) {
        panel.InputSocket(c.answer, c.id, "");
        EXPECT_EQ(sim_->Shown(c.control), c.shown) << c.id << " " << c.answer;
    }
    const std::string box = std::string(ChildPanel::ErrorTitle) + "|Got an error:  Reading out of range: ";
    EXPECT_EQ(sim_->Messages, (std::vector<std::string>{box + "1e39\nID=102", box + "-1e39\nID=550"}));
}

TEST_F(KestrelPanelTest, ErrorsAreCountedAndTheFourthHaltsPolling)
{
    // With no connection, each of the six toggles is refused at once. At most four boxes appear,
    // the fourth announcing the halt, while the count keeps rising past 4.
    sim_->comm.SetConnectStatus(false); // every request is refused at once
    auto *check = W().Control<QCheckBox>("chkTelIntSetting(1)");
    for (int i = 0; i < 6; ++i)
        check->setChecked(!check->isChecked());
    sim_->comm.SetConnectStatus(true);
    const std::string box = std::string(ChildPanel::ErrorTitle) + "|";
    ASSERT_EQ(sim_->Messages.size(), 4u);
    EXPECT_EQ(sim_->Messages[0], box + "Got an error:  No connection established with device [2.9]\nID=1");
    EXPECT_EQ(sim_->Messages[3], box + "Too many communication errors.  Further communication halted.");
    EXPECT_TRUE(Panel().Halted());
    EXPECT_GT(Panel().ErrorCount(), 4);
    EXPECT_TRUE(Cycle().empty()); // polling halted
    // Polling stays halted, but the user's own write is still sent.
    check->setChecked(!check->isChecked());
    ASSERT_TRUE(sim_->Settle());
    EXPECT_FALSE(trace.Requests().empty()); // the user's writes still go out
    Panel().Resume(); // the panel opened again
    EXPECT_FALSE(Cycle().empty());
    // an instrument's refusal counts as well
    Panel().InputSocket("Err=Unknown property", 143, "");
    ASSERT_EQ(sim_->Messages.size(), 5u);
    EXPECT_EQ(sim_->Messages[4], box + "Got an error:  Err=Unknown property\nID=143");
    // The four-character "Err=" answer adds nothing, and the count stays at the 1 from the refusal
    // before it.
    Panel().InputSocket("Err=", 143, ""); // four characters: a good answer
    EXPECT_EQ(Panel().ErrorCount(), 1);
}

TEST_F(KestrelPanelTest, PanelClosedWithRequestsPendingIgnoresTheirAnswers)
{
    ClosableRequester other; // closed with the panel, its request queued first
    // This mirrors the MV-31 close test. Here an empty Messages also shows that the late answers
    // raised no error box in the closed panel.
    sim_->hal.HOPget("RING.FREQ", other.Target(), 141);
    sim_->panel->Timer();
    ASSERT_GT(sim_->comm.PendingCount(), 1);
    trace.Clear();
    sim_->Close();
    other.Close();
    ASSERT_TRUE(sim_->Settle());
    EXPECT_GE(trace.Of("RX").size(), 8u); // the answers came after the close
    EXPECT_TRUE(other.Answers().empty());
    EXPECT_TRUE(other.Late().empty());
    EXPECT_TRUE(sim_->Messages.empty());
}

} // namespace
