// The main window opens the MV-31 panel modally with its own timer stopped.
#include "PanelSim.h"
#include "frmControlKestrel.h"
#include "frmMDI.h"

#include <QApplication>
#include <QMdiArea>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

TEST(Mv31PanelWindow, OpensModallyWithTheMainTimerStoppedAndRestartsIt)
{
    PanelApp();
    frmMDI mdi;
    mdi.StartTimer();
    QString name, title;
    bool timerDuring = true;
    int tabs = 0;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            name = modal->objectName();
            title = modal->windowTitle();
            timerDuring = mdi.TimerRunning();
            if (auto *t = modal->findChild<QTabWidget *>("tabMain"))
                tabs = t->count();
            modal->close();
        }
    });
    watch.start();
    mdi.OpenControlPanelType(1); // as "/HOP" and View > Control Panel... do for an MV-31
    watch.stop();
    EXPECT_EQ(name, "frmControl");
    EXPECT_EQ(title, "MV-31 Control Panel");
    EXPECT_EQ(tabs, 9);
    EXPECT_FALSE(timerDuring);
    EXPECT_TRUE(mdi.TimerRunning());
}

QStringList &Warnings()
{
    static QStringList warnings;
    return warnings;
}

// A type 2 panel in the main window follows its frame's activation, and
// opening it warns of nothing.
TEST(ChildPanelWindow, FollowsItsFrameWithoutWarnings)
{
    PanelApp();
    Warnings().clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &Text) { Warnings() << Text; });
    {
        frmMDI mdi;
        mdi.show();
        auto *panel = new frmControlKestrel;
        mdi.ShowChildWindow(panel);
        QApplication::processEvents();
        EXPECT_EQ(panel->property("Tag").toString(), "Timer"); // activated through its frame
        mdi.MdiArea()->closeAllSubWindows();
    }
    qInstallMessageHandler(previous);
    for (const QString &w : Warnings())
        EXPECT_FALSE(w.contains("QObject::connect")) << w.toStdString();
}

} // namespace
