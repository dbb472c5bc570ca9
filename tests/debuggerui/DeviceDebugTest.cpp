// Debugging a program on mvsim from the windows: the lines the VTPs are in,
// a halt at a breakpoint, stepping, and a variable changed on the way.
#include "DebugController.h"
#include "DebugFixture.h"
#include "DebugViews.h"
#include "ProjectSession.h"
#include "SourceEditor.h"
#include "frmSource.h"
#include "frmVTPstatus.h"
#include "frmVariables.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace
{

const char *const Loop = "PROCESS START\r\n"          // 1
                         "    LOCAL NUMERIC N\r\n"    // 2
                         "    N = 0\r\n"              // 3
                         "    LOOP\r\n"               // 4
                         "        N = N + 1\r\n"      // 5
                         "        CALL WAIT(150)\r\n" // 6
                         "        N = N + 1\r\n"      // 7
                         "        CALL WAIT(150)\r\n" // 8
                         "    END LOOP\r\n"           // 9
                         "END PROCESS\r\n";           // 10

const char *const Result = "PROCESS START\r\n"               // 1
                           "    EXPORT NUMERIC RESULT 1\r\n" // 2
                           "    LOCAL NUMERIC A\r\n"         // 3
                           "    ' the factor\r\n"            // 4
                           "    A = 2\r\n"                   // 5
                           "    RESULT = A * 10\r\n"         // 6
                           "END PROCESS\r\n";                // 7

// Panel 1 of the main window's status bar carries the debugger's halt messages.
std::string Status(DebugFixture &fx)
{
    return fx.Sim.Mdi->PanelText(1).toStdString();
}

TEST(DebugWindows, TheMarksFollowTheRunningProgramAndProcessorStatusShowsTheLine)
{
    DebugFixture fx(true);
    ASSERT_TRUE(fx.Connected);
    fx.OpenProject(Loop);
    fx.Sim.Mdi->RunCommand(Cmd::CompileLoadRun);
    SourceEditor *e = fx.Editor();
    // While VTP 2 waits in line 6 its counter is at the start of line 7; after
    // line 8 at the start of line 9 (the jump back).
    for (int line : {7, 9, 7})
        ASSERT_TRUE(fx.WaitUntil([&] { return e->LineTag(line) == "2"; }))
            << line << " " << fx.Debugger().PlaceText(2);
    // Without a breakpoint the program never halts, so no stopped line is shown.
    EXPECT_EQ(e->StoppedLine(), 0);

    frmVTPstatus *status = ShowProcessorStatus(*fx.Sim.Mdi, &fx.Sim.Comm);
    status->SelectVtp(2);
    status->DetailsClicked();
    // The details come from the instrument, hence the wait for the place text.
    ASSERT_TRUE(fx.WaitUntil([&] { return status->DetailText("labPCPlace").contains("main.src:9"); }));
    e->setCursorPosition(0, 0);
    status->OpenShownPlace();
    EXPECT_EQ(e->CaretLine(), 9);
    fx.Sim.Mdi->RunCommand(Cmd::StopAll);
}

TEST(DebugWindows, AHaltShowsTheLineTheStatusAndTheVariablesAndStepsGoOn)
{
    DebugFixture fx(true);
    ASSERT_TRUE(fx.Connected);
    fx.OpenProject(Loop);
    // Set before the run, so the first pass through the loop halts.
    fx.Debugger().ToggleBreakpoint("main.src", 5);
    fx.RunEntry("mnuRunStartDebug");
    SourceEditor *e = fx.Editor();
    ASSERT_TRUE(fx.WaitUntil([&] { return Status(fx) == "VTP 2 stopped at main.src:5 (breakpoint)"; }))
        << Status(fx);
    EXPECT_EQ(e->StoppedLine(), 5);
    EXPECT_EQ(e->LineTag(5), "2");
    frmVariables *vars = frmVariables::Loaded();
    ASSERT_NE(vars, nullptr);
    EXPECT_EQ(vars->ValueOf("N"), "0");

    struct Step {
        const char *Entry;
        int Line;
        const char *Status;
        const char *N;
    } steps[] = {
        {"mnuRunStepOver", 6, "VTP 2 stopped at main.src:6 (step)", "1"},
        {"mnuRunStepOver", 7, "VTP 2 stopped at main.src:7 (step)", "1"},
        {"mnuRunContinue", 5, "VTP 2 stopped at main.src:5 (breakpoint)", "2"},
    };
    // Stepping over 5 makes N 1, and stepping over the WAIT on 6 leaves it 1. Continue runs 7,
    // which makes it 2, and halts at 5 on the next pass.
    for (const Step &s : steps) {
        fx.RunEntry(s.Entry);
        ASSERT_TRUE(fx.WaitUntil([&] { return Status(fx) == s.Status; })) << s.Entry << " " << Status(fx);
        EXPECT_EQ(e->StoppedLine(), s.Line);
        EXPECT_EQ(frmVariables::Loaded()->ValueOf("N"), s.N) << s.Line;
    }
    fx.Sim.Mdi->RunCommand(Cmd::StopAll);
}

TEST(DebugWindows, AValueChangedInTheVariablesWindowChangesTheResult)
{
    DebugFixture fx(true);
    ASSERT_TRUE(fx.Connected);
    fx.OpenProject(Result);
    fx.Debugger().ToggleBreakpoint("main.src", 4); // a comment: halts at line 5
    fx.RunEntry("mnuRunStartDebug");
    SourceEditor *e = fx.Editor();
    EXPECT_EQ(e->BreakpointLines(), std::vector<int>{5});
    ASSERT_TRUE(fx.WaitUntil([&] { return e->StoppedLine() == 5; })) << Status(fx);
    // One step runs A = 2, so A has a value to change.
    fx.RunEntry("mnuRunStepOver");
    ASSERT_TRUE(fx.WaitUntil([&] { return e->StoppedLine() == 6; })) << Status(fx);
    frmVariables *vars = frmVariables::Loaded();
    ASSERT_NE(vars, nullptr);
    ASSERT_TRUE(fx.WaitUntil([&] { return vars->ValueOf("A") == "2"; }));

    // Typed into the value and Enter.
    ASSERT_TRUE(vars->EditValue("A"));
    auto *editor = vars->List()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "7");
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(fx.WaitUntil([&] { return vars->ValueOf("A") == "7"; }));

    fx.RunEntry("mnuRunContinue");
    ASSERT_TRUE(fx.WaitUntil([&] { return fx.Debugger().Vtp(2).State == 0; }));
    EXPECT_EQ(fx.Sim.Ask("?GN10001"), "70");
}

} // namespace
