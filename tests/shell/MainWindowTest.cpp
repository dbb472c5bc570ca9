// The main window offscreen: enabling, status panels, edit commands, timer.
#include "ShellState.h"
#include "TestApp.h"
#include "TimerClient.h"
#include "frmMDI.h"

#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

class MainWindow : public ::testing::Test
{
protected:
    // TestApp() is called before any widget is made, and the shell state is reset before the
    // window is built, so each test's window starts from default state rather than whatever an
    // earlier test left in the shared Shell() object.
    void SetUp() override
    {
        TestApp();
        Shell() = ShellState{};
        mdi = std::make_unique<frmMDI>();
        // The window is given a size and shown so that the visibility, focus and activation checks
        // in the tests run against a real top-level window.
        mdi->resize(900, 600);
        mdi->show();
    }

    // Lookups go by object name; findChild returns nullptr when nothing has that name, so the
    // tests assert on the result before using it.
    QAction *Action(const char *name) const { return mdi->findChild<QAction *>(name); }
    // Toolbar buttons use their key as object name, for example "LoadRun" or "Print".
    QToolButton *Button(const char *key) const { return mdi->findChild<QToolButton *>(key); }

    // Held here so the window and all the children it owns are destroyed at the end of each test.
    std::unique_ptr<frmMDI> mdi;
};

TEST_F(MainWindow, MenusAndToolbarAsDesigned)
{
    // One row per menu action: object name, text with "&" marking the mnemonic ("&&" for a literal
    // ampersand), shortcut as QKeySequence text (empty for none), and the enabled state right
    // after construction.
    struct Entry {
        const char *name;
        const char *text;
        const char *shortcut;
        bool enabled;
    } entries[] = {
        {"mnuFileNew", "&New Project...", "Ctrl+N", true},
        {"mnuFileSave", "&Save Project", "Ctrl+S", false},
        {"mnuFileLoadProgram", "Load Program into Flash", "Ctrl+W", false},
        {"mnuFileExit", "E&xit", "", true},
        {"mnuEditFindNext", "Find &Next", "F3", false},
        {"mnuViewWatch", "&Data Watch", "", true},
        {"mnuRunCompile", "&Compile", "Shift+F5", false},
        {"mnuRunCompileLoadRun", "Compile && Load && R&un", "Ctrl+F5", false},
        {"mnuRunLoadRun", "L&oad && Run", "F5", false},
        {"mnuRunStop", "&Stop", "F7", false},
        {"mnuRunReset", "Reset &Device", "Ctrl+R", true},
        {"mnuWindowArrange", "&Arrange Icons", "", true},
        {"mnuHelpAbout", "&About...", "", true},
    };
    // SCOPED_TRACE names the entry in any failure, and ASSERT_NE ends the test on a missing action
    // before it is dereferenced.
    for (const Entry &e : entries) {
        SCOPED_TRACE(e.name);
        QAction *a = Action(e.name);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), e.text);
        EXPECT_EQ(a->shortcut().toString(), e.shortcut);
        EXPECT_EQ(a->isEnabled(), e.enabled);
    }
    // Toolbar rows hold the key, the tooltip and the start-up enabling; every button is also
    // checked for an icon.
    struct Tool {
        const char *key;
        const char *tip;
        bool enabled;
    } tools[] = {
        {"Open", "Open Project File(s)", true},      {"Save", "Save Project File(s)", false},
        {"Print", "Print Source File or Flash File List", false},
        {"Cut", "Cut Selection to the Clipboard", false}, {"Init", "Initialize Communication Link", true},
        {"Compile", "Compile the Project File(s)", false}, {"LoadRun", "Load && Run Compiled Program", false},
        {"StopAll", "Stop all Programs", false},
        {"Refresh", "Refresh Flash File Listing", false}, {"Reset", "Reset Device Settings", true},
    };
    for (const Tool &t : tools) {
        SCOPED_TRACE(t.key);
        QToolButton *b = Button(t.key);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->toolTip(), t.tip);
        EXPECT_EQ(b->isEnabled(), t.enabled);
        EXPECT_FALSE(b->icon().isNull());
    }
    // The control panel entry and its separator stay hidden until unlocked.
    EXPECT_FALSE(Action("mnuViewControl")->isVisible());
    // Unlocking shows both the control panel entry and its separator.
    mdi->UnlockControlPanel();
    EXPECT_TRUE(Action("mnuViewControl")->isVisible());
    EXPECT_TRUE(Action("mnuViewSepControl")->isVisible());
}

TEST_F(MainWindow, EnablingFollowsConnectProjectBusyExplorer)
{
    struct Check {
        const char *widget;
        bool enabled;
    };
    // Checks a mix of actions and widgets by object name. QAction is not a QWidget, so its enabled
    // state is read through a cast to QAction and anything else is read as a QWidget.
    auto expect = [&](const char *what, std::initializer_list<Check> checks) {
        SCOPED_TRACE(what);
        for (const Check &c : checks) {
            QObject *o = mdi->findChild<QObject *>(c.widget);
            ASSERT_NE(o, nullptr) << c.widget;
            const bool on = qobject_cast<QAction *>(o) ? qobject_cast<QAction *>(o)->isEnabled()
                                                       : qobject_cast<QWidget *>(o)->isEnabled();
            EXPECT_EQ(on, c.enabled) << c.widget;
        }
    };
    // The steps build on one another, so each expectation depends on every call made before it.
    // Connected with no project: project commands stay off while Stop and the flash view come on.
    mdi->EnableForConnection(true);
    expect("connected without a project", {{"mnuFileSave", false}, {"Compile", false}, {"mnuViewProject", false},
                                           {"LoadRun", false}, {"Stop", true}, {"mnuViewFlash", true}});
    mdi->EnableForProject(true);
    expect("project opened", {{"Save", true}, {"mnuRunCompile", true}, {"LoadRun", true},
                              {"mnuFileLoadProgram", true}, {"mnuViewCompiler", true}});
    // Busy turns off Init, Stop and Run, but Compile stays on from the project step.
    mdi->EnableForBusy(true);
    expect("busy", {{"Init", false}, {"Stop", false}, {"mnuRunRun", false}, {"mnuRunCompile", true}});
    // The link is lost and then busy ends. Stop, Reset and LoadRun come back on, so ending busy
    // re-enables them without checking the connection, while Data Watch stays off because of the
    // lost link.
    mdi->EnableForConnection(false);
    mdi->EnableForBusy(false);
    expect("not busy after the link was lost", {{"Stop", true}, {"Reset", true}, {"LoadRun", true},
                                                 {"mnuViewWatch", false}});
    mdi->EnableForExplorer(true);
    expect("explorer", {{"Refresh", true}, {"mnuFileDelete", true}, {"mnuPrintFlash", true}});
    // SetTBstatus finds a button by its key in any case, so "print" enables the Print button; the
    // flash print entry stays on from the explorer step.
    mdi->SetTBstatus("print", true);
    expect("print button by key", {{"Print", true}, {"mnuPrintFlash", true}});
    mdi->EnableForExplorer(false);
    expect("explorer closed", {{"Refresh", false}, {"mnuFileProperties", false}});
}

TEST_F(MainWindow, StatusPanels)
{
    // Codes 10001 and 10002 fill panels 1 and 2. Code 10003 has no panel, and the checks below
    // show it changes neither of them.
    mdi->StatusUpdate(10001, "Connected to:  MV-31");
    mdi->StatusUpdate(10002, "Busy");
    mdi->StatusUpdate(10003, "ignored");
    EXPECT_EQ(mdi->PanelText(1), "Connected to:  MV-31");
    EXPECT_EQ(mdi->PanelText(2), "Busy");
    // "*" means "leave this panel as it is", so each call changes only the other panel.
    mdi->SetStatusTexts("*", "Ready");
    EXPECT_EQ(mdi->PanelText(1), "Connected to:  MV-31");
    EXPECT_EQ(mdi->PanelText(2), "Ready");
    mdi->SetStatusTexts("Compiling", "*");
    EXPECT_EQ(mdi->PanelText(1), "Compiling");
    EXPECT_EQ(mdi->PanelText(2), "Ready");
}

// A text left by one command is gone when the next starts.
TEST_F(MainWindow, TheNextCommandClearsTheFirstPanel)
{
    mdi->SetStatusTexts("All programs stopped.", "Ready");
    // Cascade stands for any command here: starting it clears panel 1, while panel 2 keeps
    // "Ready".
    mdi->RunCommand(Cmd::Cascade);
    EXPECT_EQ(mdi->PanelText(1), "");
    EXPECT_EQ(mdi->PanelText(2), "Ready");
}

// The Window menu lists a caption with "&" as it reads, not as a mnemonic.
TEST_F(MainWindow, WindowMenuShowsCaptionsAsTheyRead)
{
    auto *child = new QWidget;
    // The title holds a single "&", which a menu would otherwise take as a mnemonic marker.
    child->setWindowTitle("Communication Status & Control");
    mdi->ShowChildWindow(child);
    QMenu *menu = mdi->findChild<QMenu *>("mnuWindow");
    ASSERT_NE(menu, nullptr);
    // Emitting aboutToShow directly makes the menu rebuild its window list without being popped
    // up.
    emit menu->aboutToShow();
    // Only the checkable entries are compared; the test expects exactly one of them, the entry for
    // the new child.
    QStringList entries;
    for (QAction *a : menu->actions())
        if (a->isCheckable())
            entries << a->text();
    // The "&" in the title is doubled so it shows literally, and "&1 " in front makes the number
    // the mnemonic.
    EXPECT_EQ(entries, QStringList{"&1 Communication Status && Control"});
}

TEST_F(MainWindow, ActivityIndicatorsLastUntilTheNextTick)
{
    // Code 1 lights Tx in panel 3, code 2 lights Rx in panel 4, and code 3 lights both.
    mdi->SetCommActivity(1);
    EXPECT_EQ(mdi->PanelText(3), "Tx");
    EXPECT_EQ(mdi->PanelText(4), "");
    mdi->SetCommActivity(2);
    EXPECT_EQ(mdi->PanelText(4), "Rx");
    // A single manual tick clears both indicators.
    mdi->TimerTick();
    EXPECT_EQ(mdi->PanelText(3), "");
    EXPECT_EQ(mdi->PanelText(4), "");
    mdi->SetCommActivity(3);
    EXPECT_EQ(mdi->PanelText(3), "Tx");
    EXPECT_EQ(mdi->PanelText(4), "Rx");
    // The real timer clears them too, without further traffic.
    mdi->StartTimer();
    EXPECT_TRUE(QTest::qWaitFor([&] { return mdi->PanelText(3).isEmpty(); }, 5000));
    mdi->StopTimer();
}

// A child that counts calls to its Timer override, to show whether the main window's tick reaches
// it.
class PollingChild : public QWidget, public TimerClient
{
public:
    int ticks = 0;
    void Timer() override { ++ticks; }
};

TEST_F(MainWindow, TimerDrivesTheActiveChildTaggedTimerAndTheFlaggedViews)
{
    auto *child = new PollingChild;
    child->setWindowTitle("Link");
    mdi->ShowChildWindow(child);
    int watch = 0, status = 0;
    // Each view callback is counted; a tick calls it only while its own Update flag is set.
    mdi->WatchWindowTimer = [&] { ++watch; };
    mdi->ProcessorStatusTimer = [&] { ++status; };
    // First tick: the child has no Tag and neither flag is set, so nothing is called.
    mdi->TimerTick();
    EXPECT_EQ(child->ticks, 0); // not tagged
    // The child is polled only once its "Tag" property reads "Timer"; with only the watch flag
    // set, the processor status callback is still not called.
    child->setProperty("Tag", "Timer");
    mdi->UpdateWatchWindow = true;
    mdi->TimerTick();
    EXPECT_EQ(child->ticks, 1);
    EXPECT_EQ(watch, 1);
    EXPECT_EQ(status, 0);
    mdi->UpdateProcessorStatus = true;
    mdi->TimerTick();
    EXPECT_EQ(status, 1);
}

TEST_F(MainWindow, EditCommandsActOnTheEditableControlOnly)
{
    auto *child = new QWidget;
    auto *text = new QPlainTextEdit("alpha beta", child);
    auto *other = new QLineEdit("gamma", child);
    auto *layout = new QVBoxLayout(child);
    layout->addWidget(text);
    layout->addWidget(other);
    mdi->ShowChildWindow(child);
    // The clipboard is set to a known text, so a Cut that does nothing shows up as "none" staying
    // in place.
    QApplication::clipboard()->setText("none");

    // The line edit has no "Editable" tag, so Cut leaves both its text and the clipboard alone
    // even though all its text is selected.
    other->setFocus();
    other->selectAll();
    mdi->RunCommand(Cmd::Cut);
    EXPECT_EQ(other->text(), "gamma"); // not tagged "Editable"
    EXPECT_EQ(QApplication::clipboard()->text(), "none");

    // With the tag set, SelectAll and Cut act on the focused plain text edit. The two Pastes then
    // insert the clipboard text twice, end to end.
    text->setProperty("Tag", "Editable");
    text->setFocus();
    mdi->RunCommand(Cmd::SelectAll);
    mdi->RunCommand(Cmd::Cut);
    EXPECT_EQ(text->toPlainText(), "");
    EXPECT_EQ(QApplication::clipboard()->text(), "alpha beta");
    mdi->RunCommand(Cmd::Paste);
    mdi->RunCommand(Cmd::Paste);
    EXPECT_EQ(text->toPlainText(), "alpha betaalpha beta");

    // Opening the Edit menu enables its clipboard entries for the editable control.
    QMenu *edit = mdi->findChild<QMenu *>("mnuEdit");
    ASSERT_NE(edit, nullptr);
    // invokeMethod calls the signal by name, as if the menu were opening. The entries follow the
    // focused control: Copy is on for the tagged edit, Find is off because no source window is
    // open, and Copy is off again once the untagged line edit has focus.
    QMetaObject::invokeMethod(edit, "aboutToShow");
    EXPECT_TRUE(Action("mnuEditCopy")->isEnabled());
    EXPECT_FALSE(Action("mnuEditFind")->isEnabled()); // no source window
    other->setFocus();
    QMetaObject::invokeMethod(edit, "aboutToShow");
    EXPECT_FALSE(Action("mnuEditCopy")->isEnabled());
}

TEST_F(MainWindow, EditShortcutsWorkBeforeTheEditMenuWasOpened)
{
    auto *child = new QWidget;
    auto *text = new QPlainTextEdit("alpha beta", child);
    text->setProperty("Tag", "Editable");
    (new QVBoxLayout(child))->addWidget(text);
    mdi->ShowChildWindow(child);
    // The main window is activated and the test waits for it, so keyboard focus and the Ctrl+F
    // shortcut reach the text edit.
    mdi->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mdi.get()));
    // The open source window and the focus notice enable Copy and Find without the Edit menu ever
    // being shown.
    Shell().SourceWindowOpen = true;
    text->setFocus();
    mdi->SourceFocusChanged(true);
    EXPECT_TRUE(Action("mnuEditCopy")->isEnabled());
    EXPECT_TRUE(Action("mnuEditFind")->isEnabled());
    int finds = 0;
    // Counting triggers shows that Ctrl+F fires Find once through its shortcut.
    QObject::connect(Action("mnuEditFind"), &QAction::triggered, [&finds] { ++finds; });
    QTest::keyClick(text, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(finds, 1);

    // A menu opened over the text leaves the entries as they are.
    QMenu popup;
    // While a popup is active, SourceFocusChanged(false) leaves the entries unchanged. Once the
    // popup has closed, the same call turns Copy off.
    popup.addAction("x");
    popup.popup(QPoint(0, 0));
    QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
    mdi->SourceFocusChanged(false);
    EXPECT_TRUE(Action("mnuEditCopy")->isEnabled());
    popup.close();
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
    mdi->SourceFocusChanged(false);
    EXPECT_FALSE(Action("mnuEditCopy")->isEnabled());
    EXPECT_TRUE(Action("mnuEditFind")->isEnabled()); // the source window is still open
}

TEST_F(MainWindow, PrintButtonFollowsTheActiveView)
{
    // Nothing is printed and nothing asked when neither source nor explorer is active.
    Shell().ActiveView = ActiveViewNone;
    int asked = 0;
    // AnswerNextModal returns a timer that answers the next modal window; the callback would count
    // any question the print command asked. The timer is deleted afterwards so it cannot answer a
    // later window, and QPointer makes that delete harmless if the timer has already gone.
    QPointer<QTimer> watch = AnswerNextModal([&](QWidget *w) {
        ++asked;
        w->close();
    });
    mdi->RunCommand(Cmd::PrintButton);
    EXPECT_EQ(asked, 0);
    delete watch;
    // Source focus makes the source the active view and enables Print and Paste; losing focus
    // returns to no view and disables Print again.
    mdi->SourceFocusChanged(true);
    EXPECT_EQ(Shell().ActiveView, ActiveViewSource);
    EXPECT_TRUE(Button("Print")->isEnabled());
    EXPECT_TRUE(Button("Paste")->isEnabled());
    mdi->SourceFocusChanged(false);
    EXPECT_EQ(Shell().ActiveView, ActiveViewNone);
    EXPECT_FALSE(Button("Print")->isEnabled());
}

TEST_F(MainWindow, UnknownDeviceChoiceFourOpensNoPanel)
{
    QString asked;
    int boxes = 0;
    QPointer<QTimer> watch;
    // The first modal window must be the device choice input dialog. Before answering "4", its
    // callback sets a second watcher, so any window opened in reply is counted and closed.
    AnswerNextModal([&](QWidget *w) {
        auto *box = qobject_cast<QInputDialog *>(w);
        ASSERT_NE(box, nullptr);
        asked = box->labelText();
        // A panel (or its "not available" note) would open a second modal window.
        watch = AnswerNextModal([&](QWidget *second) {
            ++boxes;
            second->close();
        });
        box->setTextValue("4");
        box->accept();
    });
    mdi->RunCommand(Cmd::ControlPanel);
    EXPECT_EQ(asked, "Unknown device.  Select one:\n1=MV-31, 2=MV-4410(Kestrel), 3=MV-6620(Osprey)");
    EXPECT_EQ(boxes, 0);
    // The watcher is deleted so it cannot answer a later window. processEvents lets pending events
    // run before the visible top-level windows are counted, leaving out the main window and the
    // input dialog.
    delete watch;
    QCoreApplication::processEvents();
    int shown = 0; // nor a window that is not modal
    for (QWidget *w : QApplication::topLevelWidgets())
        shown += w->isVisible() && w != mdi.get() && !qobject_cast<QInputDialog *>(w);
    EXPECT_EQ(shown, 0);
}

TEST_F(MainWindow, CancelledFileDialogGivesEmptyPathAndName)
{
    QString shown;
    QPointer<QTimer> answer = AnswerNextModal([&](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        ASSERT_NE(dialog, nullptr);
        shown = dialog->windowTitle();
        // Rejecting the dialog acts as a user cancel.
        dialog->reject();
    });
    // The outputs start non-empty to show that a cancel clears both of them.
    std::string path = "old", title = "demo";
    // The last argument is the caption, which the dialog shows as its window title; the filter
    // uses bar-separated pairs.
    EXPECT_FALSE(mdi->GetFileDialogName("/tmp", "Project Files (*.prj)|*.prj", path, title, false,
                                        "Save Project File"));
    EXPECT_EQ(shown, "Save Project File");
    EXPECT_EQ(path, "");
    EXPECT_EQ(title, "");
    delete answer; // never left to answer a later test's window
}

TEST_F(MainWindow, RecentMenuAndCaption)
{
    // "-" marks an empty recent slot; it is still listed under its position number.
    Shell().RecentProjects = {"/p/a.prj", "-", "-", "-"};
    mdi->UpdateRecentMenu();
    EXPECT_EQ(Action("mnuRecentFile1")->text(), "1: /p/a.prj");
    EXPECT_EQ(Action("mnuRecentFile4")->text(), "4: -");
    // The caption is a fixed prefix followed by the project name.
    mdi->SetProjectCaption("demo");
    EXPECT_EQ(mdi->windowTitle(), "M.V. Atelier:  Project:  demo");
}

TEST_F(MainWindow, RunWithoutLoadedProgramSaysSo)
{
    // With no program loaded, Run shows a message box rather than running; the callback records
    // its title and text and then closes it.
    Shell().ProgramLoaded = false;
    QString title, text;
    AnswerNextModal([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        box->accept();
    });
    mdi->RunCommand(Cmd::Run);
    EXPECT_EQ(title, "Program Not Loaded");
    EXPECT_EQ(text, "This project's program has not been loaded into the device.  Unable to run program.");
}

} // namespace
