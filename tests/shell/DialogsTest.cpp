// The small windows offscreen: splash code word, recent projects, compiler
// windows, device information and help.
#include "DeviceConnection.h"
#include "ShellState.h"
#include "TestApp.h"
#include "TextCanvas.h"
#include "frmCstatus.h"
#include "frmHelp.h"
#include "frmInfoDialogs.h"
#include "frmMDI.h"
#include "frmMV31compiler.h"
#include "frmRecent.h"
#include "frmSplash.h"

#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace {

TEST(Splash, CodeWordUnlocksOnlyWhenTypedExactly)
{
    TestApp();
    struct Case {
        const char *typed;
        bool unlocks;
    } cases[] = {{"qelmor", true}, {"QELMOR", false}, {"xqelmor", false}, {"", false}, {"qelmo", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // The splash has no target list and no version callback.
        frmSplash splash(nullptr, {});
        bool unlocked = false;
        splash.OnCodeWord = [&] { unlocked = true; };
        splash.show();
        QTest::keyClicks(&splash, c.typed);
        QTest::keyClick(&splash, Qt::Key_Return);
        EXPECT_EQ(unlocked, c.unlocks);
        // Return closes the splash whether or not the typed text unlocked it.
        EXPECT_FALSE(splash.isVisible());
    }
}

TEST(Splash, AboutBoxShowsTheConnectedTarget)
{
    TestApp();
    std::vector<TargetEntry> targets(2);
    targets[0].Name = "MV-31";
    targets[0].Version = "3.00";
    targets[1].Name = "MV-31";
    targets[1].Version = "4.10";
    targets[1].DisplayStatus = TargetEntry::Connected;
    // Only the second entry is marked Connected, so it alone is shown, with the version digits
    // after the dot replaced by "xx" (4.10 becomes "4.xx"). The callback's text appears without
    // its leading target name.
    frmSplash about(&targets, [] { return std::string("MV-31 Test Set [4.10]"); });
    about.MakeAboutBox();
    about.show();
    EXPECT_TRUE(about.findChild<QPushButton *>("cmdOK")->isVisible());
    EXPECT_EQ(about.findChild<QLabel *>("lblVersion")->text(), "Version 0.1.0");
    EXPECT_EQ(about.findChild<QLabel *>("lblProductName")->text(), "M.V. Atelier");
    EXPECT_EQ(about.TargetArea()->Texts(),
              QStringList({"Connected To:", "MV-31  -  Version:  4.xx", "Test Set [4.10]"}));
    // Keys typed while the OK button has the focus count as well.
    bool unlocked = false;
    about.OnCodeWord = [&] { unlocked = true; };
    QPushButton *ok = about.findChild<QPushButton *>("cmdOK");
    about.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&about)); // activation empties the typed text
    ok->setFocus();
    QTest::keyClicks(ok, "qelmor");
    // Keys sent to the OK button are collected in the same typed text as keys sent to the window.
    EXPECT_EQ(about.TypedText(), "qelmor");
    QTest::keyClick(ok, Qt::Key_Return);
    EXPECT_TRUE(unlocked);
}

TEST(RecentDialog, RowsChoiceAndOpen)
{
    TestApp();
    std::string opened = "none";
    // Two real paths and two "-" placeholders: rows 3 and 4 are disabled, and Open stays disabled
    // until a row is chosen.
    frmRecent dialog({"/work/one/alpha.prj", "/work/two/beta.prj", "-", "-"},
                     [&](const std::string &path) { opened = path; });
    dialog.show();
    auto *name3 = dialog.findChild<QLabel *>("labPrjName3");
    auto *path4 = dialog.findChild<QLabel *>("labPrjPath4");
    auto *cmdOpen = dialog.findChild<QPushButton *>("cmdOpen");
    EXPECT_FALSE(name3->isEnabled());
    EXPECT_FALSE(path4->isEnabled());
    EXPECT_FALSE(cmdOpen->isEnabled());
    // A name label shows the file name without folder or extension, after one space. A path label
    // shows the folder.
    EXPECT_EQ(dialog.findChild<QLabel *>("labPrjName2")->text(), " beta");
    EXPECT_EQ(dialog.findChild<QLabel *>("labPrjPath1")->text(), "/work/one");

    // Key 3 points at an empty row, so no row is chosen (0) and Open stays disabled.
    QTest::keyClick(&dialog, Qt::Key_3);
    EXPECT_EQ(dialog.ChosenRow(), 0);
    EXPECT_FALSE(cmdOpen->isEnabled());

    QTest::keyClick(&dialog, Qt::Key_2);
    // Rows are numbered from 1, so key 2 chooses row 2.
    EXPECT_EQ(dialog.ChosenRow(), 2);
    EXPECT_TRUE(cmdOpen->isEnabled());
    auto *name2 = dialog.findChild<QLabel *>("labPrjName2");
    auto *name1 = dialog.findChild<QLabel *>("labPrjName1");
    // The chosen row shows white text on (0, 0, 128), and the other rows keep the (192, 192, 192)
    // background.
    EXPECT_EQ(name2->palette().color(QPalette::Window), QColor(0, 0, 128));
    EXPECT_EQ(name2->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(name1->palette().color(QPalette::Window), QColor(192, 192, 192));

    // A double click on an empty row opens nothing, not the row chosen before.
    QTest::mouseDClick(name3, Qt::LeftButton);
    EXPECT_EQ(opened, "none");
    EXPECT_TRUE(dialog.isVisible());

    // Clicking either label of a row chooses that row. Open then passes the row's full path to the
    // callback.
    QTest::mouseClick(dialog.findChild<QLabel *>("labPrjPath1"), Qt::LeftButton);
    EXPECT_EQ(dialog.ChosenRow(), 1);
    cmdOpen->click();
    EXPECT_EQ(opened, "/work/one/alpha.prj");
}

TEST(CompilerStatus, ClickSelectsTheSourceLineWhileTheEditorIsOpen)
{
    TestApp();
    // Shell state is reset and this window becomes the main window, because the status window and
    // the click handling read both.
    Shell() = ShellState{};
    frmMDI mdi;
    SetMainWindow(&mdi);
    mdi.resize(800, 600);
    mdi.show();
    frmCstatus &status = frmCstatus::Instance();
    status.ClearItems();
    status.AddItem("Compiling...Done");
    status.AddItem("Line:  0012,  Error:  1021  -  The program line's syntax is invalid for this keyword."
                   "  -  Source: main.src");
    status.ShowInMain();
    auto *sub = qobject_cast<QMdiSubWindow *>(status.parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->windowTitle(), "Compiler Status/Errors");
    // ShowInMain places the status list across the full width of the work area, with its bottom
    // edge on the area's bottom.
    EXPECT_EQ(sub->geometry().width(), mdi.MdiArea()->viewport()->width());
    EXPECT_EQ(sub->geometry().bottom() + 1, mdi.MdiArea()->viewport()->height());

    std::vector<std::pair<std::string, int>> selected;
    // SelectSourceLine is a static hook, replaced here to record calls and cleared at the end so
    // later tests see no leftover.
    frmCstatus::SelectSourceLine = [&](const std::string &f, int l) { selected.push_back({f, l}); };
    status.LineClicked(1);
    // With no source window open, a click selects nothing.
    EXPECT_TRUE(selected.empty()); // no source window
    Shell().SourceWindowOpen = true;
    // Row 0 has no "Line:" entry and is ignored. Row 1 gives the file after "Source: " and the
    // line number 12 from "0012".
    status.LineClicked(0);
    status.LineClicked(1);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].first, "main.src");
    EXPECT_EQ(selected[0].second, 12);
    frmCstatus::SelectSourceLine = nullptr;
    SetMainWindow(nullptr);
}

TEST(CompilerProgress, WindowFollowsThePhases)
{
    TestApp();
    frmMV31compiler window;
    EXPECT_EQ(window.windowTitle(), "Script Compiler:");
    // Open shows the window with "..." as status and OK disabled.
    window.Open();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.findChild<QLabel *>("labStatus")->text(), "...");
    EXPECT_FALSE(window.findChild<QPushButton *>("cmdOK")->isEnabled());
    // Phase appends its text to the title and sets the bar to the given percentage. Counters fill
    // the line, error and source labels.
    window.Phase("[Compiling...]", 63);
    window.Counters(120, 2, "main.src");
    EXPECT_EQ(window.windowTitle(), "Compiler Status:  [Compiling...]");
    EXPECT_EQ(window.findChild<QProgressBar *>("prgBar")->value(), 63);
    EXPECT_EQ(window.findChild<QLabel *>("labLines")->text(), "120");
    EXPECT_EQ(window.findChild<QLabel *>("labErrors")->text(), "2");
    EXPECT_EQ(window.findChild<QLabel *>("labSource")->text(), "main.src");
    window.Close();
    EXPECT_FALSE(window.isVisible());
}

TEST(DeviceInformation, ShowsTheRecordAsItStands)
{
    TestApp();
    // Only the name and serial number are set, and the other fields are shown as they stand.
    DeviceConnection record;
    record.Name = "MV-31 Test Set [4.10]";
    record.SerialNumber = "???";
    frmAboutDevice dialog(record);
    dialog.show();
    const QStringList texts = dialog.Area()->Texts();
    ASSERT_EQ(texts.size(), 11);
    EXPECT_EQ(texts[0], "  Name:\t\tMV-31 Test Set [4.10]");
    EXPECT_EQ(texts[1], "  Serial No.:\t???");
    EXPECT_EQ(texts[8], "\t\t(unknown)");
}

TEST(HelpViewer, ShowsTheInstalledHelpFileAndItsKeywords)
{
    TestApp();
    // The help window is one shared instance, loaded here from the help page in the source tree's
    // data folder.
    frmHelp &help = frmHelp::Instance(QString(MV_SOURCE_DIR) + "/data/MvAthelp.html");
    help.ShowContents();
    EXPECT_TRUE(help.Browser()->toPlainText().contains("M.V. Atelier Help"));
    ASSERT_GT(help.Keywords()->count(), 10);
    // ShowSearch hides every keyword that does not contain the text, ignoring case. At least one
    // keyword must stay visible.
    help.ShowSearch("auto");
    int shown = 0;
    for (int i = 0; i < help.Keywords()->count(); ++i)
        if (!help.Keywords()->item(i)->isHidden()) {
            ++shown;
            EXPECT_TRUE(help.Keywords()->item(i)->text().contains("auto", Qt::CaseInsensitive));
        }
    EXPECT_GE(shown, 1);
    help.close();
}

} // namespace
