// Every shortcut of the main window and its child windows has one owner: a key
// bound twice is ambiguous in Qt and does nothing at all.
#include "EditorWindows.h"
#include "MainMod.h"
#include "MdiWiring.h"
#include "ProgramFolder.h"
#include "ProjectCommands.h"
#include "ProjectPrompts.h"
#include "ProjectSession.h"
#include "ShellState.h"
#include "TestApp.h"
#include "WatchState.h"
#include "frmMDI.h"
#include "frmSource.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QShortcut>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace
{

namespace fs = std::filesystem;

// Fixture that opens the counter project in a scratch copy of the data folders, with the main
// window shown, so the child windows and their shortcuts can be created and inspected.
class Shortcuts : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The QApplication must exist before any widget is made, and TestApp creates it only once
        // per test program.
        TestApp();
        ASSERT_TRUE(dir.isValid());
        const std::string folder = dir.path().toStdString();
        const std::string data = std::string(MV_SOURCE_DIR) + "/data/";
        // The targets, lib and projects folders are copied from the source tree, so the test
        // writes only inside the temporary folder.
        for (const char *sub : {"targets", "lib", "projects"})
            fs::copy(data + sub, folder + "/" + sub, fs::copy_options::recursive);
        OverrideProgramFolder(folder);
        ResetShellState(folder);
        Watch() = WatchState{};
        mdi = std::make_unique<frmMDI>();
        SetMainWindow(mdi.get());
        WireMainWindow(*mdi, session);
        ResetProjectForStartup();
        mdi->resize(1000, 700);
        mdi->show();
        // Every prompt raised while the project opens is answered No, so nothing waits for a user.
        SetPromptResponder([](const Prompt &, std::string &) { return PromptAnswer::No; });
        OpenProject(folder + "/projects/standard/counter/counter.prj");
    }

    // Undoes SetUp in reverse order, and each later test depends on this.
    void TearDown() override
    {
        SetPromptResponder({});
        // The child windows are closed and their pending events processed before the main window
        // is destroyed.
        mdi->MdiArea()->closeAllSubWindows();
        QApplication::processEvents();
        mdi.reset();
        SetMainWindow(nullptr);
        // Hooks and devices go back to default-constructed values so the next test starts from
        // nothing.
        ProjectHooks() = ProjectWindowHooks{};
        BuildDevices() = ProjectDevices{};
        OverrideProgramFolder("");
    }

    // Key text: the names of the actions and shortcuts bound to it.
    std::map<QString, QStringList> Bindings() const
    {
        // A std::map keeps the keys sorted, so the recorded listing comes out in key order.
        std::map<QString, QStringList> keys;
        // An owner is named by its objectName, or by the action text or "QShortcut" when it has
        // none, so two unnamed QShortcuts on one key still count as two owners.
        auto name = [](const QObject *o, const QString &text) {
            return o->objectName().isEmpty() ? text : o->objectName();
        };
        // findChildren searches recursively, so the actions of the child windows inside the MDI
        // area are counted along with those of the main window.
        for (const QAction *a : mdi->findChildren<QAction *>())
            for (const QKeySequence &k : a->shortcuts())
                keys[k.toString()].append(name(a, a->text()));
        // Actions and QShortcuts share one map entry per key: an action and a QShortcut both on
        // "Ctrl+Z" give that key two owners.
        for (const QShortcut *s : mdi->findChildren<QShortcut *>())
            for (const QKeySequence &k : s->keys())
                keys[k.toString()].append(name(s, "QShortcut"));
        return keys;
    }

    QTemporaryDir dir;
    AtelierSession session;
    std::unique_ptr<frmMDI> mdi;
};

TEST_F(Shortcuts, EveryKeyHasOneOwnerWithTheChildWindowsOpen)
{
    // The child windows are opened first so their shortcuts exist when Bindings collects them.
    for (Cmd c : {Cmd::CompilerStatus, Cmd::DataWatch, Cmd::ProcessorStatus, Cmd::Immediate, Cmd::CommLink})
        mdi->RunCommand(c);
    QApplication::processEvents();
    ASSERT_NE(SourceWindow(), nullptr);
    // At least four sub-windows must be open, so the check is not run against an almost empty MDI
    // area.
    ASSERT_GE(mdi->MdiArea()->subWindowList().size(), 4);

    const std::map<QString, QStringList> keys = Bindings();
    std::string listing;
    for (const auto &[key, owners] : keys)
        listing += key.toStdString() + ": " + owners.join(", ").toStdString() + "\n";
    // The whole listing goes into the test report, even when the test passes.
    RecordProperty("shortcuts", listing);
    for (const auto &[key, owners] : keys)
        EXPECT_EQ(owners.size(), 1) << key.toStdString() << " is bound to " << owners.join(", ").toStdString()
                                    << "\n"
                                    << listing;
    // The keys the menus promise are there, each with its one owner.
    const std::pair<const char *, const char *> promised[] = {
        {"Ctrl+W", "mnuFileLoadProgram"},     {"Ctrl+F4", "mnuWindowClose"}, {"F4", "mnuEditNextError"},
        {"Shift+F4", "mnuEditPreviousError"}, {"Ctrl+P", "mnuPrintSource"},  {"Ctrl+Z", "mnuEditUndo"}};
    // Comparing against a one-element QStringList checks both that the key has exactly one owner
    // and that the owner is the named menu entry.
    for (const auto &[key, owner] : promised) {
        auto it = keys.find(key);
        ASSERT_NE(it, keys.end()) << key;
        EXPECT_EQ(it->second, QStringList{owner}) << key;
    }
}

TEST_F(Shortcuts, CtrlF4ClosesTheActiveChildWindow)
{
    mdi->RunCommand(Cmd::CompilerStatus);
    QApplication::processEvents();
    // The count is taken before the close, so the check below can expect exactly one window fewer.
    const int open = static_cast<int>(mdi->MdiArea()->subWindowList().size());
    ASSERT_GE(open, 2);
    QMdiSubWindow *active = mdi->MdiArea()->activeSubWindow();
    ASSERT_NE(active, nullptr);
    // The action is triggered directly rather than by a key press, so this checks what the action
    // does, not how the key is routed.
    mdi->findChild<QAction *>("mnuWindowClose")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(mdi->MdiArea()->subWindowList().size(), open - 1);
}

} // namespace
