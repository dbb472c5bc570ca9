// Breakpoints set in the source window's margin and kept beside the project.
#include "BreakpointFile.h"
#include "CompileProject.h"
#include "DebugController.h"
#include "DebugFixture.h"
#include "ProjectCommands.h"
#include "ProjectSession.h"
#include "SourceEditor.h"
#include "frmSource.h"

#include <QAction>
#include <QTest>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace
{

const char *const Program = "' counts\r\n"            // 1
                            "PROCESS START\r\n"       // 2
                            "    LOCAL NUMERIC N\r\n" // 3
                            "\r\n"                    // 4
                            "    N = 1\r\n"           // 5
                            "    N = N + 1\r\n"       // 6
                            "END PROCESS\r\n";        // 7

// A left click in the breakpoint margin beside a line.
void ClickMargin(SourceEditor *E, int Line)
{
    // Editor lines are zero-based, hence Line - 1. y is the line's top plus half its height, and x
    // the middle of margin 1, which lies past margin 0.
    const long pos = E->positionFromLineIndex(Line - 1, 0);
    const int y = static_cast<int>(E->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, pos)) +
                  E->textHeight(Line - 1) / 2;
    const int x = E->marginWidth(0) + E->marginWidth(1) / 2;
    QTest::mouseClick(E->viewport(), Qt::LeftButton, {}, QPoint(x, y));
}

TEST(BreakpointMargin, ClickAndF9ToggleDotsKeptInAFileBesideTheProject)
{
    DebugFixture fx(false);
    fx.OpenProject(Program);
    const std::string prj = fx.Read(fx.ProjectFile());
    SourceEditor *e = fx.Editor();
    ASSERT_EQ(fx.Source()->CurrentSourceName(), "main.src");

    ClickMargin(e, 5);
    EXPECT_TRUE(e->HasBreakpoint(5));
    // The F9 entry toggles the breakpoint at the caret line.
    QAction *f9 = fx.Sim.Mdi->findChild<QAction *>("mnuRunToggleBreak");
    ASSERT_NE(f9, nullptr);
    EXPECT_EQ(f9->shortcut(), QKeySequence(Qt::Key_F9));
    e->setCursorPosition(5, 2); // line 6
    f9->trigger();
    EXPECT_EQ(e->BreakpointLines(), (std::vector<int>{5, 6}));
    // Each toggle rewrites p.brk beside the project with every breakpoint, in line order.
    EXPECT_EQ(fx.Read(fx.ProjectFolder() + "/p.brk"),
              "[BREAKPOINTS]\r\nNumber=2\r\nBreak1=main.src,5\r\nBreak2=main.src,6\r\n");
    ClickMargin(e, 5); // off again
    EXPECT_EQ(e->BreakpointLines(), (std::vector<int>{6}));

    // A line typed above moves the dot with its line, and the file follows.
    e->setCursorPosition(0, 0);
    e->insert("\r\n");
    EXPECT_EQ(e->BreakpointLines(), (std::vector<int>{7}));
    EXPECT_EQ(fx.Read(fx.ProjectFolder() + "/p.brk"), "[BREAKPOINTS]\r\nNumber=1\r\nBreak1=main.src,7\r\n");
    // Marks the edited source unchanged before the project is reopened.
    fx.Source()->SetFileChanged(false);

    // The project file is as it was; reopening the project shows the dot again.
    EXPECT_EQ(fx.Read(fx.ProjectFile()), prj);
    fx.Debugger().Reset();
    ::OpenProject(fx.ProjectFile());
    EXPECT_EQ(fx.Editor()->BreakpointLines(), (std::vector<int>{7}));
}

TEST(BreakpointMargin, ABreakpointOnALineWithoutAStatementMovesToTheNextStatement)
{
    DebugFixture fx(false);
    fx.OpenProject(Program);
    std::string summary;
    // The margin's moves below depend on this compile having succeeded.
    ASSERT_EQ(CompileProject(fx.ProjectFile(), "CD", summary, fx.Sim.Folder() + "/targets/"), 0);
    SourceEditor *e = fx.Editor();
    struct Case {
        int Clicked, Dot;
        const char *Status;
    } cases[] = {
        {1, 2, "Breakpoint moved from main.src:1 to line 2: no statement on line 1"}, // comment
        {3, 5, "Breakpoint moved from main.src:3 to line 5: no statement on line 3"}, // declaration
        {4, 5, "Breakpoint already at main.src:5: no statement on line 4"},           // blank, dot below
        {6, 6, "Breakpoint set at main.src:6"},
    };
    for (const Case &c : cases) {
        ClickMargin(e, c.Clicked);
        EXPECT_TRUE(e->HasBreakpoint(c.Dot)) << c.Clicked;
        // When the dot moves, the clicked line itself must stay without one.
        EXPECT_FALSE(c.Clicked != c.Dot && e->HasBreakpoint(c.Clicked)) << c.Clicked;
        EXPECT_EQ(fx.Sim.Mdi->PanelText(1).toStdString(), c.Status) << c.Clicked;
    }
    EXPECT_EQ(e->BreakpointLines(), (std::vector<int>{2, 5, 6}));
}

TEST(BreakpointFile, UnreadableEntriesArePassedOverAndAnEmptyListRemovesTheFile)
{
    DebugFixture fx(false);
    const std::string path = fx.Sim.Folder() + "/x.brk";
    fx.Sim.Folder();
    std::ofstream(path, std::ios::binary)
        << "[BREAKPOINTS]\r\nNumber=4\r\nBreak1=main.src,3\r\nBreak2=main.src\r\n"
           "Break3=lib,x.src,0\r\nBreak4=sub.src, 12\r\n";
    // Break2 and Break3 are dropped, and the space before 12 is accepted.
    EXPECT_EQ(ReadBreakpointFile(path), (std::vector<Breakpoint>{{"main.src", 3}, {"sub.src", 12}}));
    // Writing an empty list deletes the file rather than leaving an empty one, and reading a
    // missing file gives an empty list.
    ASSERT_TRUE(WriteBreakpointFile(path, {}));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(ReadBreakpointFile(path).empty());
}

} // namespace
