// The MV-6620 panel against the simulated instrument: the event log with a full
// queue, the paced block reads, the capture view, and a panel closed mid-read.
#include "ChildPanelSim.h"
#include "OspreyPanel.h"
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

class OspreyPanelTest : public ::testing::Test
{
  protected:
    void Start(const QStringList &Args = {})
    {
        sim_ = std::make_unique<ChildPanelSim>(3, Args);
        ASSERT_EQ(sim_->result, "");
        sim_->Open();
        ASSERT_TRUE(sim_->Settle());
    }
    frmControlOsprey &Window() { return static_cast<frmControlOsprey &>(*sim_->panel); }
    OspreyPanel &Panel() { return Window().Panel(); }
    PanelWidgets &W() { return sim_->panel->Widgets(); }
    void Select(int Tab)
    {
        W().Tabs()->setCurrentIndex(Tab);
        ASSERT_TRUE(sim_->Settle());
        trace.Clear();
    }
    std::string Data(const char *Box) { return Window().findChild<QPlainTextEdit *>(Box)->toPlainText().toStdString(); }
    static int Lines(const std::string &Text) { return static_cast<int>(std::count(Text.begin(), Text.end(), '\n')); }
    int Sent(const std::string &Request)
    {
        const auto r = trace.Requests();
        return static_cast<int>(std::count(r.begin(), r.end(), Request));
    }

    std::unique_ptr<ChildPanelSim> sim_;
    PanelTrace trace;
};

TEST_F(OspreyPanelTest, SevenHundredQueuedEventsKeepTheNewestFiveHundredLines)
{
    Start({"--events", "700"});
    QListWidget *log = Window().lstEvents();
    // no event is fetched while another tab is selected
    Select(osprey::AcDc);
    sim_->panel->Timer();
    ASSERT_TRUE(sim_->Settle());
    EXPECT_EQ(Sent(sim_->Read("EVENT.TYPE", 500)), 0);
    EXPECT_EQ(Panel().PendingEvents, 700);

    Select(osprey::EventFsk);
    int ticks = 0;
    while (Panel().PendingEvents > 0 && ticks < 1000) {
        trace.Clear();
        for (int i = 0; i < 5; ++i) // ticks do not wait for earlier answers
            sim_->panel->Timer();
        ASSERT_TRUE(sim_->Settle());
        ticks += 5;
        ASSERT_LE(Sent(sim_->Read("EVENT.TYPE", 500)), 5);
        ASSERT_LE(log->count(), 500);
    }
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

TEST_F(OspreyPanelTest, CaptureReadsStartAtTheCaptureAndPaceTheirRequests)
{
    Start();
    Select(osprey::Captures);
    sim_->panel->Timer(); // start index and length of the capture in view
    ASSERT_TRUE(sim_->Settle());
    ASSERT_EQ(sim_->Shown("labCapReading(2)"), "0");
    ASSERT_EQ(sim_->Shown("labCapReading(4)"), "200");
    struct Case {
        const char *requested;
        int lines;
        const char *first;
    };
    const Case cases[] = {{"-7", 200, "0"}, {"5", 195, "5"}, {"190", 10, "190"}};
    for (const Case &c : cases) {
        W().Control<QLineEdit>("txtCapSetting(4)")->setText(c.requested);
        trace.Clear();
        QTest::mouseClick(W().Control("cmdCap(2)"), Qt::LeftButton);
        ASSERT_TRUE(sim_->Settle());
        const std::string data = Data("txtCapData");
        EXPECT_EQ(Lines(data), c.lines) << c.requested;
        EXPECT_EQ(data.substr(data.find(" ,   ") + 5, data.find('\n') - data.find(" ,   ") - 5), c.first) << data.substr(0, 40);
        EXPECT_EQ(trace.Requests().front(), sim_->Write("DCCAP.READINDEX", c.first));
        EXPECT_EQ(Sent(sim_->Read("DCCAP.READSAMPLE", 610)), c.lines);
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
    EXPECT_EQ(Sent(sim_->Read("ACCAP.READSAMPLE", 610)), 10);
}

TEST_F(OspreyPanelTest, FskReadOfCountZeroOnlyResetsTheIndex)
{
    Start();
    Select(osprey::EventFsk);
    W().SetText("labFskReading(0)", "3");
    W().Control<QLineEdit>("txtFskSetting(0)")->setText("3");
    QTest::mouseClick(W().Control("cmdFsk(1)"), Qt::LeftButton);
    ASSERT_TRUE(sim_->Settle());
    EXPECT_EQ(trace.Requests(), (std::vector<std::string>{sim_->Write("FSK.INDEX", "3"), sim_->Write("FSK.INDEX", "0"),
                                                          sim_->Read("FSK.INDEX", 901)}));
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
    EXPECT_EQ(Sent(sim_->Read("FSK.BYTE", 902)), 25);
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
    const Case cases[] = {
        {"2", 103, "labReading(7)", "on hook"},    {"7", 103, "labReading(7)", "on hook"},
        {"3", 103, "labReading(7)", "ringing"},    {"0", 201, "labAcDcReading(1)", "Reversed"},
        {"1", 201, "labAcDcReading(1)", "Normal"}, {"255", 808, "labSystemReading(1)", "FFh"},
        {"17", 626, "labCapReading(2)", "17"},     {"47.25", 102, "labReading(0)", "47.25"},
        {"\"a \"\"b\"\"\"", 824, "txtSystemSetting(6)", "a \"b\""},
    };
    for (const Case &c : cases) {
        engine.InputSocket(c.answer, c.id, "");
        EXPECT_EQ(sim_->Shown(c.control), c.shown) << c.id << " " << c.answer;
    }
    Select(osprey::System);
    QTest::mouseClick(W().Control("cmdSystem(1)"), Qt::LeftButton);
    ASSERT_TRUE(sim_->Settle());
    const std::string info = Data("txtSystemInfo");
    EXPECT_EQ(info.substr(0, 4), "ID= ");
    EXPECT_NE(info.find("\"\nSoft= \""), std::string::npos);
    EXPECT_LT(info.find("HAL= "), info.find("FFS= "));
    EXPECT_LT(info.find("FFS= "), info.find("VTP= "));
    EXPECT_EQ(Lines(info), 5);
    // a file ID written is followed by its existence
    trace.Clear();
    sim_->Enter("txtSystemSetting(7)", "2");
    ASSERT_TRUE(sim_->Settle());
    const auto sent = trace.Requests();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0], sim_->Write("FILE.IDHIGH", "2"));
    EXPECT_EQ(sent[1], sim_->Read("FILE.EXIST", 832));
    EXPECT_EQ(sim_->Shown("labSystemReading(2)"), "1");
}

TEST_F(OspreyPanelTest, PanelClosedDuringABlockReadEndsTheRead)
{
    Start();
    Select(osprey::EventFsk);
    W().SetText("labFskReading(0)", "400");
    W().Control<QLineEdit>("txtFskSetting(0)")->setText("0");
    sim_->panel->setAttribute(Qt::WA_DeleteOnClose, true);
    QPointer<ChildPanelWindow> window = sim_->panel.release();
    QTimer::singleShot(0, window, [window] { window->close(); }); // during the first wait
    QTest::mouseClick(window->Widgets().Control("cmdFsk(1)"), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return window.isNull(); }, 5000));
    ASSERT_TRUE(sim_->Settle());
    EXPECT_LT(Sent(sim_->Read("FSK.BYTE", 902)), 400);
    // requests still pending when the panel went are answered to no one
    sim_->Open();
    for (int i = 0; i < 5; ++i)
        sim_->panel->Timer();
    sim_->Close();
    ASSERT_TRUE(sim_->Settle());
}

} // namespace
