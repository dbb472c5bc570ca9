// The MV-6620 panel against the simulated instrument: the event log with a full
// queue, the paced block reads, the capture view, and a panel closed mid-read.
#include "OspreyPanel.h"
#include "ChildPanelSim.h"
#include "ClosableRequester.h"
#include "OspreyTables.h"
#include "PanelWidgets.h"
#include "frmControlOsprey.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

using Frames = std::vector<std::string>;

// Frames as the link writes them: "?HN<property index>#<IDnum>".
const Frames kAlways = {"?HN18#100", "?HN19#101",  "?HN29#102",  "?HN30#103",
                        "?HN82#104", "?HN111#105", "?HN105#106", "?HN106#107"};

// Per tab, the requests expected in order when it is selected (Refresh) and on a tick after the
// kAlways reads (Poll); EXPECT_EQ compares whole vectors, so order and IDnums both count.
struct TabLists {
    int Tab;
    Frames Refresh, Poll; // the poll after the Always reads
};

// Captures in the DC view; Event & FSK with no event pending.
const TabLists kLists[] = {
    {osprey::AcDc,
     {"?HN21#205", "?HN23#206", "?HN24#207", "?HN25#208", "?HN26#209", "?HN27#210", "?HN28#211", "?HN42#212",
      "?HN40#213", "?HN41#214", "?HN39#216"},
     {"?HN20#200", "?HN31#201", "?HN32#202", "?HN33#203", "?HN34#204", "?HN35#215", "?HN36#217"}},
    {osprey::Captures,
     {"?HN44#602", "?HN45#600", "?HN46#601", "?HN47#605", "?HN54#609"},
     {"?HN48#603", "?HN62#623", "?HN49#613", "?HN63#634", "?HN50#606", "?HN51#607", "?HN52#608",
      "?HN53#614"}},
    {osprey::Dtmf,
     {"?HN80#301", "?HN81#300", "?HN83#310"},
     {"?HN72#302", "?HN73#303", "?HN74#304", "?HN75#305", "?HN76#306", "?HN78#307", "?HN79#308", "?HN77#320",
      "?HN84#311", "?HN85#312", "?HN86#313", "?HN87#314", "?HN88#315", "?HN89#316", "?HN90#317"}},
    {osprey::TimerIo,
     {"?HN108#418", "?HN107#417", "?HN110#416", "?HN109#415", "?HN43#414", "?HN102#409", "?HN103#410",
      "?HN104#411", "?HN22#218"},
     {"?HN92#400", "?HN93#401", "?HN94#402", "?HN95#403", "?HN96#404", "?HN97#405", "?HN98#406", "?HN99#407",
      "?HN100#408", "?HN101#419"}},
    {osprey::EventFsk,
     {"?HN118#901", "?HN116#905", "?HN122#906", "?HN124#908"},
     {"?HN117#900", "?HN123#907", "?HN125#909"}},
    {osprey::Comm,
     {"?HN136#710"},
     {"?HN126#707", "?HN127#702", "?HN128#706", "?HN135#709", "?HN137#715", "?HN138#711", "?HN139#716"}},
    {osprey::System,
     {"?HN144#811", "?HN150#820", "?HN152#822", "?HN153#823", "?HS154#824", "?HN12#830", "?HN11#831",
      "?HN14#833"},
     {"?HN147#808"}},
    {osprey::Misc, {"?HN155#1100", "?HN156#1101", "?HN157#1102", "?HN158#1103"}, {"?HN158#1103"}},
};

// Each test opens a type 3 child panel on the simulator; trace records the link's frames for the
// fixture's life.
class OspreyPanelTest : public ::testing::Test
{
  protected:
    void Start(const QStringList &Args = {})
    {
        sim_ = std::make_unique<ChildPanelSim>(3, Args);
        // A non-empty result means the simulated link or its files failed to come up.
        ASSERT_EQ(sim_->result, "");
        sim_->Open();
        ASSERT_TRUE(sim_->Settle());
    }
    // Relies on the panel Start opened being a frmControlOsprey; static_cast does no check.
    frmControlOsprey &Window() { return static_cast<frmControlOsprey &>(*sim_->panel); }
    OspreyPanel &Panel() { return Window().Panel(); }
    PanelWidgets &W() { return sim_->panel->Widgets(); }
    // Clears the trace only after settling, so Sent and Requests count just what follows the
    // selection.
    void Select(int Tab)
    {
        W().Tabs()->setCurrentIndex(Tab);
        ASSERT_TRUE(sim_->Settle());
        trace.Clear();
    }
    std::string Data(const char *Box) { return Window().findChild<QPlainTextEdit *>(Box)->toPlainText().toStdString(); }
    // Counts newline characters only, so "Read count=0\n" is one line and a last line without a
    // newline is not counted.
    static int Lines(const std::string &Text) { return static_cast<int>(std::count(Text.begin(), Text.end(), '\n')); }
    int Sent(const std::string &Request)
    {
        const auto r = trace.Requests();
        return static_cast<int>(std::count(r.begin(), r.end(), Request));
    }

    std::unique_ptr<ChildPanelSim> sim_;
    PanelTrace trace;
};

TEST_F(OspreyPanelTest, EachTabRefreshesAndPollsItsLists)
{
    Start();
    // i runs 1..8 and i % 8 turns 8 into 0, so tabs 1..7 come first and AC/DC last; AC/DC is
    // already selected at start, so taking it first would not change the index and would send no
    // refresh.
    for (size_t i = 1; i <= std::size(kLists); ++i) { // AC/DC, selected at the start, last
        const TabLists &t = kLists[i % std::size(kLists)];
        trace.Clear();
        W().Tabs()->setCurrentIndex(t.Tab);
        ASSERT_TRUE(sim_->Settle());
        EXPECT_EQ(trace.Requests(), t.Refresh) << "tab " << t.Tab;
        trace.Clear();
        sim_->panel->Timer();
        ASSERT_TRUE(sim_->Settle());
        // A tick sends the kAlways reads, then the selected tab's own poll.
        Frames poll = kAlways;
        poll.insert(poll.end(), t.Poll.begin(), t.Poll.end());
        EXPECT_EQ(trace.Requests(), poll) << "tab " << t.Tab;
        EXPECT_TRUE(trace.Of("REFUSED").empty()) << "tab " << t.Tab;
    }
    // the AC view: its own refresh and poll
    W().Tabs()->setCurrentIndex(osprey::Captures);
    ASSERT_TRUE(sim_->Settle());
    trace.Clear();
    // Switching the capture view to AC sends that view's own refresh.
    Window().findChild<QRadioButton *>("optCap(1)")->setChecked(true);
    ASSERT_TRUE(sim_->Settle());
    EXPECT_EQ(trace.Requests(), (Frames{"?HN58#622", "?HN59#620", "?HN60#621", "?HN61#625", "?HN68#629"}));
    trace.Clear();
    sim_->panel->Timer();
    ASSERT_TRUE(sim_->Settle());
    Frames poll = kAlways;
    // The AC poll keeps the first four capture reads and replaces the rest with the AC ones.
    for (const char *f : {"?HN48#603", "?HN62#623", "?HN49#613", "?HN63#634", "?HN64#626", "?HN65#627",
                          "?HN66#628", "?HN67#635"})
        poll.push_back(f);
    EXPECT_EQ(trace.Requests(), poll);
    // activation refreshes the selected tab
    trace.Clear();
    // With the AC view in use, activation sends the same five reads that switching to it sent.
    sim_->panel->Form_Activate();
    ASSERT_TRUE(sim_->Settle());
    EXPECT_EQ(trace.Requests(), (Frames{"?HN58#622", "?HN59#620", "?HN60#621", "?HN61#625", "?HN68#629"}));
}

TEST_F(OspreyPanelTest, SevenHundredQueuedEventsKeepTheNewestFiveHundredLines)
{
    Start({"--events", "700"});
    QListWidget *log = Window().lstEvents();
    // no event is fetched while another tab is selected
    Select(osprey::AcDc);
    // With another tab selected a tick sends no ?HN113 fetch, so all 700 events stay pending.
    sim_->panel->Timer();
    ASSERT_TRUE(sim_->Settle());
    EXPECT_EQ(Sent("?HN113#500"), 0);
    EXPECT_EQ(Panel().PendingEvents, 700);

    Select(osprey::EventFsk);
    int ticks = 0;
    // Capped at 1000 ticks so a queue that stops draining cannot hang the test; each tick may send
    // at most one fetch and the log may never pass 500 lines.
    while (Panel().PendingEvents > 0 && ticks < 1000) {
        trace.Clear();
        sim_->panel->Timer();
        ASSERT_TRUE(sim_->Settle());
        ++ticks;
        ASSERT_LE(Sent("?HN113#500"), 1);
        ASSERT_LE(log->count(), 500);
    }
    // One fetch per tick means 700 events need at least 700 ticks.
    EXPECT_GE(ticks, 700); // one event a tick
    EXPECT_EQ(log->count(), 500);
    EXPECT_EQ(log->currentRow(), 499);
    // the oldest 200 (1 ms apart) are gone; times rise to the newest
    EXPECT_GE(log->item(0)->text().left(9).toStdString(), "0000.2000");
    for (int i = 1; i < log->count(); ++i)
        ASSERT_LE(log->item(i - 1)->text().left(9), log->item(i)->text().left(9)) << i;
    // an event type the table does not know
    Panel().InputSocket("64", 500, "");
    Panel().InputSocket("1.5", 501, "");
    EXPECT_EQ(log->item(log->count() - 1)->text().toStdString(), "0001.5000  64: Unknown");
    EXPECT_EQ(log->count(), 500);
}

TEST_F(OspreyPanelTest, AnEventWhoseTypeReadFailsIsNotLoggedUnderThePreviousType)
{
    Start();
    QListWidget *log = Window().lstEvents();
    Panel().InputSocket("4", 500, "");
    Panel().InputSocket("1.5", 501, "");
    ASSERT_EQ(log->count(), 1);
    // One pending event makes the hook start a fetch.
    Panel().PendingEvents = 1; // the next event is fetched; its type read fails
    Panel().OnHook(osprey::EventHook);
    // The type read comes back empty with an error; the time that follows must not produce a line
    // under type 4.
    Panel().InputSocket("", 500, "Timeout waiting for response from device [1.3]");
    Panel().InputSocket("2.5", 501, "");
    EXPECT_EQ(log->count(), 1);
    ASSERT_TRUE(sim_->Settle());
    // After settling, the last line is still the type 4 event at 1.5 s.
    EXPECT_EQ(log->item(log->count() - 1)->text().toStdString(), "0001.5000  4: Off-Hook");
}

TEST_F(OspreyPanelTest, CaptureReadsStartAtTheCaptureAndPaceTheirRequests)
{
    Start();
    Select(osprey::Captures);
    // The tick fills in the capture's start index (0) and length (200).
    sim_->panel->Timer(); // start index and length of the capture in view
    ASSERT_TRUE(sim_->Settle());
    ASSERT_EQ(sim_->Shown("labCapReading(2)"), "0");
    ASSERT_EQ(sim_->Shown("labCapReading(4)"), "200");
    struct Case {
        const char *requested;
        int lines;
        const char *first;
    };
    // Start -7 reads from 0, all 200 samples; start 5 reads 200 - 5 = 195; start 190 reads 10.
    // Each read first writes the start to HN54 and then sends one ?HN55#610 per sample.
    const Case cases[] = {{"-7", 200, "0"}, {"5", 195, "5"}, {"190", 10, "190"}};
    for (const Case &c : cases) {
        W().Control<QLineEdit>("txtCapSetting(4)")->setText(c.requested);
        trace.Clear();
        QTest::mouseClick(W().Control("cmdCap(2)"), Qt::LeftButton);
        ASSERT_TRUE(sim_->Settle());
        const std::string data = Data("txtCapData");
        EXPECT_EQ(Lines(data), c.lines) << c.requested;
        // Takes the text between the first " ,   " and the first newline, which is the index of
        // the first sample line.
        EXPECT_EQ(data.substr(data.find(" ,   ") + 5, data.find('\n') - data.find(" ,   ") - 5), c.first) << data.substr(0, 40);
        EXPECT_EQ(trace.Requests().front(), std::string(">HN54=") + c.first + "#1");
        EXPECT_EQ(Sent("?HN55#610"), c.lines);
    }
    // the AC view reads its own buffer with the same IDnums
    Window().findChild<QRadioButton *>("optCap(1)")->setChecked(true);
    ASSERT_TRUE(sim_->Settle());
    EXPECT_EQ(sim_->Shown("labCap"), "AC:");
    EXPECT_TRUE(W().Control("cmdCap(1)")->isEnabled());
    sim_->panel->Timer();
    ASSERT_TRUE(sim_->Settle());
    ASSERT_EQ(sim_->Shown("labCapReading(4)"), "400");
    W().Control<QLineEdit>("txtCapSetting(4)")->setText("390");
    trace.Clear();
    QTest::mouseClick(W().Control("cmdCap(2)"), Qt::LeftButton);
    ASSERT_TRUE(sim_->Settle());
    EXPECT_EQ(Lines(Data("txtCapData")), 10);
    EXPECT_EQ(Sent("?HN69#610"), 10);
}

TEST_F(OspreyPanelTest, FskReadOfCountZeroOnlyResetsTheIndex)
{
    Start();
    Select(osprey::EventFsk);
    // Reading and setting both 3: the trace shows 3 written, then 0 written and read back, and no
    // byte reads; the data shows a count of 0.
    W().SetText("labFskReading(0)", "3");
    W().Control<QLineEdit>("txtFskSetting(0)")->setText("3");
    QTest::mouseClick(W().Control("cmdFsk(1)"), Qt::LeftButton);
    ASSERT_TRUE(sim_->Settle());
    EXPECT_EQ(trace.Requests(), (std::vector<std::string>{">HN118=3#1", ">HN118=0#1", "?HN118#901"}));
    EXPECT_EQ(Data("txtFskData"), "Read count=0\n");
    // 25 bytes: three groups of ten waited for, a line per byte
    W().SetText("labFskReading(0)", "25");
    W().Control<QLineEdit>("txtFskSetting(0)")->setText("0");
    trace.Clear();
    QTest::mouseClick(W().Control("cmdFsk(1)"), Qt::LeftButton);
    ASSERT_TRUE(sim_->Settle());
    const std::string data = Data("txtFskData");
    EXPECT_EQ(Lines(data), 26);
    EXPECT_EQ(data.substr(0, 27), "Read count=25\n0 ,   0h ,  0");
    EXPECT_EQ(Sent("?HN119#902"), 25);
    EXPECT_EQ(sim_->Shown("txtFskSetting(0)"), "0");
}

TEST_F(OspreyPanelTest, ReadingsAndButtonsShowWhatTheTablesSay)
{
    Start();
    auto &engine = Panel();
    struct Case {
        const char *answer;
        int id;
        const char *control, *shown;
    };
    // Answers 2 and 7 for ID 103 both show "on hook"; 255 for ID 808 shows in hex as "FFh"; a
    // quoted answer has its doubled quotes undone; 1e39 is out of range and leaves the previous
    // "1.1" shown.
    const Case cases[] = {
        {"2", 103, "labReading(7)", "on hook"},
        {"7", 103, "labReading(7)", "on hook"},
        {"3", 103, "labReading(7)", "ringing"},
        {"0", 201, "labAcDcReading(1)", "Reversed"},
        {"1", 201, "labAcDcReading(1)", "Normal"},
        {"255", 808, "labSystemReading(1)", "FFh"},
        {"17", 626, "labCapReading(2)", "17"},
        {"47.25", 102, "labReading(0)", "47.25"},
        {"\"a \"\"b\"\"\"", 824, "txtSystemSetting(6)", "a \"b\""},
        {"1.1", 104, "labReading(3)", "1.1"},
        {"1e39", 104, "labReading(3)", "1.1"},
    };
    for (const Case &c : cases) {
        engine.InputSocket(c.answer, c.id, "");
        EXPECT_EQ(sim_->Shown(c.control), c.shown) << c.id << " " << c.answer;
    }
    engine.InputSocket("1.1", 610, ""); // a capture sample, in its single-precision digits
    EXPECT_EQ(Data("txtCapData").substr(0, 8), "1.1 ,   ");
    // Exactly one message so far, the one for the out-of-range 1e39.
    ASSERT_EQ(sim_->Messages.size(), 1u);
    EXPECT_EQ(sim_->Messages[0],
              std::string(ChildPanel::ErrorTitle) + "|Got an error:  Reading out of range: 1e39\nID=104");
    Select(osprey::System);
    QTest::mouseClick(W().Control("cmdSystem(1)"), Qt::LeftButton);
    ASSERT_TRUE(sim_->Settle());
    const std::string info = Data("txtSystemInfo");
    EXPECT_EQ(info.substr(0, 4), "ID= ");
    EXPECT_NE(info.find("\"\nSoft= \""), std::string::npos);
    EXPECT_LT(info.find("HAL= "), info.find("FFS= "));
    EXPECT_LT(info.find("FFS= "), info.find("VTP= "));
    // Five lines, with the HAL line before FFS and FFS before VTP.
    EXPECT_EQ(Lines(info), 5);
    // a file ID written is followed by its existence
    trace.Clear();
    // Entering a file ID writes it to HN11 and then reads HN13, whose answer shows in
    // labSystemReading(2).
    sim_->Enter("txtSystemSetting(7)", "2");
    ASSERT_TRUE(sim_->Settle());
    const auto sent = trace.Requests();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0], ">HN11=2#1");
    EXPECT_EQ(sent[1], "?HN13#832");
    EXPECT_EQ(sim_->Shown("labSystemReading(2)"), "1");
}

TEST_F(OspreyPanelTest, PanelClosedDuringABlockReadEndsTheRead)
{
    Start();
    Select(osprey::EventFsk);
    W().SetText("labFskReading(0)", "400");
    W().Control<QLineEdit>("txtFskSetting(0)")->setText("0");
    // Released to a QPointer so the close deletes the window and the pointer turns null, which the
    // wait below polls for.
    sim_->panel->setAttribute(Qt::WA_DeleteOnClose, true);
    QPointer<ChildPanelWindow> window = sim_->panel.release();
    // A zero timer fires on the next event pass, which the 400-byte read's first wait runs.
    QTimer::singleShot(0, window, [window] { window->close(); }); // during the first wait
    QTest::mouseClick(window->Widgets().Control("cmdFsk(1)"), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return window.isNull(); }, 5000));
    ASSERT_TRUE(sim_->Settle());
    // Fewer than 400 byte reads went out, so the read stopped with the window.
    EXPECT_LT(Sent("?HN119#902"), 400);
    // requests still pending when the panel went are answered to no one
    sim_->Open();
    ASSERT_TRUE(sim_->Settle());
    ClosableRequester other; // closed with the panel, its request queued first
    sim_->hal.HOPget("DC.LEVEL", other.Target(), 102);
    sim_->panel->Timer();
    // More than one request is still queued when both are closed, the other requester's first.
    ASSERT_GT(sim_->comm.PendingCount(), 1);
    trace.Clear();
    sim_->Close();
    other.Close();
    ASSERT_TRUE(sim_->Settle());
    // At least eight answers still arrive, yet neither the closed requester nor the link's error
    // path reports any of them.
    EXPECT_GE(trace.Of("RX").size(), 8u);
    EXPECT_TRUE(other.Answers().empty());
    EXPECT_TRUE(other.Late().empty());
    EXPECT_TRUE(sim_->Messages.empty());
}

} // namespace
