// The MV-31 panel's controls against the simulated instrument: what a user's
// action sends, and what the controls show of the answers.
#include "ClosableRequester.h"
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

// Every test in this suite shares one PanelSim, made once in SetUpTestSuite and deleted in
// TearDownTestSuite. Each test opens a fresh panel on it and closes that panel afterwards, so the
// simulated instrument's settings carry from one test to the next.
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
        // The simulator's result must still be empty. If it is not, the test stops here without
        // opening a panel.
        ASSERT_EQ(sim_->result, "");
        sim_->OpenPanel();
        // Settling first means the answers to the panel's opening requests are in before the test
        // acts.
        ASSERT_TRUE(sim_->Settle());
    }
    // The panel is closed even after a failed test, so the next test's SetUp can open its own
    // panel on the shared simulator.
    void TearDown() override { sim_->ClosePanel(); }

    // Type only sets the text, and nothing is sent until Enter or a click. If the control is not a
    // QLineEdit, the ASSERT fails and returns from this helper only, and the calling test carries
    // on.
    void Type(const std::string &Control, const std::string &Text)
    {
        auto *e = qobject_cast<QLineEdit *>(sim_->Control(Control));
        ASSERT_NE(e, nullptr) << Control;
        e->setText(QString::fromLatin1(Text.c_str()));
    }
    void Enter(const std::string &Control)
    {
        // A real Return key press goes through the widget's own key handling, as a user's would.
        QTest::keyClick(sim_->Control(Control), Qt::Key_Return);
    }
    void Focus(const std::string &Control, bool In)
    {
        // sendEvent delivers the focus event at once without moving keyboard focus. The panel sees
        // it as the user entering or leaving the box, which holds or resumes that box's polling.
        QFocusEvent e(In ? QEvent::FocusIn : QEvent::FocusOut);
        QApplication::sendEvent(sim_->Control(Control), &e);
    }
    // Tick runs one polling cycle by hand and then waits for its answers. A failed Settle records
    // the failure and returns from Tick only.
    void Tick()
    {
        sim_->panel->Panel().Tick();
        ASSERT_TRUE(sim_->Settle());
    }

    static PanelSim *sim_;
    // Tests clear this trace before each measured action, so Requests() and Of() see only the
    // frames sent after that point.
    PanelTrace trace;
};
PanelSim *Mv31Controls::sim_ = nullptr;

// Act picks how the loop below drives a row's control: typing and Return, a click, or choosing a
// list entry by its text.
enum class Act { Enter, Click, Pick };

struct WriteRow {
    int Tab;
    // Each preset is typed with no Enter, so it sends nothing and only fills a box that the row's
    // action then reads.
    std::vector<std::pair<std::string, std::string>> Preset; // boxes typed into first
    std::string Control;
    Act Action;
    std::string Input; // Enter: the text; Pick: the entry
    // Sent is compared in full and in order, so an empty list means the action must send nothing,
    // as for txtFD(0) with "3".
    std::vector<std::string> Sent; // frames as the link writes them ("?HN<index>#<IDnum>")
    // Split at the first '=', so a value that itself holds '=' or quotes, as in labmisc(31), stays
    // whole.
    std::string Shows; // "control=display" after the answers, or empty
};

TEST_F(Mv31Controls, UserActionsSendAndShowTheInstrumentsAnswer)
{
    // Rows run in order against one panel. For example, the cmdCM(1) row writes 65, and a later
    // cmdCM(2) row reads it back as labCM(0)=0x41, which is 65 in hex. Some rows expect the value
    // to be changed before it is sent: txtSY(1) "300" goes out as 255, "FFFF" as -1, and "&H00FF"
    // as 255, which then shows as "&HFF".
    const std::vector<WriteRow> rows = {
        {mv31::Tones, {}, "txtTG(6)", Act::Enter, "0.5", {">HN40=0.0005#1", "?HN40#26"}, "txtTG(6)=0.500"},
        {mv31::TelInt, {}, "txtTI(0)", Act::Enter, "100 Hz", {">HN27=70#1", "?HN27#13"}, "txtTI(0)=70.0"},
        {mv31::TelInt, {}, "chkTI(6)", Act::Click, "", {">HN123=1#1", "?HN123#108"}, "chkTI(6)=1"},
        {mv31::TelInt, {}, "chkTI(0)", Act::Click, "", {">HN21=1#1"}, "chkTI(0)=1"},
        {mv31::TelInt,
         {},
         "cmbTIlen",
         Act::Pick,
         "length C",
         {">HN122=3#1", "?HN122#107"},
         "cmbTIlen=length C"},
        {mv31::Tones, {}, "cmbModulation", Act::Pick, "AM Mod.", {">HN44=2#1"}, ""},
        {mv31::Tones, {}, "txtTG(1)", Act::Enter, "9", {">HN31=2.5#1", "?HN31#17"}, "txtTG(1)=2.5000"},
        {mv31::FskData, {}, "txtFD(7)", Act::Enter, "FFFF", {">HN62=-1#1", "?HN62#48"}, "txtFD(7)=FFFF"},
        {mv31::FskData, {}, "txtFD(0)", Act::Enter, "3", {}, ""},
        {mv31::FskData, {{"txtFD(0)", "2"}}, "cmdFD(1)", Act::Click, "", {">HN51=2#1", "?HN62#48"}, ""},
        {mv31::FskData, {}, "cmdFD(6)", Act::Click, "", {">HN56=65#1", "?HN62#48"}, ""},
        {mv31::FskData, {{"txtFD(6)", "Hi"}}, "cmdFD(7)", Act::Click, "", {">HS57=\"Hi\"#1", "?HN62#48"}, ""},
        {mv31::FskData, {}, "cmdFD(0)", Act::Click, "", {">HN50=0#1", "?HN62#48"}, "txtFD(7)=0"},
        {mv31::Dtmf, {}, "txtDT(2)", Act::Enter, "0.05", {">HN68=0.05#1", "?HN68#89"}, "txtDT(2)=0.050"},
        {mv31::FrontPanel,
         {{"txtFP(7)", "1234"}},
         "txtFP(8)",
         Act::Enter,
         "2",
         {">HN79=2#1", ">HN78=1234#1"},
         ""},
        {mv31::FrontPanel, {}, "txtFP(6)", Act::Enter, "5", {">HN87=5#1"}, ""},
        {mv31::CommTimer, {}, "cmdCM(0)", Act::Click, "", {">HN90=0#1"}, ""},
        {mv31::CommTimer, {}, "txtCM(0)", Act::Enter, "65", {}, ""},
        {mv31::CommTimer, {{"txtCM(0)", "65"}}, "cmdCM(1)", Act::Click, "", {">HN91=65#1"}, ""},
        {mv31::CommTimer, {}, "cmdCM(2)", Act::Click, "", {"?HN92#97"}, "labCM(0)=0x41"},
        {mv31::CommTimer, {}, "txtCM(3)", Act::Enter, "100", {">HN99=100#1", "?HN99#103"}, ""},
        {mv31::Speaker, {}, "cmbSP", Act::Pick, "High", {">HN100=4#1"}, ""},
        {mv31::System, {}, "txtSY(1)", Act::Enter, "300", {">HN12=255#1", "?HN12#61"}, "txtSY(1)=255"},
        {mv31::System, {}, "cmdSY(5)", Act::Click, "", {"?HN7#55"}, ""},
        {mv31::System, {}, "cmdSY(1)", Act::Click, "", {"?HS1#50"}, "labmisc(31)=\"MV-31 System [4.10]\""},
        {mv31::IO, {}, "txtIO(2)", Act::Enter, "&H00FF", {">HN116=255#1", "?HN116#119"}, "txtIO(2)=&HFF"},
        {mv31::IO, {}, "cmbIO(2)", Act::Pick, "9", {">HN118=9#1"}, ""},
        {mv31::IO, {}, "cmbIO(0)", Act::Pick, "Chan 3", {">HN107=3#1"}, ""},
        {mv31::IO, {}, "txtIO(1)", Act::Enter, "12", {">HN115=12#1", "?HN115#117"}, "txtIO(1)=12"},
        {mv31::TelInt, {}, "txtME", Act::Enter, "0.5", {">HN17=0.5#1", "?HN17#4"}, "txtME=0.5000"},
        {mv31::TelInt, {}, "cmbSource", Act::Pick, "CPE LowGain", {">HN16=2#1"}, ""},
    };
    for (const WriteRow &r : rows) {
        SCOPED_TRACE(r.Control + " " + r.Input);
        // The tab is selected first so that the row's controls belong to the current tab, and the
        // trace is cleared only after the presets.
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
            // A clicked control is tried as a check box first. Otherwise it must be a QPushButton.
            if (auto *c = qobject_cast<QCheckBox *>(w))
                c->click();
            else
                qobject_cast<QPushButton *>(w)->click();
            break;
        case Act::Pick: {
            auto *c = qobject_cast<QComboBox *>(w);
            // findText gives -1 for an entry that is not in the list. setCurrentIndex(-1) clears
            // the selection, and the row's Sent comparison then fails.
            c->setCurrentIndex(c->findText(QString::fromLatin1(r.Input.c_str())));
            break;
        }
        }
        // Settle delivers the answers, so the reads listed in Sent have landed before Display is
        // checked.
        ASSERT_TRUE(sim_->Settle());
        EXPECT_EQ(trace.Requests(), r.Sent);
        EXPECT_TRUE(trace.Of("REFUSED").empty());
        // "black" is the unlit error lamp and "red" the lit one, as the error tests below show.
        EXPECT_EQ(sim_->Display("labError"), "black");
        // SystemAccess may be set only by actions on the System tab. Each other row checks that it
        // stays off.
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
    // Worked numbers for IDnum 2: answer "0.25" with unit 0 shows 250.00. With unit 1, "1" shows
    // 0.00 and "0" shows -1980.00. Unit 2 reads 2.22 above unit 1 for the same answer (-1977.78
    // against -1980.00). Answers outside a control's range leave it as the row before set it: 5
    // keeps chkTI(0) at 2, and 9 keeps cmbTI. IDnum 29 feeds both labmisc(16) and labmisc(28).
    // "1234.6" shows rounded as 1235, and "-1" shows as 32-bit hex.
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
        // The answer is handed to the panel directly, not through the link, so the trace holds
        // only frames that the panel itself writes in reply.
        sim_->panel->InputSocket(r.Answer, r.Id, "");
        EXPECT_EQ(sim_->Display(r.Control), r.Shows);
    }
    // A reading that sets a check box or a list writes nothing back.
    ASSERT_TRUE(sim_->Settle());
    EXPECT_TRUE(trace.Requests().empty());
}

TEST_F(Mv31Controls, ErrAnswersAndLinkErrorsLightTheLampAndChangeNothing)
{
    // Error is the link's error text. Lamp and Shown are the expected error lamp and the expected
    // txtTI(1) after each row. The rows run in order on IDnum 14.
    struct Row {
        std::string Answer, Error, Lamp, Shown;
    };
    // Exactly "Err=" counts as a good answer, so txtTI(1) takes the value 0.0. A longer "Err="
    // answer or a link error lights the lamp and keeps the last good value of 33.0. A good answer
    // after a red row turns the lamp black again.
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
    // This frame is txtTG(10)'s poll: a write to HN48 is followed by this read, and the answer
    // shows in that box. The lambda reports whether one tick sent it.
    const std::string phase = "?HN48#35";
    auto polled = [&] {
        trace.Clear();
        Tick();
        const auto sent = trace.Requests();
        return std::find(sent.begin(), sent.end(), phase) != sent.end();
    };
    EXPECT_TRUE(polled());
    Focus("txtTG(10)", true);
    // The check is made twice to show the hold lasts across ticks and not only for the first one.
    EXPECT_FALSE(polled());
    EXPECT_FALSE(polled());
    Type("txtTG(10)", "90");
    trace.Clear();
    Enter("txtTG(10)");
    ASSERT_TRUE(sim_->Settle());
    EXPECT_EQ(trace.Requests(), (std::vector<std::string>{">HN48=90#1", "?HN48#35"}));
    EXPECT_EQ(sim_->Display("txtTG(10)"), "90.0");
    EXPECT_TRUE(polled()); // Enter resumes polling while the box keeps the focus
    // Focus-in after Enter holds the polling again, and focus-out releases it.
    Focus("txtTG(10)", true);
    EXPECT_FALSE(polled());
    Focus("txtTG(10)", false);
    EXPECT_TRUE(polled());

    // The three timer boxes share one flag; Enter in the byte box resumes it and sends nothing.
    sim_->SelectTab(mv31::CommTimer);
    // This frame is a timer-tab poll that stops while any of the three timer boxes holds the
    // focus.
    const std::string slow = "?HN97#104";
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
    // Leaving the box clears the hold, so the shared panel does not carry it into the next test.
    Focus("txtCM(2)", false);
}

TEST_F(Mv31Controls, PollingWaitsUntilThePreviousTicksAnswersAreIn)
{
    sim_->SelectTab(mv31::Dtmf);
    trace.Clear();
    sim_->panel->Panel().Tick();
    // One tick on the Dtmf tab sends 8 requests, and the five ticks after it, made while those are
    // pending, add none.
    ASSERT_EQ(sim_->comm.PendingCount(), 8);
    for (int i = 0; i < 5; ++i)
        sim_->panel->Panel().Tick();
    EXPECT_EQ(sim_->comm.PendingCount(), 8);
    ASSERT_TRUE(sim_->Settle());
    EXPECT_EQ(trace.Requests().size(), 8u);
    Tick();
    // The trace was not cleared, so 16 is the first tick's 8 plus the next tick's 8.
    EXPECT_EQ(trace.Requests().size(), 16u);
}

TEST_F(Mv31Controls, WithoutAConnectionThePanelSendsNothing)
{
    sim_->ClosePanel();
    // The panel is opened while the link reports no connection. The connection is restored before
    // the checks, to show that this alone does not let the panel talk.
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
    // A tick made while the link is down lights the lamp and writes no TX frame. The next tick
    // after reconnecting clears the lamp and fills labLevel again.
    EXPECT_EQ(sim_->Display("labError"), "red");
    EXPECT_TRUE(trace.Of("TX").empty());
    sim_->comm.SetConnectStatus(true);
    trace.Clear();
    Tick();
    EXPECT_EQ(sim_->Display("labError"), "black");
    EXPECT_NE(sim_->Display("labLevel"), "");
}

TEST_F(Mv31Controls, AnswersToARequesterClosedWhileTheyArePendingReachNoOne)
{
    ClosableRequester closed, open;
    // Both requesters' requests are interleaved with the same IDnums, so only the requester that
    // each answer belongs to can tell them apart.
    for (int id : {22, 16, 13}) {
        sim_->hal.HOPget("TONEA.FREQ", closed.Target(), id);
        sim_->hal.HOPget("TONEA.FREQ", open.Target(), id);
    }
    ASSERT_EQ(sim_->comm.PendingCount(), 6);
    // Close happens while all six are pending. The open requester gets its three answers in order.
    // Any answer that reached the closed one would show in Late and fail the test by itself.
    closed.Close();
    ASSERT_TRUE(sim_->Settle());
    EXPECT_EQ(open.Answers(), (std::vector<int32_t>{22, 16, 13}));
    EXPECT_TRUE(closed.Answers().empty());
    EXPECT_TRUE(closed.Late().empty());
}

TEST_F(Mv31Controls, ClosingMidPollLeavesNoAnswerForTheClosedPanel)
{
    sim_->SelectTab(mv31::Tones);
    ClosableRequester other; // closed with the panel, its request queued first
    // The other requester's request is queued ahead of the panel's tick. Both are then closed
    // while their answers are still on the line.
    sim_->hal.HOPget("TONEA.FREQ", other.Target(), 22);
    sim_->panel->Panel().Tick();
    ASSERT_GT(sim_->comm.PendingCount(), 1);
    trace.Clear();
    sim_->ClosePanel();
    other.Close();
    ASSERT_TRUE(sim_->Settle());
    EXPECT_GE(trace.Of("RX").size(), 4u); // the answers came after the close
    EXPECT_TRUE(other.Answers().empty());
    EXPECT_TRUE(other.Late().empty());
}

TEST_F(Mv31Controls, DcLevelCycleWaitsForTheTriggerThenReadsAndRestarts)
{
    sim_->SelectTab(mv31::IO);
    const std::string trigger = "?HN113#118", level = "?HN114#116", start = ">HN113=1#1";
    trace.Clear();
    std::vector<std::string> cycle;
    // The loop ticks at most 200 times and stops once start has been sent twice. A frame is
    // recorded only when it differs from the one before, so repeated trigger polls while waiting
    // count as one step.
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
