// The maintenance dialogs, driven by their controls, against the simulated instrument.
#include "MaintenanceSim.h"
#include "frmMemBoot.h"
#include "frmSystemRestore.h"
#include "frmUpdate.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{
// A missing child records a failure naming it, and the null pointer is still returned.
template <class T> T *Find(QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Reads whichever status list the dialog has, lstStatus first; with neither the result is empty.
QStringList Rows(QWidget &w)
{
    QStringList rows;
    auto *list = w.findChild<QListWidget *>("lstStatus");
    if (!list)
        list = w.findChild<QListWidget *>("lstProgress");
    for (int i = 0; list && i < list->count(); ++i)
        rows << list->item(i)->text();
    return rows;
}

// With MAINTENANCE_SHOTS naming a folder, pictures of the dialogs for a look.
void Shot(QWidget &w, const char *name)
{
    // With the variable unset or empty no picture is taken.
    const QString folder = qEnvironmentVariable("MAINTENANCE_SHOTS");
    if (!folder.isEmpty())
        w.grab().save(folder + "/" + name + ".png");
}

// Takes a picture of w once when Ready holds, while a procedure runs.
struct ShotWhen {
    QTimer timer;
    bool taken = false;
    ShotWhen(QWidget &w, const char *name, std::function<bool()> Ready)
    {
        // Fires only while the event loop runs, so a picture during a procedure depends on that
        // procedure processing events; taken limits it to one picture. The dialog is declared
        // before this object, so it outlives the captured reference.
        QObject::connect(&timer, &QTimer::timeout, [&w, name, Ready, this] {
            if (!taken && Ready()) {
                taken = true;
                Shot(w, name);
            }
        });
        timer.start(10);
    }
};

struct Session {
    MaintenanceSim sim;
    // sim is declared first, so it exists before s is built from its parts and is destroyed after
    // s.
    MaintenanceSession s{sim.main, sim.ffs, sim.targets, sim.Folder(), {}};
};
} // namespace

TEST(RestoreDialog, ActionsEnableWhatTheyNeed)
{
    Session t;
    frmSystemRestore dialog(t.s);
    EXPECT_EQ(dialog.windowTitle(), "Restore System Files");
    // Tab 1 starts selected with its device text; switching to tab 0 below changes the text.
    EXPECT_EQ(Find<QTabBar>(dialog, "tabMain")->currentIndex(), 1);
    EXPECT_EQ(Find<QLabel>(dialog, "labDevice")->text(), "MV-31(b):  For hardware and software version 4 and over.");
    auto *action = Find<QComboBox>(dialog, "cmbAction");
    auto *sn = Find<QComboBox>(dialog, "cmbSN");
    auto *port = Find<QComboBox>(dialog, "cmbPort");
    auto *go = Find<QPushButton>(dialog, "cmdGo");
    EXPECT_EQ(action->count(), 6);
    EXPECT_EQ(action->currentIndex(), 0);
    EXPECT_FALSE(go->isEnabled());
    EXPECT_TRUE(sn->isEnabled());
    EXPECT_FALSE(port->isEnabled());
    EXPECT_EQ(sn->count(), 2);
    // Action 0 needs a serial number and then a port before Go enables.
    sn->setCurrentIndex(0); // full restore: then the port
    EXPECT_FALSE(go->isEnabled());
    EXPECT_TRUE(port->isEnabled());
    port->setCurrentIndex(0);
    EXPECT_TRUE(go->isEnabled());
    // Switching to action 2 disables Go until a serial number is chosen again, and leaves the port
    // disabled.
    action->setCurrentIndex(2); // parameters: the serial number is enough
    EXPECT_FALSE(go->isEnabled());
    sn->setCurrentIndex(1);
    EXPECT_TRUE(go->isEnabled());
    EXPECT_FALSE(port->isEnabled());
    // Actions 1, 3, 4 and 5 need neither serial number nor port.
    for (int a : {1, 3, 4, 5}) {
        action->setCurrentIndex(a);
        EXPECT_TRUE(go->isEnabled()) << a;
        EXPECT_FALSE(sn->isEnabled()) << a;
    }
    EXPECT_TRUE(Find<QLabel>(dialog, "labAction")->text().startsWith("Load and execute a primary"));
    Find<QTabBar>(dialog, "tabMain")->setCurrentIndex(0);
    EXPECT_EQ(Find<QLabel>(dialog, "labDevice")->text(), "MV-31(a):  For hardware and software version 3 and under.");
}

TEST(RestoreDialog, SystemProgramsActionRunsToDoneAndResets)
{
    Session t;
    ASSERT_TRUE(t.sim.Connect());
    frmSystemRestore dialog(t.s);
    dialog.show();
    Find<QComboBox>(dialog, "cmbAction")->setCurrentIndex(3);
    ShotWhen during(dialog, "restore_running", [&] { return Rows(dialog).size() == 2; });
    // The click returns only when the procedure has ended, so the rows below are the final ones.
    Find<QPushButton>(dialog, "cmdGo")->click();
    Shot(dialog, "restore_done");
    const QStringList rows = Rows(dialog);
    EXPECT_EQ(rows, (QStringList{"Init. Device Communications\tOK", "Write System Programs...", "Reboot...",
                                 "Init. Device Communications\tOK", "Done."}));
    EXPECT_EQ(Find<QProgressBar>(dialog, "pgBar")->value(), 100);
    // After Done the action returns to 0 and the controls are enabled again.
    EXPECT_EQ(Find<QComboBox>(dialog, "cmbAction")->currentIndex(), 0);
    EXPECT_TRUE(Find<QPushButton>(dialog, "cmdClose")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(dialog, "cmdAbort")->isEnabled());
    EXPECT_TRUE(Find<QGroupBox>(dialog, "famAction")->isEnabled());
}

TEST(RestoreDialog, StopDuringTheBootTransferEndsTheFullRestore)
{
    Session t;
    ASSERT_TRUE(t.sim.Connect());
    frmSystemRestore dialog(t.s);
    dialog.show();
    Find<QComboBox>(dialog, "cmbSN")->setCurrentIndex(0);
    Find<QComboBox>(dialog, "cmbPort")->setCurrentIndex(0);
    auto *list = Find<QListWidget>(dialog, "lstStatus");
    auto *stop = Find<QPushButton>(dialog, "cmdAbort");
    // "Stop" once the transfer row shows a figure above 0 %
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Row 7 is the transfer row; the first figure above 0 % with Stop enabled triggers the
        // click.
        if (list->count() == 7 && !list->item(6)->text().endsWith("\t0 %") && stop->isEnabled())
            stop->click();
    });
    poll.start(5);
    // the cancelled boot's message box is closed by whoever sees it
    QTimer boxes;
    QObject::connect(&boxes, &QTimer::timeout, [&] {
        // Any modal window other than the dialog is closed, so the procedure is not held by the
        // cancelled boot's box.
        if (QWidget *box = QApplication::activeModalWidget(); box && box != &dialog)
            box->close();
    });
    boxes.start(20);
    ShotWhen during(dialog, "restore_full_transfer", [&] { return list->count() == 7; });
    Find<QPushButton>(dialog, "cmdGo")->click();
    Shot(dialog, "restore_full_stopped");
    const QStringList rows = Rows(dialog);
    ASSERT_EQ(rows.size(), 7);
    EXPECT_TRUE(rows[6].startsWith("File Transfer:  \t\t"));
    EXPECT_EQ(t.sim.main.BootFailure(), "Operation Cancelled");
    // Stopped during the transfer, the bar stays below half.
    EXPECT_LT(Find<QProgressBar>(dialog, "pgBar")->value(), 50);
}

TEST(BootDialog, BootsAndReconnects)
{
    Session t;
    ASSERT_TRUE(t.sim.Connect());
    frmMemBoot dialog(t.s);
    dialog.show();
    // Before a file is chosen the port is 1, the speed list and Cancel are disabled.
    EXPECT_EQ(Find<QComboBox>(dialog, "cmbPort")->currentText(), "1");
    EXPECT_FALSE(Find<QComboBox>(dialog, "cmbSpeed")->isEnabled());
    EXPECT_EQ(Find<QLabel>(dialog, "labFile")->text(), "(none selected)");
    EXPECT_FALSE(Find<QPushButton>(dialog, "cmdCancel")->isEnabled());
    dialog.SetFile(QString::fromStdString(t.sim.SystemFolder() + "M31_V420.x"));
    EXPECT_EQ(Find<QLabel>(dialog, "labFile")->text(), "M31_V420.x");
    ShotWhen during(dialog, "boot_transfer", [&] { return Rows(dialog).size() == 7; });
    Find<QPushButton>(dialog, "cmdGo")->click();
    Shot(dialog, "boot_done");
    const QStringList rows = Rows(dialog);
    // Besides the seven boot rows, the dialog adds re-initialisation rows ending in Done and
    // leaves the instrument connected.
    ASSERT_EQ(rows.size(), 10);
    EXPECT_EQ(rows[6], "File Transfer:  \t\t100 %");
    EXPECT_EQ(rows[8], "Re-Initialize Device Communications...");
    EXPECT_EQ(rows[9], "Done.");
    EXPECT_TRUE(t.sim.comm.ConnectStatus());
    EXPECT_TRUE(Find<QPushButton>(dialog, "cmdGo")->isEnabled());
}

TEST(UpdateDialog, ShowsTheVersionsAndUpdates)
{
    Session t;
    ASSERT_TRUE(t.sim.Connect());
    frmUpdate dialog(t.s);
    dialog.show();
    EXPECT_EQ(Find<QLabel>(dialog, "labCurrent")->text(), "  MV-31 Sim [4.10]");
    EXPECT_EQ(Find<QLabel>(dialog, "labUpdateTo")->text(), "  MV-31 Sim [4.20]");
    auto *update = Find<QPushButton>(dialog, "cmdUpdate");
    ASSERT_TRUE(update->isEnabled());
    Shot(dialog, "update_loaded");
    // The picture is taken once the update has passed eight rows.
    ShotWhen during(dialog, "update_running", [&] { return Rows(dialog).size() > 8; });
    update->click();
    Shot(dialog, "update_done");
    const QStringList rows = Rows(dialog);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.back(), "File Update Complete.");
    EXPECT_TRUE(rows.contains("Write Unit Parameter Data File...Done."));
    EXPECT_EQ(dialog.windowTitle(), "Update System Files");
    // The restarted instrument's version; the image it now runs is not offered again.
    EXPECT_EQ(Find<QLabel>(dialog, "labCurrent")->text(), "  MV-31 Sim [4.20]");
    // With the offered image now running, Update stays disabled while Close is enabled.
    EXPECT_FALSE(update->isEnabled());
    EXPECT_TRUE(Find<QPushButton>(dialog, "cmdClose")->isEnabled());
}
