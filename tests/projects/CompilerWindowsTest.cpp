// The compiler's progress window and status list as the build command uses them.
#include "ShellState.h"
#include "TestApp.h"
#include "WindowPlacement.h"
#include "frmCstatus.h"
#include "frmMV31compiler.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Open clears what the previous run left: title, progress bar, source, counters and status. Phase
// then sets both the title and the progress value.
TEST(CompilerProgressWindow, EveryCompilationStartsAfresh)
{
    EnsureApp();
    frmMV31compiler window;
    window.Open();
    window.Phase("[Compiling...]", 70);
    window.Counters(300, 4, "main.src");
    window.Close();

    window.Open();
    EXPECT_EQ(window.windowTitle(), "Script Compiler:");
    EXPECT_EQ(window.findChild<QProgressBar *>("prgBar")->value(), 0);
    EXPECT_EQ(window.findChild<QLabel *>("labSource")->text(), "");
    EXPECT_EQ(window.findChild<QLabel *>("labLines")->text(), "0");
    EXPECT_EQ(window.findChild<QLabel *>("labErrors")->text(), "0");
    EXPECT_EQ(window.findChild<QLabel *>("labStatus")->text(), "...");
    window.Phase("[Reading Project Data...]", 4);
    EXPECT_EQ(window.windowTitle(), "Compiler Status:  [Reading Project Data...]");
    window.Close();
}

// The list is placed at the top-left, as tall as the window and 100 twips narrower, but never
// narrower than 100 twips: 6000 gives 5900, 300 gives 200, and 195 gives 100.
TEST(CompilerStatusWindow, ListLeavesAMarginAtTheRight)
{
    EnsureApp();
    frmCstatus &status = frmCstatus::Instance();
    const double dpi = status.logicalDpiX();
    struct Case {
        int InnerTwips;
        int ListTwips;
    } cases[] = {{6000, 5900}, {300, 200}, {195, 100}};
    for (const Case &c : cases) {
        status.resize(PixelsFromTwips(c.InnerTwips, dpi), 300);
        status.show();
        QCoreApplication::processEvents();
        // The round trip must be exact, or twip rounding would throw the width comparisons off by
        // a pixel.
        ASSERT_EQ(TwipsFromPixels(status.width(), dpi), c.InnerTwips) << "the test needs whole pixels";
        const QRect list = status.List()->geometry();
        EXPECT_EQ(list.topLeft(), QPoint(0, 0)) << c.InnerTwips;
        EXPECT_EQ(list.width(), PixelsFromTwips(c.ListTwips, dpi)) << c.InnerTwips;
        EXPECT_EQ(list.height(), status.height()) << c.InnerTwips;
    }
    status.close();
}

// Only lines with a line number and a source file are error targets; the "(project command file)"
// line is skipped. From the start, +1 goes to main.src 12, then tones.src 30, and then fails at
// the end. -1 goes back to main.src 12 and then fails.
TEST(CompilerStatusWindow, KeyboardGoesToTheErrorLines)
{
    EnsureApp();
    frmCstatus &status = frmCstatus::Instance();
    status.ClearItems();
    for (const char *line : {"Compiling...Done", "Line:  0012,  Error:  1021  -  Bad  -  Source: main.src",
                             "Line:  0000,  Error:  1000  -  No target  -  (project command file)",
                             "Line:  0030,  Error:  1031  -  Undeclared  -  Source: tones.src"})
        status.AddItem(line);
    std::vector<std::pair<std::string, int>> shown;
    // SelectSourceLine is a static hook that records each jump here.
    frmCstatus::SelectSourceLine = [&](const std::string &File, int Line) { shown.emplace_back(File, Line); };
    Shell().SourceWindowOpen = true;

    // Next and previous skip the lines that point nowhere and stop at the ends.
    EXPECT_TRUE(status.GoToError(1));
    EXPECT_TRUE(status.GoToError(1));
    EXPECT_FALSE(status.GoToError(1));
    EXPECT_TRUE(status.GoToError(-1));
    EXPECT_FALSE(status.GoToError(-1));
    using Shown = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(shown, (Shown{{"main.src", 12}, {"tones.src", 30}, {"main.src", 12}}));

    // Enter on the current row goes to its line as a click does.
    shown.clear();
    status.show();
    status.List()->setCurrentRow(3);
    QTest::keyClick(status.List(), Qt::Key_Return);
    EXPECT_EQ(shown, (Shown{{"tones.src", 30}}));

    // The hook captures the local vector by reference, so it is cleared before that vector goes
    // out of scope.
    frmCstatus::SelectSourceLine = nullptr;
    Shell().SourceWindowOpen = false;
    status.close();
}

} // namespace
