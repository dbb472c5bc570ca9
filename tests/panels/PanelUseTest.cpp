// The three panels in a shown window, used as a user does: typing into a box and
// leaving it with Tab or Enter, a value the instrument limits, a greyed check box,
// a write refused, tiled panels, and which panel "/HOP" opens.
#include "ChildPanelOpening.h"
#include "ChildPanelSim.h"
#include "ControlPanelChoice.h"
#include "Mv31Tables.h"
#include "PanelSim.h"
#include "PanelWidgets.h"
#include "frmControlKestrel.h"
#include "frmControlOsprey.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// Records the reply handed to InputSocket: the response text, or "error " followed by the error
// text when one is given, and raises got so a wait on it can end.
struct Answer : InputSocketTarget {
    void InputSocket(const std::string &ResponseStr, int32_t, const std::string &ErrorStr) override
    {
        text = ErrorStr.empty() ? ResponseStr : "error " + ErrorStr;
        got = true;
    }
    std::string text;
    bool got = false;
};

// A property's value asked of the instrument apart from the panel.
double InstrumentValue(clsHAL &Hal, const char *Property)
{
    Answer a;
    Hal.HOPget(Property, &a, 99);
    // Waits up to 5000 ms and names the property on timeout; an empty or "error ..." reply makes
    // atof return 0.
    EXPECT_TRUE(WaitUntil([&] { return a.got; }, 5000)) << Property;
    return std::atof(a.text.c_str());
}

// Shows the window and asks for activation, then returns whether it became active within QTest's
// wait; the key clicks and focus checks below need an active window.
bool Activate(QWidget *Window)
{
    Window->show();
    Window->activateWindow();
    return QTest::qWaitForWindowActive(Window);
}

// One of the three panels, shown and active, on its simulated instrument.
struct AnyPanel {
    // Type 1 builds the MV-31 simulation (PanelSim) and any other value builds a ChildPanelSim of
    // that type. A non-empty result makes the constructor return before the panel opens, with
    // window and widgets left null, so callers check result first.
    explicit AnyPanel(int Type)
    {
        if (Type == 1) {
            mv31 = std::make_unique<PanelSim>();
            result = mv31->result;
            if (!result.empty())
                return;
            mv31->OpenPanel();
            window = mv31->panel.get();
            widgets = &mv31->panel->Widgets();
        } else {
            child = std::make_unique<ChildPanelSim>(Type);
            result = child->result;
            if (!result.empty())
                return;
            child->Open();
            window = child->panel.get();
            widgets = &child->panel->Widgets();
        }
        active = Activate(window);
        if (mv31)
            mv31->panel->timControl()->stop(); // the test drives the requests
        // Lets the requests that opening and activation started finish before a test begins
        // tracing or typing.
        Settle();
    }
    // Settle, Hal and Comm go to whichever simulation the constructor created.
    bool Settle() { return mv31 ? mv31->Settle() : child->Settle(); }
    clsHAL &Hal() { return mv31 ? mv31->hal : child->hal; }
    frmComm &Comm() { return mv31 ? mv31->comm : child->comm; }
    // Settles after switching, so the new tab's refresh reads are finished before the caller reads
    // or types.
    void Select(int Tab)
    {
        widgets->Tabs()->setCurrentIndex(Tab);
        Settle();
    }
    QLineEdit *Box(const char *Name) { return widgets->Control<QLineEdit>(Name); }
    std::string Status() { return widgets->StatusLine()->text().toStdString(); }

    std::unique_ptr<PanelSim> mv31;
    std::unique_ptr<ChildPanelSim> child;
    std::string result;
    // window and widgets point into the simulation's panel and are valid only while that
    // simulation lives.
    QWidget *window = nullptr;
    PanelWidgets *widgets = nullptr;
    bool active = false;
};

// Types into a box as a user does: the old text selected and replaced key by key.
void Type(QLineEdit *Box, const char *Text)
{
    // Focus first so the key clicks reach this box; selectAll makes the typed text replace the old
    // value, so the check after Type sees only the typed digits.
    Box->setFocus();
    Box->selectAll();
    QTest::keyClicks(Box, Text);
}

// Type picks the panel as AnyPanel does, Tab is the tab index to select, and Leave is the key that
// leaves the box.
struct EditRow {
    int Type, Tab;
    const char *Box, *Property, *Typed;
    Qt::Key Leave;
};

// A value left with Tab is not written: the instrument keeps its old value and the box shows it
// again. A value left with Return is written and focus stays in the box. For the rows "23" then
// Tab, then "24" then Return, on txtTI(1): the first leaves RING.LEVEL at its earlier value and
// the second sets it to 24.
TEST(PanelUse, AnEditLeftWithTabOrEnterLeavesTheBoxAndTheInstrumentAgreeing)
{
    const EditRow rows[] = {
        {1, mv31::TelInt, "txtTI(1)", "RING.LEVEL", "23", Qt::Key_Tab},
        {1, mv31::TelInt, "txtTI(1)", "RING.LEVEL", "24", Qt::Key_Return},
        {1, mv31::Tones, "txtTG(10)", "TONEA.PHASE", "45", Qt::Key_Tab}, // a box whose polling it holds
        {2, 0, "txtRingSetting(1)", "RING.LEVEL", "23", Qt::Key_Tab},
        {2, 0, "txtRingSetting(1)", "RING.LEVEL", "24", Qt::Key_Return},
        {2, 1, "txtToneSetting(1)", "TONEB.FREQ", "1234", Qt::Key_Tab}, // read in the locale
        {3, 0, "txtAcDcSetting(2)", "FILTER.LOFREQ", "300", Qt::Key_Tab},
        {3, 0, "txtAcDcSetting(2)", "FILTER.LOFREQ", "310", Qt::Key_Return},
    };
    // Consecutive rows of the same Type share one panel. reset() destroys the old simulation
    // before a new one of another type is built.
    std::unique_ptr<AnyPanel> panel;
    for (const EditRow &r : rows) {
        SCOPED_TRACE(std::string(r.Box) + " " + r.Typed + (r.Leave == Qt::Key_Tab ? " Tab" : " Enter"));
        if (!panel || (panel->mv31 ? 1 : panel->child->type) != r.Type) {
            panel.reset();
            panel = std::make_unique<AnyPanel>(r.Type);
            ASSERT_EQ(panel->result, "");
            ASSERT_TRUE(panel->active);
        }
        panel->Select(r.Tab);
        QLineEdit *box = panel->Box(r.Box);
        ASSERT_NE(box, nullptr);
        // Read from the instrument directly rather than from the box, so the comparison does not
        // depend on what the panel shows.
        const double before = InstrumentValue(panel->Hal(), r.Property);
        Type(box, r.Typed);
        EXPECT_EQ(box->text().toStdString(), r.Typed);
        EXPECT_TRUE(box->property("Unsent").toBool()); // tinted while unsent
        QTest::keyClick(box, r.Leave);
        ASSERT_TRUE(panel->Settle());
        EXPECT_EQ(box->hasFocus(), r.Leave == Qt::Key_Return);
        EXPECT_FALSE(box->property("Unsent").toBool());
        const double now = InstrumentValue(panel->Hal(), r.Property);
        EXPECT_NEAR(now, r.Leave == Qt::Key_Tab ? before : std::atof(r.Typed), 1e-3);
        // atof lets a box showing "24.0" match the instrument's 24.
        EXPECT_NEAR(std::atof(box->text().toLatin1().constData()), now, 1e-3) << box->text().toStdString();
    }
}

// The cmdInit clicked counter shows that Return in a box does not reach a default button. Each box
// gives one write followed by one read-back in the trace.
TEST(PanelUse, EnterInAnMv31BoxWritesThatBoxAndPressesNoButton)
{
    AnyPanel panel(1);
    ASSERT_EQ(panel.result, "");
    ASSERT_TRUE(panel.active);
    int inits = 0;
    QObject::connect(panel.widgets->Control<QPushButton>("cmdInit"), &QPushButton::clicked, [&] { ++inits; });
    // Only requests sent after this object is made are recorded.
    PanelTrace trace;
    for (const char *box : {"txtTI(1)", "txtME"}) {
        Type(panel.Box(box), "0.5");
        QTest::keyClick(panel.Box(box), Qt::Key_Return);
        ASSERT_TRUE(panel.Settle());
    }
    EXPECT_EQ(inits, 0);
    EXPECT_EQ(trace.Requests(),
              (std::vector<std::string>{">HN28=0.5#1", "?HN28#14", ">HN17=0.5#1", "?HN17#4"}));
}

// Shown is the box text after the instrument answers. Status is the status line, which is empty
// when the value was taken as typed.
struct LimitRow {
    int Type, Tab;
    const char *Box, *Typed, *Shown, *Status;
};

// Typing 100 into txtTI(0) comes back as 70.0 and the status names RING.FREQ. The next row types
// 25, which is kept, and the status line must then be empty again on the same panel.
TEST(PanelUse, AValueTheInstrumentLimitsIsShownAndSaidSo)
{
    const LimitRow rows[] = {
        {1, mv31::TelInt, "txtTI(0)", "100", "70.0", "RING.FREQ set to 70.0: limited by the instrument"},
        {1, mv31::TelInt, "txtTI(0)", "25", "25.0", ""},
        {1, mv31::FskData, "txtFD(7)", "FFFF", "FFFF", ""},
        {1, mv31::System, "txtSY(1)", "300", "255", "SYSTEM.VTRIM set to 255: limited by the instrument"},
        {2, 0, "txtRingSetting(0)", "150", "100.0", "RING.FREQ set to 100.0: limited by the instrument"},
        {2, 0, "txtRingSetting(0)", "20", "20.0", ""},
        {2, 1, "txtToneSetting(1)", "25000", "20000.0",
         "TONEB.FREQ set to 20000.0: limited by the instrument"},
        {3, 0, "txtAcDcSetting(0)", "2", "1.0000", "AC.SMOOTH set to 1.0000: limited by the instrument"},
        {3, 0, "txtAcDcSetting(0)", "0.25", "0.2500", ""},
    };
    std::unique_ptr<AnyPanel> panel;
    for (const LimitRow &r : rows) {
        SCOPED_TRACE(std::string(r.Box) + " " + r.Typed);
        if (!panel || (panel->mv31 ? 1 : panel->child->type) != r.Type) {
            panel.reset();
            panel = std::make_unique<AnyPanel>(r.Type);
            ASSERT_EQ(panel->result, "");
            ASSERT_TRUE(panel->active);
        }
        panel->Select(r.Tab);
        QLineEdit *box = panel->Box(r.Box);
        Type(box, r.Typed);
        QTest::keyClick(box, Qt::Key_Return);
        ASSERT_TRUE(panel->Settle());
        // Focus stays after Return even when the instrument replaces the typed value.
        EXPECT_TRUE(box->hasFocus());
        EXPECT_EQ(box->text().toStdString(), r.Shown);
        EXPECT_EQ(panel->Status(), r.Status);
    }
}

// Runs on the MV-31 panel and on child type 2; both report the same refusal text for RING.LEVEL.
TEST(PanelUse, AWriteRefusedIsSaidInTheStatusLine)
{
    for (int type : {1, 2}) {
        AnyPanel panel(type);
        ASSERT_EQ(panel.result, "");
        ASSERT_TRUE(panel.active);
        panel.Comm().SetConnectStatus(false);
        QLineEdit *box = panel.Box(type == 1 ? "txtTI(1)" : "txtRingSetting(1)");
        Type(box, "20");
        QTest::keyClick(box, Qt::Key_Return);
        // The link is restored before the check, so the status line still holds the message from
        // the refused write.
        panel.Comm().SetConnectStatus(true);
        EXPECT_EQ(panel.Status(), "RING.LEVEL not set: No connection established with device [2.9]") << type;
        if (panel.child)
            panel.child->Messages.clear();
    }
}

// Replies are fed straight into the panel with ID 5. Each pass first shows the box greyed, then
// either cleared ("0") or greyed again ("2"). A click must then check the box and send exactly one
// write, and a second click clears it.
TEST(PanelUse, AClickOnAGreyedOrClearedCheckBoxChecksItAndWritesOne)
{
    AnyPanel panel(1);
    ASSERT_EQ(panel.result, "");
    auto *box = panel.widgets->Control<QCheckBox>("chkTI(0)");
    PanelTrace trace;
    for (const char *reading : {"0", "2"}) {
        panel.mv31->panel->InputSocket("2", 5, ""); // greyed
        panel.mv31->panel->InputSocket(reading, 5, "");
        // Clears the trace so that only the click's write is compared.
        trace.Clear();
        box->click();
        ASSERT_TRUE(panel.Settle());
        EXPECT_EQ(box->checkState(), Qt::Checked) << reading;
        EXPECT_EQ(trace.Requests(), (std::vector<std::string>{">HN21=1#1"})) << reading;
        box->click();
        ASSERT_TRUE(panel.Settle());
        EXPECT_EQ(box->checkState(), Qt::Unchecked) << reading;
    }
}

// Two child panels are tiled in a 640x420 MDI area, each smaller than its contents. Each panel
// must fit its sub-window without being cut off, while its tab widget keeps at least its minimum
// size and a horizontal scroll bar appears.
TEST(PanelUse, TiledPanelsKeepTheirSizeAndScroll)
{
    PanelApp();
    QMdiArea area;
    area.resize(640, 420);
    area.show();
    auto *kestrel = new frmControlKestrel;
    auto *osprey = new frmControlOsprey;
    for (QWidget *panel : {static_cast<QWidget *>(kestrel), static_cast<QWidget *>(osprey)})
        area.addSubWindow(panel)->show();
    area.tileSubWindows();
    QCoreApplication::processEvents();
    // parentWidget() is the QMdiSubWindow that wraps each panel, so these are the tile rectangles.
    const QRect tiles[2] = {kestrel->parentWidget()->geometry(), osprey->parentWidget()->geometry()};
    EXPECT_FALSE(tiles[0].intersects(tiles[1]));
    for (ChildPanelWindow *panel :
         {static_cast<ChildPanelWindow *>(kestrel), static_cast<ChildPanelWindow *>(osprey)}) {
        SCOPED_TRACE(panel->objectName().toStdString());
        EXPECT_TRUE(area.viewport()->rect().contains(panel->parentWidget()->geometry()));
        QTabWidget *tabs = panel->Widgets().Tabs();
        // the panel fits its sub-window (not cut off) and its controls keep their size
        EXPECT_LE(panel->width(), panel->parentWidget()->contentsRect().width());
        // The panel is narrower than its tabs need, which is what forces the scroll area to
        // scroll.
        EXPECT_LT(panel->width(), tabs->minimumSizeHint().width());
        EXPECT_GE(tabs->width(), tabs->minimumSizeHint().width());
        EXPECT_GE(tabs->height(), tabs->minimumSizeHint().height());
        auto *scroll = panel->findChild<QScrollArea *>("scrPanel");
        ASSERT_NE(scroll, nullptr);
        EXPECT_TRUE(scroll->horizontalScrollBar()->isVisible());
    }
    // alone and shown at its own size, a panel needs no scrolling
    osprey->parentWidget()->close();
    // close() only schedules deletion. Delivering the deferred deletes removes the sub-window, so
    // subWindowList() then holds only the kestrel window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QMdiSubWindow *sub = area.subWindowList().front();
    sub->resize(sub->sizeHint());
    QCoreApplication::processEvents();
    EXPECT_FALSE(kestrel->findChild<QScrollArea *>("scrPanel")->horizontalScrollBar()->isVisible());
}

// A connected device named as the CO Simulator or Osprey selects panel 2 or 3. A disconnected
// link, another model, or an empty name gives panel 1.
TEST(PanelUse, HopOpensThePanelOfTheConnectedInstrument)
{
    struct Row {
        bool connected;
        const char *device;
        int panel;
    };
    const Row rows[] = {
        {true, "MV-4410 CO Simulator", 2},  {true, "MV-6620 Osprey", 3}, {true, "MV-31 System [4.10]", 1},
        {false, "MV-4410 CO Simulator", 1}, {true, "MV-9 Other", 1},     {true, "", 1},
    };
    for (const Row &r : rows)
        EXPECT_EQ(HopPanelType(r.connected, r.device), r.panel) << r.device << " " << r.connected;
}

// CloseOtherChildPanels returns the model name of the child panel it closed, or "" when none
// differs from the requested type. Deferred deletes are sent so that the sub-window count reflects
// the closing.
TEST(PanelUse, APanelOfAnotherInstrumentTypeIsClosed)
{
    PanelApp();
    QMdiArea area;
    area.show();
    auto *kestrel = new frmControlKestrel;
    area.addSubWindow(kestrel)->show();
    EXPECT_EQ(CloseOtherChildPanels(2, &area), "");
    EXPECT_EQ(area.subWindowList().size(), 1);
    auto *osprey = new frmControlOsprey;
    area.addSubWindow(osprey)->show();
    EXPECT_EQ(CloseOtherChildPanels(3, &area), "MV-4410");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(area.subWindowList().size(), 1);
    EXPECT_EQ(area.subWindowList().front()->widget(), osprey);
    EXPECT_EQ(CloseOtherChildPanels(1, &area), "MV-6620");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(area.subWindowList().empty());
}

} // namespace
