// The MV-4410 panel against the simulated instrument: what each tab polls, how
// answers reach the controls, the ramp watch, the switcher, the tone boxes and
// the error count with its boxes.
#include "ChildPanelSim.h"
#include "KestrelPanel.h"
#include "KestrelTables.h"
#include "PanelWidgets.h"
#include "frmControlKestrel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

using Reads = std::vector<std::pair<const char *, int>>;

const Reads kAlways = {{"MEASURE.LEVEL", 100},       {"MEASURE.FREQ", 101},      {"MEASURE.LINEVOLTAGE", 102},
                       {"MEASURE.LOOPCURRENT", 103}, {"MEASURE.UNBALANCE", 104}, {"TELINT.HOOKDETECT", 120},
                       {"DTMFCAP.NUMDIGITS", 550}};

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
        trace.Clear();
    }
    void TearDown() override { sim_->Close(); }

    KestrelPanel &Panel() { return static_cast<frmControlKestrel &>(*sim_->panel).Panel(); }
    PanelWidgets &W() { return sim_->panel->Widgets(); }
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
    std::vector<std::string> Expect(const Reads &Tab, const std::vector<std::string> &Extra = {})
    {
        std::vector<std::string> out = sim_->Reads(kAlways);
        for (const std::string &r : sim_->Reads(Tab))
            out.push_back(r);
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
    const Case cases[] = {
        {kestrel::Main, {{"RING.PHASE", 143}, {"MEASURE.NOTCHLEVEL", 151}}},
        {kestrel::Tones,
         {{"TONEB.PHASE", 213}, {"TONEC.PHASE", 214}, {"TONED.PHASE", 215}, {"TONEA.PHASE", 212},
          {"TONEA.FSKBITINDEX", 224}, {"TONEA.FSKNUMBITS", 225}, {"TONEA.FSKACTIVE", 230}}},
        {kestrel::FskMfGen, {{"TONEA.FSKNUMBITS", 225}, {"DATA.XSUMVALUE", 313}, {"MFGEN.ACTIVE", 328}}},
        {kestrel::FskDCapture,
         {{"FSK.MARKTIME", 522},     {"FSK.COUNT", 523},         {"FSK.BYTEVALUE", 525},    {"FSK.BYTESTATUS", 526},
          {"FSK.LASTBYTE", 527},     {"DCCAP.INDEX", 540},       {"DCCAP.COUNT", 541},      {"DCCAP.VOLTAGE", 543},
          {"DCCAP.CURRENT", 544},    {"ACCAP.INDEX", 571},       {"ACCAP.COUNT", 572},      {"ACCAP.PLAYINDEX", 575},
          {"ACCAP.PLAYCOUNT", 576},  {"DTMFCAP.DIGIT", 553},     {"DTMFCAP.LOWLEVEL", 554}, {"DTMFCAP.HIGHLEVEL", 555},
          {"DTMFCAP.LOWFREQ", 556},  {"DTMFCAP.HIGHFREQ", 557},  {"DTMFCAP.STARTTIME", 558}, {"DTMFCAP.STOPTIME", 559}}},
        {kestrel::System, {{"SYSTEM.FLAGGET", 532}}},
    };
    for (const Case &c : cases) {
        Select(c.tab);
        EXPECT_EQ(Cycle(), Expect(c.reads)) << "tab " << c.tab;
    }
    // the sub-index reads follow their writes
    Select(kestrel::TimerIoDtmf);
    const Reads timers = {{"TIMER.FAST", 250},    {"TIMER.SLOW", 251},    {"TIMER.SYSTEM", 252},
                          {"TIMER.ONHOOK", 253},  {"TIMER.OFFHOOK", 254}, {"TIMER.INTPERIOD", 249},
                          {"DIO.INA", 258},       {"DIO.INB", 259}};
    std::vector<std::string> expected = Expect(timers);
    for (const auto &[sub, id] : {std::pair{"24", 20001}, std::pair{"25", 20002}}) {
        expected.push_back(sim_->Write("SYSTEM.SUBINDEX", sub));
        expected.push_back(sim_->Read("SYSTEM.SUBINTEGER", id));
    }
    for (const std::string &r : sim_->Reads({{"DTMF.DIGIT", 504}, {"DTMF.LOWFREQ", 505}, {"DTMF.LOWLEVEL", 506},
                                             {"DTMF.HIGHFREQ", 507}, {"DTMF.HIGHLEVEL", 508}}))
        expected.push_back(r);
    EXPECT_EQ(Cycle(), expected);
    EXPECT_NE(sim_->Shown("labIoReading(2)"), "- - -"); // routed by its own IDnum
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
    engine.InputSocket("0", 100, "");
    EXPECT_EQ(sim_->Shown("labReading(1)"), "-1977.78");
    W().Control<QComboBox>("cmbReadingUnits")->setCurrentIndex(1);
    engine.InputSocket("0", 100, "");
    EXPECT_EQ(sim_->Shown("labReading(1)"), "-1980.00");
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
    sim_->Enter("txtTelIntSetting(5)", "40");
    ASSERT_TRUE(sim_->Settle()); // a ramp rate reading of 0 from this refresh would lower the watch
    sim_->Enter("txtTelIntSetting(6)", "4");
    ASSERT_TRUE(sim_->Settle());
    EXPECT_EQ(Panel().RampWatch, 2);
    EXPECT_TRUE(W().Control("chkTelIntSetting(0)")->hasFocus());
    const std::vector<std::string> ramp = sim_->Reads({{"TELINT.VOLTAGE", 123}, {"TELINT.REVERSE", 121},
                                                      {"TELINT.VRAMPRATE", 133}});
    const Reads main = {{"RING.PHASE", 143}, {"MEASURE.NOTCHLEVEL", 151}};
    EXPECT_EQ(Cycle(), Expect(main, ramp));
    // the ramp of 8 V at 4 V/s ends; two readings of 0 end the watch
    ASSERT_TRUE(WaitUntil([&] { return Cycle(), Panel().RampWatch == 0; }, 5000));
    EXPECT_EQ(Cycle(), Expect(main));
    EXPECT_EQ(sim_->Shown("txtTelIntSetting(0)"), "40.0");
}

TEST_F(KestrelPanelTest, SwitcherWritesItsThreePropertiesWithoutRefresh)
{
    Select(kestrel::TimerIoDtmf);
    W().Control<QCheckBox>("chkSwitcher")->setChecked(true);
    ASSERT_TRUE(sim_->Settle());
    EXPECT_EQ(trace.Requests(), (std::vector<std::string>{sim_->Write("SYSTEM.SUBINDEX", "23"),
                                                          sim_->Write("SYSTEM.SUBVALUE", "1"),
                                                          sim_->Write("TELINT.REVERSE", "0")}));
    trace.Clear();
    sim_->Enter("txtSwitcher", "200");
    ASSERT_TRUE(sim_->Settle());
    EXPECT_EQ(trace.Requests(), (std::vector<std::string>{sim_->Write("SYSTEM.SUBINDEX", "0"),
                                                          sim_->Write("SYSTEM.SUBVALUE", "200"),
                                                          sim_->Write("SYSTEM.SUBFUNCTION", "5")}));
}

TEST_F(KestrelPanelTest, WritesRefreshTheTabAndToneBoxesIgnoreText)
{
    Select(kestrel::Tones);
    const PanelTab &tones = kestrel::Tables().Tabs[kestrel::Tones];
    std::vector<std::string> refresh;
    for (const ReadStep &s : tones.Refresh)
        refresh.push_back(sim_->Read(s.Property, s.Id));
    sim_->Enter("txtToneSetting(1)", "1234.5");
    ASSERT_TRUE(sim_->Settle());
    std::vector<std::string> expected = {sim_->Write("TONEB.FREQ", "1234.5")};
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
    for (const auto &[typed, sent] : {std::pair{"65", "65"}, std::pair{"A", "0"}}) {
        W().Control<QLineEdit>("txtFskSetting(2)")->setText(typed);
        trace.Clear();
        QTest::mouseClick(W().Control("cmdFskCmd(4)"), Qt::LeftButton);
        ASSERT_TRUE(sim_->Settle());
        ASSERT_FALSE(trace.Requests().empty());
        EXPECT_EQ(trace.Requests().front(), sim_->Write("DATA.ADDCHAR", sent)) << typed;
    }
}

TEST_F(KestrelPanelTest, ButtonsSendTheirRequestsWithoutRefresh)
{
    Select(kestrel::FskMfGen);
    W().Control<QLineEdit>("txtFskSetting(2)")->setText("AB 1");
    const std::vector<std::string> refresh = [&] {
        std::vector<std::string> out;
        for (const ReadStep &s : kestrel::Tables().Tabs[kestrel::FskMfGen].Refresh)
            out.push_back(sim_->Read(s.Property, s.Id));
        return out;
    }();
    for (const char *button : {"cmdFskCmd(5)", "cmdFskCmd(6)"}) { // "Add String" and "Add Hex S"
        trace.Clear();
        QTest::mouseClick(W().Control(button), Qt::LeftButton);
        ASSERT_TRUE(sim_->Settle());
        std::vector<std::string> expected = {">HS" + sim_->Read("DATA.ADDSTRING", 1).substr(3, 3) + "=\"AB 1\"#1"};
        expected.insert(expected.end(), refresh.begin(), refresh.end());
        EXPECT_EQ(trace.Requests(), expected) << button;
    }
    // "Get Hex String" shows the answer as it is, then reads the read index only
    Select(kestrel::FskDCapture);
    QTest::mouseClick(W().Control("cmdDcCap"), Qt::LeftButton);
    ASSERT_TRUE(sim_->Settle());
    EXPECT_EQ(trace.Requests(), sim_->Reads({{"DCCAP.HEXSTRING", 545}, {"DCCAP.READINDEX", 542}}));
    EXPECT_EQ(sim_->Shown("labDcCapReading(2)").size(), 18u); // the quoted 16 hex digits
    EXPECT_EQ(sim_->Shown("txtDcCapSetting(2)"), "8");
}

TEST_F(KestrelPanelTest, ErrorsAreCountedAndTheFourthHaltsPolling)
{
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
    check->setChecked(!check->isChecked());
    ASSERT_TRUE(sim_->Settle());
    EXPECT_FALSE(trace.Requests().empty()); // the user's writes still go out
    Panel().Resume(); // the panel opened again
    EXPECT_FALSE(Cycle().empty());
    // an instrument's refusal counts as well
    Panel().InputSocket("Err=Unknown property", 143, "");
    ASSERT_EQ(sim_->Messages.size(), 5u);
    EXPECT_EQ(sim_->Messages[4], box + "Got an error:  Err=Unknown property\nID=143");
    Panel().InputSocket("Err=", 143, ""); // four characters: a good answer
    EXPECT_EQ(Panel().ErrorCount(), 1);
}

TEST_F(KestrelPanelTest, PanelClosedWithRequestsPendingIgnoresTheirAnswers)
{
    for (int i = 0; i < 5; ++i)
        sim_->panel->Timer();
    ASSERT_GT(sim_->comm.PendingCount(), 0);
    sim_->Close();
    ASSERT_TRUE(sim_->Settle());
    sim_->Open();
    ASSERT_TRUE(sim_->Settle());
    EXPECT_NE(sim_->Shown("txtTelIntSetting(0)"), "");
}

} // namespace
