// The communications link window against an mvsim that is killed and started again.
#include "ChildPlacement.h"
#include "FrameTrace.h"
#include "SimProcess.h"
#include "SimSession.h"
#include "FrameTrace.h"
#include "frmCommControl.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The polls ("?HS1") written over Ticks ticks of the stopped main window
// timer, each tick's traffic answered before the next.
int PollsOver(SimSession &s, int Ticks)
{
    // Only frames from this call are counted.
    ClearRecentFrames();
    for (int tick = 0; tick < Ticks; ++tick) {
        s.Mdi->TimerTick();
        // Waiting until nothing is pending or queued keeps one tick's poll from spilling into the
        // next.
        EXPECT_TRUE(WaitFor([&] { return s.Comm.PendingCount() == 0 && s.Comm.WaitingToGo() == 0; }));
    }
    return static_cast<int>(QString::fromStdString(RecentFramesText()).count(" TX id=100 \"?HS1\""));
}

TEST(LinkWindow, NoticesAKilledInstrumentAndReconnectsAfterReInitialize)
{
    TestApp();
    SimProcess sim;
    std::string error;
    // Runs separately from the session, so it can be stopped and a second one started on the same
    // link.
    ASSERT_TRUE(sim.Start({"--type", "1"}, error)) << error;
    const std::string link = sim.LinkPath();
    SimSession s(link);
    ASSERT_TRUE(s.Connect()) << s.Record.ErrorText;

    // The callback re-runs Init_DeviceCommunications on the session's main object.
    auto *w = new frmCommControl(s.Record, s.Mdi.get(), [&s] { s.Main.Init_DeviceCommunications(); });
    w->SetCommDevice(&s.Comm);
    s.Mdi->ShowChildWindow(w);
    // The Tag reads "Timer" while this window is the current child; the last test shows the polls
    // follow it.
    EXPECT_EQ(w->property("Tag").toString(), "Timer");
    EXPECT_TRUE(w->StatusText().contains("  Device Status:               Connected.")) << w->StatusText().toStdString();
    EXPECT_TRUE(w->StatusText().contains("  Communication Speed:  115200 Baud"));
    EXPECT_TRUE(w->StatusText().contains("  Communication Port :    1"));
    s.Mdi->StartTimer();
    // Polls while it is the current child: the status is redrawn every fourth answer.
    ASSERT_TRUE(WaitFor([&] { return s.Mdi->PanelText(1) == "Connected to:  MV-31 Sim [4.10]"; }));

    // Stopping the process breaks the link; the window has 15 seconds to notice.
    sim.Stop();
    EXPECT_TRUE(WaitFor([&] { return w->StatusText().contains("  NOT connected."); }, 15000));
    // The reason first, then the connection's state.
    EXPECT_TRUE(s.Mdi->PanelText(1).endsWith("  -  NOT connected to any target devices.")) << s.Mdi->PanelText(1).toStdString();
    EXPECT_EQ(s.Mdi->PanelText(2), "Ready");
    // The watch window's menu entry is disabled while nothing is connected.
    EXPECT_FALSE(s.Mdi->findChild<QAction *>("mnuViewWatch")->isEnabled());

    SimProcess again;
    // Started on the old link path, so the unchanged session can reach it.
    ASSERT_TRUE(again.Start({"--type", "1", "--link", link}, error)) << error;
    // Reconnects within the call: the checks below run without waiting.
    w->InitCommLink();
    EXPECT_TRUE(s.Comm.ConnectStatus()) << s.Record.ErrorText;
    EXPECT_TRUE(w->StatusText().contains("Connected.") && !w->StatusText().contains("NOT"))
        << w->StatusText().toStdString();
    EXPECT_EQ(s.Mdi->PanelText(1), "Connected to:  MV-31 Sim [4.10]");
    EXPECT_TRUE(s.Mdi->findChild<QAction *>("mnuViewWatch")->isEnabled());
    EXPECT_TRUE(w->findChild<QPushButton *>("cmdInit")->isEnabled());
    EXPECT_EQ(w->property("Tag").toString(), "Timer");

    // The frames of the session can be saved.
    const QString path = QString::fromStdString(s.Folder()) + "/trace.txt";
    // Writes the session's recorded frames to a text file.
    w->SaveTraceClicked(path);
    QFile trace(path);
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(trace.readAll());
    EXPECT_TRUE(text.contains(" TX id=100 \"?HS1\"")) << text.left(300).toStdString();
    // The port failed with the instrument: lost at once, the poll on the line ended with it.
    EXPECT_TRUE(text.contains(" LOST id=0 "));
}

TEST(LinkWindow, TimeoutsOnAWorkingLineShowAsTheLinesHealthNotAsADisconnection)
{
    // The fault option fixes a seed, so the dropped frames are the same on every run.
    SimSession s("sim:1:$STATE", {"--fault", "drop=0.1,seed=11"});
    ASSERT_TRUE(s.Connect()) << s.Record.ErrorText;
    auto *w = new frmCommControl(s.Record, s.Mdi.get(), {});
    w->SetCommDevice(&s.Comm);
    s.Mdi->ShowChildWindow(w);
    s.Mdi->StartTimer();
    bool everNotConnected = false;
    // Records whether a disconnection was ever shown in the window or the status bar while the
    // faults play out.
    auto watch = [&] {
        everNotConnected = everNotConnected || s.Mdi->PanelText(1).contains("NOT connected") ||
                           w->StatusText().contains("NOT connected");
    };
    // A poll of the window itself times out, and the polls go on after it.
    ASSERT_TRUE(WaitFor(
        [&] {
            watch();
            return RecentFramesText().find(" TIMEOUT id=100 ") != std::string::npos;
        },
        60000));
    // Keeps watching for three more seconds after the first timeout; the condition is never met,
    // so this only runs events.
    WaitFor(
        [&] {
            watch();
            return false;
        },
        3000);
    ASSERT_TRUE(WaitFor([&] {
        watch();
        return w->StatusText().contains(" in the last minute") && s.Mdi->PanelText(1).contains(" in the last minute");
    })) << w->StatusText().toStdString() << "\n" << s.Mdi->PanelText(1).toStdString();
    // Timeouts on a live line must never read as a lost connection.
    EXPECT_FALSE(everNotConnected);
    EXPECT_TRUE(w->StatusText().contains("  Device Status:               Connected."));
    EXPECT_TRUE(w->StatusText().contains(QRegularExpression("\n  Line: \\d+ timeouts? in the last minute")))
        << w->StatusText().toStdString();
    EXPECT_TRUE(s.Mdi->PanelText(1).startsWith("Connected to:  MV-31 Sim [4.10]  -  Line: "))
        << s.Mdi->PanelText(1).toStdString();
    EXPECT_TRUE(s.Mdi->findChild<QAction *>("mnuViewWatch")->isEnabled());
}

TEST(LinkWindow, PollingStopsWhileAnotherChildIsCurrent)
{
    SimSession s;
    ASSERT_TRUE(s.Connect()) << s.Record.ErrorText;
    auto *w = new frmCommControl(s.Record, s.Mdi.get(), {});
    w->SetCommDevice(&s.Comm);
    s.Mdi->ShowChildWindow(w);
    EXPECT_EQ(w->property("Tag").toString(), "Timer");
    // One poll per tick while the window is current.
    EXPECT_EQ(PollsOver(s, 5), 5);
    auto *other = new QWidget;
    other->setWindowTitle("Other");
    // Another child becoming current clears the Tag and stops the polls.
    s.Mdi->ShowChildWindow(other);
    EXPECT_EQ(w->property("Tag").toString(), "");
    EXPECT_EQ(PollsOver(s, 5), 0);
    // Making the window current again restores both.
    s.Mdi->MdiArea()->setActiveSubWindow(FrameOf(w));
    EXPECT_EQ(w->property("Tag").toString(), "Timer");
    EXPECT_EQ(PollsOver(s, 5), 5);
}

} // namespace

// A grown window gives the room to the status frame: the list captions stay
// right above their lists.
TEST(LinkWindow, ListCaptionsStayAboveTheirListsWhenTheWindowGrows)
{
    SimSession s;
    auto *w = new frmCommControl(s.Record, s.Mdi.get(), {});
    s.Mdi->ShowChildWindow(w);
    // Resizes the subwindow frame rather than the widget, then lets the layouts run.
    FrameOf(w)->resize(900, 650);
    QApplication::processEvents();
    QLabel *caption = nullptr;
    // The caption has no object name, so it is found by its text.
    for (QLabel *l : w->findChildren<QLabel *>())
        if (l->text() == "Comm Port")
            caption = l;
    auto *port = w->findChild<QWidget *>("cmbPort");
    auto *status = w->findChild<QWidget *>("famStatus");
    ASSERT_TRUE(caption && port && status);
    const int captionBottom = caption->mapTo(w, QPoint(0, caption->height())).y();
    const int portTop = port->mapTo(w, QPoint(0, 0)).y();
    // At most 12 pixels separate the caption from the port list below it.
    EXPECT_LE(portTop - captionBottom, 12);
    // The status frame took the extra height.
    EXPECT_GT(status->height(), 300);
}
