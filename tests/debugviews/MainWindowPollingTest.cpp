// The main window's timer and toolbar as the polling windows need them.
#include "SimSession.h"
#include "TimerClient.h"
#include "frmMDI.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class PollingChild : public QWidget, public TimerClient
{
  public:
    int ticks = 0;
    void Timer() override { ++ticks; }
};

TEST(MainWindowPolling, TheCurrentChildIsPolledWhileAnotherWindowHasTheFocus)
{
    TestApp();
    frmMDI mdi;
    mdi.show();
    auto *child = new PollingChild;
    child->setProperty("Tag", "Timer");
    mdi.ShowChildWindow(child);
    mdi.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mdi));
    mdi.TimerTick();
    EXPECT_EQ(child->ticks, 1);

    QWidget other;
    other.setWindowTitle("Find");
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // The MDI area is told the window lost the focus (the offscreen platform does
    // not pass that on): no child is active then, which the timer used to ask.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(mdi.MdiArea()->viewport(), &deactivate);
    ASSERT_EQ(mdi.MdiArea()->activeSubWindow(), nullptr);
    mdi.TimerTick();
    EXPECT_EQ(child->ticks, 2);
}

TEST(MainWindowPolling, SetTBstatusChangesTheButtonAloneUntilARuleSetsBoth)
{
    TestApp();
    frmMDI mdi;
    mdi.show();
    auto button = [&](const char *key) { return mdi.findChild<QToolButton *>(key); };
    auto entry = [&](const char *name) { return mdi.findChild<QAction *>(name); };
    mdi.EnableForConnection(true);
    ASSERT_TRUE(button("Stop")->isEnabled());
    mdi.SetTBstatus("stop", false);
    EXPECT_FALSE(button("Stop")->isEnabled());
    EXPECT_TRUE(entry("mnuRunStop")->isEnabled());
    mdi.SetTBstatus("Refresh", true);
    EXPECT_TRUE(button("Refresh")->isEnabled());
    EXPECT_FALSE(entry("mnuFileRefresh")->isEnabled());
    // Another rule leaves the button's own state alone; its own rule sets both.
    mdi.EnableForProject(false);
    EXPECT_FALSE(button("Stop")->isEnabled());
    mdi.EnableForConnection(true);
    EXPECT_TRUE(button("Stop")->isEnabled());
    EXPECT_TRUE(entry("mnuRunStop")->isEnabled());
    // The button still runs its command.
    EXPECT_EQ(button("Stop")->defaultAction()->toolTip(), "Stop the Program");
}

} // namespace
