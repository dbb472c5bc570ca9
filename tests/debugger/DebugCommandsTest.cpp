// mvat debug, where, continue, step, step-into, step-out and vars against one
// mvsim that stays on between the commands.
#include "CliTestSupport.h"
#include "DebugProject.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using cli_test::Outcome;
using cli_test::SimInstrument;

namespace
{

// Runs mvat commands against the one mvsim held by sim_. SetUp writes the demo project into a
// temporary folder, and Mvat appends its path as the last argument. TwoVtps overrides Worker to
// get the variant that launches WORKER.
class DebugCommands : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // If mvsim is not ready, the fatal assertion ends SetUp and the test body is skipped.
        ASSERT_TRUE(sim_.Ready());
        prj_ = WriteDebugProject(dir_.path(), Worker());
    }
    virtual bool Worker() const { return false; }
    Outcome Mvat(QStringList Args)
    {
        Args.append(prj_);
        return sim_.Mvat(Args);
    }
    // The command's output lines; fails the test on another status.
    QStringList Lines(const QStringList &Args, int Status = 0)
    {
        const Outcome o = Mvat(Args);
        EXPECT_EQ(o.status, Status) << Args.join(' ').toStdString() << ": " << o.err.toStdString();
        return cli_test::Lines(o.out);
    }
    SimInstrument sim_;
    QTemporaryDir dir_;
    QString prj_;
};

TEST_F(DebugCommands, ForLoopBreakpointOnEachPassWithTheLoopVariable)
{
    QStringList out = Lines({"debug", "--break", "main.src:9"});
    ASSERT_FALSE(out.isEmpty());
    EXPECT_EQ(out[0], "VTP 1 stopped at main.src:9");
    EXPECT_TRUE(out.contains("I=1"));
    EXPECT_TRUE(out.contains("TOTAL=0"));
    const char *totals[] = {"1", "3", "6", "10"};
    for (int pass = 2; pass <= 5; ++pass) {
        EXPECT_EQ(Lines({"continue"}), QStringList{"VTP 1 stopped at main.src:9"}) << "pass " << pass;
        const QStringList vars = Lines({"vars"});
        EXPECT_TRUE(vars.contains(QString("I=%1").arg(pass))) << vars.join(' ').toStdString();
        EXPECT_TRUE(vars.contains(QString("TOTAL=") + totals[pass - 2])) << vars.join(' ').toStdString();
    }
    // The last pass: the program runs to its end.
    EXPECT_EQ(Lines({"continue"}, 1), QStringList{"VTP 1 Stopped"});
    // RESULT reads 250: the loop gives 15, ADDUP adds 10 and the GOSUB adds 100, making 125, which
    // TWICE doubles.
    EXPECT_EQ(sim_.Mvat({"query", "?GN10001"}).out.trimmed(), "250");
}

TEST_F(DebugCommands, BreakpointInALibrarySubMovedFromAComment)
{
    const Outcome o = Mvat({"debug", "--break", "mylib.src:1"});
    ASSERT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains("breakpoint mylib.src:1 moved to line 3")) << o.err.toStdString();
    const QStringList out = cli_test::Lines(o.out);
    EXPECT_EQ(out.value(0), "VTP 1 stopped at mylib.src:3");
    // N is the CALL's argument, and TOTAL is the loop's sum of 15 before ADDUP adds to it.
    EXPECT_EQ(out.mid(1), (QStringList{"N=10", "TOTAL=15"}));
    EXPECT_EQ(Lines({"where"}),
              (QStringList{"VTP 1 Halted mylib.src:3", "VTP 2 Stopped", "VTP 3 Stopped", "VTP 4 Stopped"}));
}

TEST_F(DebugCommands, StepOverCallAndGosubIntoAndOutOfAFunction)
{
    ASSERT_EQ(Lines({"debug", "--break", "main.src:11"}).value(0), "VTP 1 stopped at main.src:11");
    struct Row {
        const char *command, *where;
    } rows[] = {
        {"step", "main.src:12"},      // over the CALL of the library SUB
        {"step", "main.src:13"},      // over the GOSUB and its body
        {"step-into", "main.src:23"}, // into the FUNCTION
        {"step-out", "main.src:14"},  // back after the call
        {"step", "main.src:15"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(Lines({r.command}), QStringList{QString("VTP 1 stopped at ") + r.where}) << r.command;
}

TEST_F(DebugCommands, ChangingAVariableChangesTheResult)
{
    ASSERT_EQ(Lines({"debug", "--break", "main.src:14"}).value(0), "VTP 1 stopped at main.src:14");
    EXPECT_TRUE(Lines({"vars"}).contains("R=250"));
    EXPECT_TRUE(Lines({"vars", "--set", "R=7"}).contains("R=7"));
    EXPECT_EQ(Lines({"continue"}, 1), QStringList{"VTP 1 Stopped"});
    EXPECT_EQ(sim_.Mvat({"query", "?GN10001"}).out.trimmed(), "7");
    // A parameter cannot be changed.
    ASSERT_EQ(Lines({"debug", "--break", "main.src:23"}).value(0), "VTP 1 stopped at main.src:23");
    EXPECT_TRUE(Lines({"vars"}).contains("X=125"));
    const Outcome o = Mvat({"vars", "--set", "X=1"});
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(o.err.contains("X cannot be changed")) << o.err.toStdString();
}

// The same fixture, over the project in which MAIN launches WORKER on VTP 2.
class TwoVtps : public DebugCommands
{
    bool Worker() const override { return true; }
};

TEST_F(TwoVtps, HaltedAtDifferentLinesAtOnce)
{
    // MAIN (VTP 1) launches WORKER on VTP 2 before its loop; both halt.
    ASSERT_EQ(Lines({"debug", "--break", "main.src:9", "--break", "main.src:28", "--vtp", "1"}).value(0),
              "VTP 1 stopped at main.src:9");
    // VTP 2 halts on its own: where waits for it.
    ASSERT_EQ(Lines({"where", "--vtp", "2", "--timeout", "10"}), QStringList{"VTP 2 Halted main.src:28"});
    EXPECT_EQ(Lines({"where"}).mid(0, 2),
              (QStringList{"VTP 1 Halted main.src:9", "VTP 2 Halted main.src:28"}));
    EXPECT_TRUE(Lines({"vars", "--vtp", "2"}).contains("W=0"));
    EXPECT_EQ(Lines({"continue", "--vtp", "2"}), QStringList{"VTP 2 stopped at main.src:28"});
    EXPECT_TRUE(Lines({"vars", "--vtp", "2"}).contains("W=1"));
    EXPECT_TRUE(Lines({"vars", "--vtp", "1"}).contains("I=1"));
    EXPECT_EQ(Lines({"where", "--vtp", "1"}), QStringList{"VTP 1 Halted main.src:9"});
}

// With --json the halt comes back as one object holding the VTP, the place, the reason and each
// breakpoint's placed line.
TEST_F(DebugCommands, JsonAndTimeout)
{
    const Outcome o = sim_.Mvat({"--json", "debug", "--break", "main.src:17", prj_});
    ASSERT_EQ(o.status, 0) << o.err.toStdString();
    const QJsonObject j = cli_test::Json(o.out).object();
    EXPECT_EQ(j["vtp"].toInt(), 1);
    EXPECT_EQ(j["file"].toString(), "main.src");
    EXPECT_EQ(j["line"].toInt(), 17);
    EXPECT_EQ(j["reason"].toString(), "breakpoint");
    EXPECT_EQ(j["breakpoints"].toArray()[0].toObject()["placed"].toInt(), 17);
    // A breakpoint the program never reaches: status 1 once the time is up.
    const Outcome none = Mvat({"debug", "--break", "main.src:28", "--timeout", "1"});
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(none.err.contains("no VTP halted within 1 s")) << none.err.toStdString();
    // where waits for a halt only when asked, and says when none came.
    const Outcome running = Mvat({"where", "--vtp", "1", "--timeout", "1"});
    EXPECT_EQ(running.status, 1);
    EXPECT_TRUE(running.err.contains("no VTP halted within 1 s")) << running.err.toStdString();
    // Without --timeout, where reports at once and succeeds even though nothing has halted.
    EXPECT_EQ(Mvat({"where", "--vtp", "1"}).status, 0);
}

} // namespace
