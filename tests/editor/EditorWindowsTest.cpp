/*
 * Tests the source window and its companion windows through the editor's global open, show and
 * close functions, using the built program folder. A modal project settings dialog is driven by a
 * timer that searches the top-level widgets until the dialog shows, then acts on it. Deferred
 * deletes are flushed by hand so that closed windows are really gone before the checks run.
 */
#include "EditorFixture.h"
#include "EditorWindows.h"
#include "InstantHelp.h"
#include "ProjectCommands.h"
#include "ProjectSession.h"
#include "ShellState.h"
#include "frmFind.h"
#include "frmProject.h"
#include "frmSource.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace
{

// Runs Action on the project settings dialog once it is shown modally.
void OnProjectDialog(std::function<void(frmProject &)> Action)
{
    // The timer fires inside the modal dialog's event loop. When no visible frmProject is found
    // yet, it schedules itself again and keeps trying every 10 ms until one appears.
    QTimer::singleShot(10, [Action] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dialog = dynamic_cast<frmProject *>(w); dialog && dialog->isVisible()) {
                Action(*dialog);
                return;
            }
        OnProjectDialog(Action);
    });
}

// True when any entry the help pane now shows has exactly this text.
bool HelpLists(frmSource &Source, const std::string &Text)
{
    const auto &entries = Source.Help()->EntriesInView();
    return std::any_of(entries.begin(), entries.end(), [&](const HelpEntry &e) { return e.Text == Text; });
}

TEST(EditorWindows, ProjectSettingsKeepTheHelpPaneAndFollowTheTarget)
{
    EditorFixture fx(MV_BIN_DIR);
    Project().Target = "MV-31";
    Project().Version = "3.20";
    Project().Sources = {"main.src"};
    fx.Write(fx.File("main.src"), "PROCESS MAIN\r\nEND PROCESS\r\n");
    DeriveVtpVersion();
    Shell().InstantHelp = false;
    OpenSourceWindow();
    frmSource *source = SourceWindow();
    ASSERT_NE(source, nullptr);
    source->findChild<QCheckBox *>("chkHelp")->click(); // the user switches the pane on
    // The 3.20 help has no HALTUNTIL; after the switch to a 4.xx target, the later checks expect
    // it to appear.
    EXPECT_FALSE(HelpLists(*source, "HALTUNTIL"));

    OnProjectDialog([](frmProject &Dialog) {
        auto *targets = Dialog.findChild<QComboBox *>("cmbTarget");
        // Choosing the 4.xx target is what makes the project version read 4.00 afterwards.
        targets->setCurrentIndex(targets->findText("MV-31  -  Version:  4.xx"));
        Dialog.AskSourceName = [] { return std::string("extra"); };
        Dialog.AddSource();
        Dialog.Ok();
    });
    ShowProjectSettings();

    EXPECT_EQ(Project().Version, "4.00");
    EXPECT_EQ(source->InstantHelpState(), 1);
    EXPECT_TRUE(Shell().InstantHelp);
    EXPECT_TRUE(HelpLists(*source, "HALTUNTIL"));
    ASSERT_EQ(source->Files().size(), 2u);
    EXPECT_EQ(source->Files()[1].Display, "extra.src   - [new]");

    // Marks the window unchanged, so closing it does not depend on how the new, unsaved extra.src
    // is handled.
    source->SetFileChanged(false);
    CloseSourceWindow();
    // Closing defers the deletion; flushing it here lets SourceWindow report null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(SourceWindow(), nullptr);
}

TEST(EditorWindows, EscapeUnloadsTheFindWindow)
{
    EditorFixture fx(MV_BIN_DIR);
    Project().Sources = {"main.src"};
    fx.Write(fx.File("main.src"), "X = 1\r\n");
    OpenSourceWindow();
    ShowFindWindow(false);
    ASSERT_TRUE(FindWindowLoaded());
    // Escape alone unloads the window; the posted delete is flushed before the check.
    QTest::keyClick(FindWindow(), Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(FindWindowLoaded());
    CloseSourceWindow();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
