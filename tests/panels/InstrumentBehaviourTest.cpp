// The simulated MV-31 as the panel shows it: readings follow the settings.
#include "Mv31Tables.h"
#include "PanelSim.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// Each test gets its own PanelSim member, so no instrument settings pass between these tests.
class Mv31Instrument : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_EQ(sim.result, "");
        sim.OpenPanel();
        ASSERT_TRUE(sim.Settle());
    }
    void Tick()
    {
        sim.panel->Panel().Tick();
        ASSERT_TRUE(sim.Settle());
    }
    // Ticks until the control shows Expected (at most about 200 ticks).
    bool ShowsAfterTicks(const std::string &Control, const std::function<bool(const std::string &)> &Expected)
    {
        // Settle's result is ignored here, so the control is still checked after a tick that did
        // not settle. The function returns false after 200 ticks.
        for (int i = 0; i < 200; ++i) {
            sim.panel->Panel().Tick();
            sim.Settle();
            if (Expected(sim.Display(Control)))
                return true;
        }
        return false;
    }
    void Enter(const std::string &Control, const char *Text)
    {
        qobject_cast<QLineEdit *>(sim.Control(Control))->setText(Text);
        QTest::keyClick(sim.Control(Control), Qt::Key_Return);
        ASSERT_TRUE(sim.Settle());
    }
    void Click(const std::string &Control)
    {
        QWidget *w = sim.Control(Control);
        if (auto *c = qobject_cast<QCheckBox *>(w))
            c->click();
        else
            qobject_cast<QPushButton *>(w)->click();
        ASSERT_TRUE(sim.Settle());
    }
    void Pick(const std::string &Control, int Index)
    {
        qobject_cast<QComboBox *>(sim.Control(Control))->setCurrentIndex(Index);
        ASSERT_TRUE(sim.Settle());
    }
    // Is builds an exact-text predicate for ShowsAfterTicks.
    static auto Is(const std::string &Text)
    {
        return [Text](const std::string &s) { return s == Text; };
    }

    PanelSim sim;
};

TEST_F(Mv31Instrument, LevelFollowsTheGeneratorsAndHookTheHookSwitch)
{
    Tick();
    // std::stod throws if the label does not start with a number.
    const double quiet = std::stod(sim.Display("labLevel"));
    EXPECT_LT(quiet, 1.0); // mVrms: only the noise floor
    sim.SelectTab(mv31::Tones);
    Enter("txtTG(3)", "0.5");
    Click("chkTG(1)");
    Tick();
    // 0.5 V from tone A alone shows as about 500 in mVrms.
    EXPECT_NEAR(std::stod(sim.Display("labLevel")), 500, 3);
    Enter("txtTG(1)", "1.2");
    Click("chkTG(0)");
    Tick();
    EXPECT_NEAR(std::stod(sim.Display("labLevel")), 1300, 5); // sqrt(0.5^2 + 1.2^2)

    EXPECT_EQ(sim.Display("labHKstatus"), "On");
    sim.SelectTab(mv31::TelInt);
    Click("chkTI(4)");
    Tick();
    EXPECT_EQ(sim.Display("labHKstatus"), "OFF");
    Click("chkTI(2)");
    Tick();
    EXPECT_EQ(sim.Display("LabBalance"), "red");
}

TEST_F(Mv31Instrument, DtmfDigitAppearsWhenTonesAreGeneratedIntoTheDetector)
{
    sim.SelectTab(mv31::Tones);
    Enter("txtTG(2)", "770");  // tone A: low group, row 2
    Enter("txtTG(3)", "0.3");
    Enter("txtTG(0)", "1477"); // tone B: high group, column 3
    Enter("txtTG(1)", "0.2");
    Pick("cmbModulation", 0);
    Click("chkTG(1)");
    Click("chkTG(0)");
    sim.SelectTab(mv31::Dtmf);
    Tick();
    // labDT(0) shows -1 while the detector is off, even with both tones present.
    EXPECT_EQ(sim.Display("labDT(0)"), "-1"); // detector off
    Click("chkDT");
    Tick();
    EXPECT_EQ(sim.Display("labDT(0)"), "6");
    EXPECT_EQ(sim.Display("labDT(1)"), "770.0");
    EXPECT_EQ(sim.Display("labDT(2)"), "1477.0");
    EXPECT_EQ(sim.Display("labDT(3)"), "0.3000");
    EXPECT_EQ(sim.Display("labDT(4)"), "0.2000");
}

TEST_F(Mv31Instrument, FskBytesGoThroughTheBuffer)
{
    sim.SelectTab(mv31::FskData);
    Click("cmdFD(0)");                 // clear
    qobject_cast<QLineEdit *>(sim.Control("txtFD(0)"))->setText("1");
    Click("cmdFD(1)");                 // one stop bit
    qobject_cast<QLineEdit *>(sim.Control("txtFD(4)"))->setText("85");
    Click("cmdFD(5)");                 // one byte: start, 8 data, stop
    Click("cmdFD(2)");                 // no marks (box holds 0)
    Tick();
    EXPECT_EQ(sim.Display("labmisc(28)"), "10");
    Click("chkFD");                    // checksum on: mod. add
    Pick("cmbFD(1)", 0);
    Click("cmdFD(6)");                 // "A" = 65
    // "41" is the hex form of the one added byte, 65. With the mod. add checksum, the second 65
    // gives 130, which is 82 in hex.
    EXPECT_EQ(sim.Display("txtFD(7)"), "41");
    Click("cmdFD(6)");
    EXPECT_EQ(sim.Display("txtFD(7)"), "82");

    // Sent at the bit times once tone A is enabled with FSK modulation.
    sim.SelectTab(mv31::Tones);
    Enter("txtTG(6)", "5");
    Enter("txtTG(7)", "5");
    Pick("cmbModulation", 1);
    Click("chkTG(1)");
    // The FSK output has to be seen turning on and then off again within the tick limit.
    EXPECT_TRUE(ShowsAfterTicks("labmisc(18)", Is("fsk ON")));
    EXPECT_TRUE(ShowsAfterTicks("labmisc(18)", Is("fsk off")));
    EXPECT_EQ(sim.Display("txtTG(8)"), sim.Display("labmisc(16)"));
}

TEST_F(Mv31Instrument, TimersCountAndAnalogInputsDriftWithinRange)
{
    sim.SelectTab(mv31::CommTimer);
    Tick();
    const double first = std::stod(sim.Display("txtCM(1)"));
    EXPECT_TRUE(ShowsAfterTicks("txtCM(1)", [&](const std::string &s) { return std::stod(s) > first; }));
    sim.SelectTab(mv31::IO);
    Pick("cmbIO(0)", 1);
    // With the second input channel picked, each of five readings must stay between 1.15 and 1.25.
    for (int i = 0; i < 5; ++i) {
        Tick();
        const double v = std::stod(sim.Display("labIO(0)"));
        EXPECT_GE(v, 1.15);
        EXPECT_LE(v, 1.25);
    }
}

TEST_F(Mv31Instrument, FrontPanelKeysPressedOnTheInstrumentArrive)
{
    sim.SelectTab(mv31::FrontPanel);
    Tick();
    const std::string start = sim.Display("labFP(5)"), pause = sim.Display("labFP(6)");
    // The key press is made on the simulated instrument, not in the panel, so it reaches labFP(5)
    // only through polling, and the pause reading must stay as it was.
    sim.SimCommand("key start");
    EXPECT_TRUE(ShowsAfterTicks("labFP(5)", [&](const std::string &s) { return s != start; }));
    EXPECT_EQ(sim.Display("labFP(6)"), pause);
    sim.SimCommand("key pause");
    EXPECT_TRUE(ShowsAfterTicks("labFP(6)", [&](const std::string &s) { return s != pause; }));
}

TEST_F(Mv31Instrument, AuxiliaryPortEchoesAndDigitalOutputsLoopBack)
{
    sim.SelectTab(mv31::CommTimer);
    qobject_cast<QLineEdit *>(sim.Control("txtCM(0)"))->setText("7");
    Click("cmdCM(1)");
    Tick();
    EXPECT_EQ(sim.Display("labCM(1)"), "1");
    Click("cmdCM(2)");
    // The 7 written to the port reads back as 0x7.
    EXPECT_EQ(sim.Display("labCM(0)"), "0x7");
    sim.SelectTab(mv31::IO);
    Pick("cmbIO(2)", 3);  // set bit 4
    Pick("cmbIO(4)", 3);  // input bit 4
    Tick();
    // The low hex digit 8 is the bit set through cmbIO(2), counting bits from 1. labIO(3) then
    // reads that bit back as 1 through cmbIO(4).
    EXPECT_EQ(sim.Display("labIO(2)"), "&H5A0008");
    EXPECT_EQ(sim.Display("labIO(3)"), "1");
}

} // namespace
