// The MV-31 panel's controls against the simulated instrument: what a user's
// action sends, and what the controls show of the answers.
#include "Mv31Tables.h"
#include "PanelSim.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

class Mv31Controls : public ::testing::Test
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

    std::vector<std::string> Frames(const std::vector<std::string> &Named)
    {
        std::vector<std::string> out;
        for (const std::string &n : Named)
            out.push_back(sim_->Frame(n));
        return out;
    }
    void Type(const std::string &Control, const std::string &Text)
    {
        auto *e = qobject_cast<QLineEdit *>(sim_->Control(Control));
        ASSERT_NE(e, nullptr) << Control;
        e->setText(QString::fromLatin1(Text.c_str()));
    }
    void Enter(const std::string &Control)
    {
        QTest::keyClick(sim_->Control(Control), Qt::Key_Return);
    }
    void Focus(const std::string &Control, bool In)
    {
        QFocusEvent e(In ? QEvent::FocusIn : QEvent::FocusOut);
        QApplication::sendEvent(sim_->Control(Control), &e);
    }
    void Tick()
    {
        sim_->panel->Panel().Tick();
        ASSERT_TRUE(sim_->Settle());
    }

    static PanelSim *sim_;
    PanelTrace trace;
};
PanelSim *Mv31Controls::sim_ = nullptr;

enum class Act { Enter, Click, Pick };

struct WriteRow {
    int Tab;
    std::vector<std::pair<std::string, std::string>> Preset; // boxes typed into first
    std::string Control;
    Act Action;
    std::string Input; // Enter: the text; Pick: the entry
    std::vector<std::string> Sent;
    std::string Shows; // "control=display" after the answers, or empty
};

TEST_F(Mv31Controls, UserActionsSendAndShowTheInstrumentsAnswer)
{
    const std::vector<WriteRow> rows = {
        {mv31::Tones, {}, "txtTG(6)", Act::Enter, "0.5",
         {">TONEA.BITTIMESPACE=0.0005#1", "?TONEA.BITTIMESPACE#26"}, "txtTG(6)=0.500"},
        {mv31::TelInt, {}, "txtTI(0)", Act::Enter, "100 Hz", {">RING.FREQ=70#1", "?RING.FREQ#13"}, "txtTI(0)=70.0"},
        {mv31::TelInt, {}, "chkTI(6)", Act::Click, "", {">TELINT.MEASPOINT=1#1", "?TELINT.MEASPOINT#108"}, "chkTI(6)=1"},
        {mv31::TelInt, {}, "chkTI(0)", Act::Click, "", {">TELINT.PORTB=1#1"}, "chkTI(0)=1"},
        {mv31::TelInt, {}, "cmbTIlen", Act::Pick, "length C", {">TELINT.LENGTH=3#1", "?TELINT.LENGTH#107"}, "cmbTIlen=length C"},
        {mv31::Tones, {}, "cmbModulation", Act::Pick, "AM Mod.", {">TONEA.MODULATION=2#1"}, ""},
        {mv31::Tones, {}, "txtTG(1)", Act::Enter, "9", {">TONEB.LEVEL=2.5#1", "?TONEB.LEVEL#17"}, "txtTG(1)=2.5000"},
        {mv31::FskData, {}, "txtFD(7)", Act::Enter, "FFFF", {">DATA.XSUMVALUE=-1#1", "?DATA.XSUMVALUE#48"}, "txtFD(7)=FFFF"},
        {mv31::FskData, {}, "txtFD(0)", Act::Enter, "3", {}, ""},
        {mv31::FskData, {{"txtFD(0)", "2"}}, "cmdFD(1)", Act::Click, "",
         {">DATA.STOPBITS=2#1", "?DATA.XSUMVALUE#48"}, ""},
        {mv31::FskData, {}, "cmdFD(6)", Act::Click, "", {">DATA.ADDCHAR=65#1", "?DATA.XSUMVALUE#48"}, ""},
        {mv31::FskData, {{"txtFD(6)", "Hi"}}, "cmdFD(7)", Act::Click, "",
         {">DATA.ADDSTRING=\"Hi\"#1", "?DATA.XSUMVALUE#48"}, ""},
        {mv31::FskData, {}, "cmdFD(0)", Act::Click, "", {">DATA.CLEAR=0#1", "?DATA.XSUMVALUE#48"}, "txtFD(7)=0"},
        {mv31::Dtmf, {}, "txtDT(2)", Act::Enter, "0.05", {">DTMF.MINLEVEL=0.05#1", "?DTMF.MINLEVEL#89"}, "txtDT(2)=0.050"},
        {mv31::FrontPanel, {{"txtFP(7)", "1234"}}, "txtFP(8)", Act::Enter, "2",
         {">DISPLAY.DP=2#1", ">DISPLAY.NUM=1234#1"}, ""},
        {mv31::FrontPanel, {}, "txtFP(6)", Act::Enter, "5", {">DISPLAY.LED=5#1"}, ""},
        {mv31::CommTimer, {}, "cmdCM(0)", Act::Click, "", {">COMM.INIT=0#1"}, ""},
        {mv31::CommTimer, {}, "txtCM(0)", Act::Enter, "65", {}, ""},
        {mv31::CommTimer, {{"txtCM(0)", "65"}}, "cmdCM(1)", Act::Click, "", {">COMM.SENDBYTE=65#1"}, ""},
        {mv31::CommTimer, {}, "cmdCM(2)", Act::Click, "", {"?COMM.GETBYTE#97"}, "labCM(0)=0x41"},
        {mv31::CommTimer, {}, "txtCM(3)", Act::Enter, "100", {">TIMER.SYSTEM=100#1", "?TIMER.SYSTEM#103"}, ""},
        {mv31::Speaker, {}, "cmbSP", Act::Pick, "High", {">SPEAKER.VOLUME=4#1"}, ""},
        {mv31::System, {}, "txtSY(1)", Act::Enter, "300", {">SYSTEM.VTRIM=255#1", "?SYSTEM.VTRIM#61"}, "txtSY(1)=255"},
        {mv31::System, {}, "cmdSY(5)", Act::Click, "", {"?SYSTEM.PARAMTYPE#55"}, ""},
        {mv31::System, {}, "cmdSY(1)", Act::Click, "", {"?SYSTEM.SOFTID#50"}, "labmisc(31)=\"MV-31 System [4.10]\""},
        {mv31::IO, {}, "txtIO(2)", Act::Enter, "&H00FF", {">IO.DOUT=255#1", "?IO.DOUT#119"}, "txtIO(2)=&HFF"},
        {mv31::IO, {}, "cmbIO(2)", Act::Pick, "9", {">IO.BITSET=9#1"}, ""},
        {mv31::IO, {}, "cmbIO(0)", Act::Pick, "Chan 3", {">IO.AINCHANNEL=3#1"}, ""},
        {mv31::IO, {}, "txtIO(1)", Act::Enter, "12", {">IO.DCCALIBRATE=12#1", "?IO.DCCALIBRATE#117"}, "txtIO(1)=12"},
        {mv31::TelInt, {}, "txtME", Act::Enter, "0.5", {">MEASURE.SMOOTHING=0.5#1", "?MEASURE.SMOOTHING#4"}, "txtME=0.5000"},
        {mv31::TelInt, {}, "cmbSource", Act::Pick, "CPE LowGain", {">MEASURE.SOURCE=2#1"}, ""},
    };
    for (const WriteRow &r : rows) {
        SCOPED_TRACE(r.Control + " " + r.Input);
        sim_->SelectTab(r.Tab);
        for (const auto &[box, text] : r.Preset)
            Type(box, text);
        trace.Clear();
        QWidget *w = sim_->Control(r.Control);
        ASSERT_NE(w, nullptr);
        switch (r.Action) {
        case Act::Enter:
            Type(r.Control, r.Input);
            Enter(r.Control);
            break;
        case Act::Click:
            if (auto *c = qobject_cast<QCheckBox *>(w))
                c->click();
            else
                qobject_cast<QPushButton *>(w)->click();
            break;
        case Act::Pick: {
            auto *c = qobject_cast<QComboBox *>(w);
            c->setCurrentIndex(c->findText(QString::fromLatin1(r.Input.c_str())));
            break;
        }
        }
        ASSERT_TRUE(sim_->Settle());
        EXPECT_EQ(trace.Requests(), Frames(r.Sent));
        EXPECT_TRUE(trace.Of("REFUSED").empty());
        EXPECT_EQ(sim_->Display("labError"), "black");
        EXPECT_FALSE(sim_->hal.SystemAccess && r.Tab != mv31::System);
        if (!r.Shows.empty()) {
            const size_t eq = r.Shows.find('=');
            EXPECT_EQ(sim_->Display(r.Shows.substr(0, eq)), r.Shows.substr(eq + 1));
        }
    }
}

struct AnswerRow {
    int Id;
    std::string Answer;
    int Unit; // cmbUnits entry
    std::string Control;
    std::string Shows;
};

// Rows run in order, so a row that must leave a control unchanged follows one that set it.
TEST_F(Mv31Controls, AnswersAreRoutedByIDnumAndConverted)
{
    const std::vector<AnswerRow> rows = {
        {2, "0", 0, "labLevel", "0.00"},
        {2, "0", 1, "labLevel", "-1980.00"},
        {2, "0", 2, "labLevel", "-1977.78"},
        {2, "0.25", 0, "labLevel", "250.00"},
        {2, "1", 1, "labLevel", "0.00"},
        {2, "0.001", 2, "labLevel", "-57.78"},
        {10, "0", 0, "labHKstatus", "On"},
        {10, "1", 0, "labHKstatus", "OFF"},
        {106, "0", 0, "LabBalance", "red"},
        {106, "1", 0, "LabBalance", "black"},
        {3, "2", 0, "cmbSource", "CPE LowGain"},
        {3, "7", 0, "cmbSource", "CPE Int."},
        {3, "0", 0, "cmbSource", "Tel. Int."},
        {4, "0.5", 0, "txtME", "0.5000"},
        {5, "2", 0, "chkTI(0)", "2"},
        {5, "5", 0, "chkTI(0)", "2"},
        {5, "1", 0, "chkTI(0)", "1"},
        {8, "3", 0, "cmbTI", "UK complex"},
        {8, "9", 0, "cmbTI", "UK complex"},
        {13, "25", 0, "txtTI(0)", "25.0"},
        {26, "0.0005", 0, "txtTG(6)", "0.500"},
        {29, "42", 0, "labmisc(16)", "42"},
        {29, "43", 0, "labmisc(28)", "43"},
        {32, "1", 0, "cmbModulation", "FSK"},
        {32, "3", 0, "cmbModulation", "FSK"},
        {34, "0", 0, "labmisc(18)", "fsk off"},
        {34, "1", 0, "labmisc(18)", "fsk ON"},
        {48, "65535", 0, "txtFD(7)", "FFFF"},
        {120, "-1", 0, "labIO(2)", "&HFFFFFFFF"},
        {86, "5", 0, "labDT(0)", "5"},
        {91, "0.12345", 0, "labDT(3)", "0.1235"},
        {62, "12.5", 0, "labFP(5)", "12.500"},
        {97, "255", 0, "labCM(0)", "0xFF"},
        {102, "0", 0, "labCM(4)", "off"},
        {102, "1", 0, "labCM(4)", "ON"},
        {105, "1.5", 0, "txtCM(2)", "1.500000"},
        {77, "4", 0, "cmbSP", "High"},
        {77, "1", 0, "cmbSP", "Low"},
        {50, "\"MV-31 System\"", 0, "labmisc(31)", "\"MV-31 System\""},
        {55, "2", 0, "labmisc(32)", "2-float"},
        {55, "7", 0, "labmisc(32)", "7-Error"},
        {110, "4", 0, "cmbIO(0)", "Chan 4"},
        {110, "0", 0, "cmbIO(0)", "Chan 4"},
        {112, "5", 0, "cmbIO(1)", "Generator Out"},
        {113, "3", 0, "chkIO(0)", "1"},
        {113, "0", 0, "chkIO(0)", "0"},
        {117, "1234.6", 0, "txtIO(1)", "1235"},
        {120, "255", 0, "labIO(2)", "&HFF"},
        {124, "1", 0, "labIO(3)", "1"},
        {116, "5.0123", 0, "labIO(1)", "5.012"},
    };
    auto *units = qobject_cast<QComboBox *>(sim_->Control("cmbUnits"));
    trace.Clear();
    for (const AnswerRow &r : rows) {
        SCOPED_TRACE(std::to_string(r.Id) + " " + r.Answer);
        units->setCurrentIndex(r.Unit);
        sim_->panel->InputSocket(r.Answer, r.Id, "");
        EXPECT_EQ(sim_->Display(r.Control), r.Shows);
    }
    // A reading that sets a check box or a list writes nothing back.
    ASSERT_TRUE(sim_->Settle());
    EXPECT_TRUE(trace.Requests().empty());
}

TEST_F(Mv31Controls, ErrAnswersAndLinkErrorsLightTheLampAndChangeNothing)
{
    struct Row {
        std::string Answer, Error, Lamp, Shown;
    };
    const std::vector<Row> rows = {
        {"12", "", "black", "12.0"},
        {"Err=", "", "black", "0.0"}, // four characters: a good answer reading 0
        {"Err=Value out of range", "", "red", "0.0"},
        {"33", "", "black", "33.0"},
        {"", "No connection established with device [2.21]", "red", "33.0"},
        {"Err=x", "", "red", "33.0"},
    };
    for (const Row &r : rows) {
        sim_->panel->InputSocket(r.Answer, 14, r.Error);
        EXPECT_EQ(sim_->Display("labError"), r.Lamp) << r.Answer << r.Error;
        EXPECT_EQ(sim_->Display("txtTI(1)"), r.Shown) << r.Answer << r.Error;
    }
}

TEST_F(Mv31Controls, FocusHoldsTheBoxsPollingUntilEnterOrLeaving)
{
    sim_->SelectTab(mv31::Tones);
    const std::string phase = sim_->Frame("?TONEA.PHASE#35");
    auto polled = [&] {
        trace.Clear();
        Tick();
        const auto sent = trace.Requests();
        return std::find(sent.begin(), sent.end(), phase) != sent.end();
    };
    EXPECT_TRUE(polled());
    Focus("txtTG(10)", true);
    EXPECT_FALSE(polled());
    EXPECT_FALSE(polled());
    Type("txtTG(10)", "90");
    trace.Clear();
    Enter("txtTG(10)");
    ASSERT_TRUE(sim_->Settle());
    EXPECT_EQ(trace.Requests(), Frames({">TONEA.PHASE=90#1", "?TONEA.PHASE#35"}));
    EXPECT_EQ(sim_->Display("txtTG(10)"), "90.0");
    EXPECT_TRUE(polled()); // Enter resumes polling while the box keeps the focus
    Focus("txtTG(10)", true);
    EXPECT_FALSE(polled());
    Focus("txtTG(10)", false);
    EXPECT_TRUE(polled());

    // The three timer boxes share one flag; Enter in the byte box resumes it and sends nothing.
    sim_->SelectTab(mv31::CommTimer);
    const std::string slow = sim_->Frame("?TIMER.SLOW#104");
    auto timers = [&] {
        trace.Clear();
        Tick();
        const auto sent = trace.Requests();
        return std::find(sent.begin(), sent.end(), slow) != sent.end();
    };
    Focus("txtCM(2)", true);
    EXPECT_FALSE(timers());
    trace.Clear();
    Enter("txtCM(0)");
    ASSERT_TRUE(sim_->Settle());
    EXPECT_TRUE(trace.Requests().empty());
    EXPECT_TRUE(timers());
    Focus("txtCM(2)", false);
}

TEST_F(Mv31Controls, WithoutAConnectionThePanelSendsNothing)
{
    sim_->ClosePanel();
    sim_->comm.SetConnectStatus(false);
    trace.Clear();
    sim_->OpenPanel();
    sim_->panel->Panel().Tick();
    qobject_cast<QCheckBox *>(sim_->Control("chkTI(0)"))->click();
    Type("txtTI(0)", "20");
    Enter("txtTI(0)");
    sim_->comm.SetConnectStatus(true);
    EXPECT_FALSE(sim_->panel->AllowDeviceComm());
    EXPECT_TRUE(trace.Requests().empty());
    EXPECT_EQ(sim_->Display("labError"), "black");
    EXPECT_EQ(sim_->Display("labLevel"), "");
}

TEST_F(Mv31Controls, KeepsWorkingWhenTheLinkDropsAndComesBack)
{
    trace.Clear();
    sim_->comm.SetConnectStatus(false);
    Tick();
    EXPECT_EQ(sim_->Display("labError"), "red");
    EXPECT_TRUE(trace.Of("TX").empty());
    sim_->comm.SetConnectStatus(true);
    trace.Clear();
    Tick();
    EXPECT_EQ(sim_->Display("labError"), "black");
    EXPECT_NE(sim_->Display("labLevel"), "");
}

TEST_F(Mv31Controls, ClosingMidPollLeavesNoAnswerForTheClosedPanel)
{
    sim_->SelectTab(mv31::Tones);
    for (int i = 0; i < 3; ++i)
        sim_->panel->Panel().Tick();
    EXPECT_GT(sim_->comm.PendingCount(), 0);
    sim_->ClosePanel();
    ASSERT_TRUE(sim_->Settle());
    EXPECT_EQ(sim_->comm.PendingCount(), 0);
}

TEST_F(Mv31Controls, DcLevelCycleWaitsForTheTriggerThenReadsAndRestarts)
{
    sim_->SelectTab(mv31::IO);
    const std::string trigger = sim_->Frame("?IO.DCTRIGGER#118"), level = sim_->Frame("?IO.DCLEVEL#116"),
                      start = sim_->Frame(">IO.DCTRIGGER=1#1");
    trace.Clear();
    std::vector<std::string> cycle;
    for (int i = 0; i < 200 && std::count(cycle.begin(), cycle.end(), start) < 2; ++i) {
        Tick();
        for (const std::string &f : trace.Requests())
            if (f == trigger || f == level || f == start)
                if (cycle.empty() || cycle.back() != f)
                    cycle.push_back(f);
        trace.Clear();
    }
    const std::vector<std::string> expected = {trigger, level, start, trigger, level, start};
    EXPECT_EQ(cycle, expected);
    EXPECT_NE(sim_->Display("labIO(1)"), "");
}

} // namespace
