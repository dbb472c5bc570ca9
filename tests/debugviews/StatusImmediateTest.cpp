// The processor status and immediate windows against mvsim running a compiled program.
#include "ChildPlacement.h"
#include "DebugViews.h"
#include "SimSession.h"
#include "frmImmed.h"
#include "frmVTPstatus.h"

#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Counts while it runs; divides by zero once MEASURE.SOURCE is 1.
const char *const Program = R"(PROCESS Start
  LOCAL NUMERIC N
  LOCAL NUMERIC D
  LOOP
    D = 1 - MEASURE.SOURCE
    N = N + 1 / D
    CALL WAIT(20)
  END LOOP
END PROCESS
)";

class DebugWindows : public testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(s.Connect()) << s.Record.ErrorText;
        std::string error;
        ASSERT_TRUE(s.LoadProgram(Program, error)) << error;
    }
    SimSession s;
};

TEST_F(DebugWindows, StatusTabsShowRunningStoppedHaltedAndAFault)
{
    s.Main.Program_Control(1, 2, 0);
    s.Main.Program_Control(1, 3, 0);
    frmVTPstatus *w = ShowProcessorStatus(*s.Mdi, &s.Comm);
    EXPECT_TRUE(s.Mdi->UpdateProcessorStatus);
    s.Mdi->StartTimer();
    EXPECT_TRUE(WaitFor([&] { return w->TabCaption(2) == "#2:  Running    "; })) << w->TabCaption(2).toStdString();
    EXPECT_EQ(w->TabCaption(3), "#3:  Running    ");
    EXPECT_EQ(w->TabCaption(4), "#4:  Stopped    ");

    ASSERT_EQ(s.Ask("PH2"), "OK");
    EXPECT_TRUE(WaitFor([&] { return w->TabCaption(2) == "#2:  Halt           "; }));
    // The fault: VTP 3 divides by zero.
    std::string index;
    for (int i = 1; !s.HAL.GetHOPname(i).empty(); ++i)
        if (s.HAL.GetHOPname(i) == "MEASURE.SOURCE")
            index = std::to_string(i);
    ASSERT_FALSE(index.empty());
    ASSERT_EQ(s.Ask(">HN" + index + "=1"), "OK");
    EXPECT_TRUE(WaitFor([&] { return w->TabCaption(3) == "#3:  Error 5"; })) << w->TabCaption(3).toStdString();

    // Details of VTP 3: running from RAM, stopped where it faulted.
    w->SelectVtp(3);
    EXPECT_EQ(w->DetailText("labSource"), "(none)");
    w->DetailsClicked();
    EXPECT_TRUE(w->DetailsShown());
    EXPECT_EQ(w->findChild<QPushButton *>("cmdDetails")->text(), "<<   Hide");
    EXPECT_TRUE(WaitFor([&] { return w->DetailText("labSource") == "RAM"; }));
    EXPECT_NE(w->DetailText("labPC"), "0");
    w->DetailsClicked();
    EXPECT_EQ(w->findChild<QPushButton *>("cmdDetails")->text(), "Details  >>");

    // Closing stops the polling.
    CloseChild(w);
    EXPECT_FALSE(s.Mdi->UpdateProcessorStatus);
}

TEST_F(DebugWindows, StatusWindowWithoutALinkClosesAtTheFirstTick)
{
    ShowProcessorStatus(*s.Mdi, nullptr);
    s.Mdi->TimerTick();
    EXPECT_TRUE(WaitFor([] { return frmVTPstatus::Loaded() == nullptr; }));
    EXPECT_FALSE(s.Mdi->UpdateProcessorStatus);
}

TEST_F(DebugWindows, OneStatusRequestOfEachKindWaitsAtATime)
{
    frmVTPstatus *w = ShowProcessorStatus(*s.Mdi, &s.Comm);
    w->DetailsClicked();
    ASSERT_TRUE(s.Mdi->UpdateProcessorStatus);
    ASSERT_FALSE(s.Mdi->TimerRunning());
    ASSERT_TRUE(WaitFor([&] { return s.Comm.PendingCount() == 0; })); // what loading the program sent
    // Ticks faster than the answers come (no events in between): the run
    // states and the details are asked for once each.
    for (int tick = 0; tick < 3; ++tick) {
        s.Mdi->TimerTick();
        EXPECT_EQ(s.Comm.PendingCount(), 2) << tick;
    }
    // The link drops them with a reset: asked for again at the next tick.
    const uint32_t generation = s.Comm.QueueGeneration();
    s.Comm.SetCommSpeed(s.Comm.CommSpeed());
    ASSERT_NE(s.Comm.QueueGeneration(), generation);
    ASSERT_EQ(s.Comm.PendingCount(), 0);
    s.Mdi->TimerTick();
    EXPECT_EQ(s.Comm.PendingCount(), 2);
    s.Mdi->TimerTick();
    EXPECT_EQ(s.Comm.PendingCount(), 2);
    // Answered: asked for again.
    ASSERT_TRUE(WaitFor([&] { return s.Comm.PendingCount() == 0; }));
    EXPECT_FALSE(w->TabCaption(1).endsWith(":  "));
    s.Mdi->TimerTick();
    EXPECT_EQ(s.Comm.PendingCount(), 2);
}

TEST_F(DebugWindows, ImmediateKeepsItsHistoryAndWrapsALongAnswer)
{
    s.Main.Program_Control(1, 2, 0);
    frmImmed *w = ShowImmediate(*s.Mdi, &s.Comm);
    auto send = [&](const char *command) {
        w->findChild<QLineEdit *>("txtCommand")->setText(command);
        w->SendClicked();
        EXPECT_EQ(w->findChild<QLineEdit *>("txtCommand")->text(), "");
    };
    send("?VN203");
    EXPECT_TRUE(WaitFor([&] { return w->History().At(7).Response == "1"; }));
    send("?T");
    EXPECT_TRUE(WaitFor([&] { return w->History().At(7).Response == "MVOK"; }));
    EXPECT_EQ(w->History().At(6).Command, "?VN203");
    send("?XX");
    EXPECT_TRUE(WaitFor([&] { return w->History().At(7).Response == "Err=Unknown query"; }));

    // A long answer goes on over lines with no command.
    std::string many;
    for (int i = 0; i < 28; ++i)
        many += (many.empty() ? "" : ":") + std::string("?VN200");
    send(many.c_str());
    EXPECT_TRUE(WaitFor([&] { return w->History().At(7).Command.empty() && !w->History().At(7).Response.empty(); }));
    std::string joined;
    int first = 7;
    while (first > 0 && w->History().At(first).Command.empty())
        --first;
    EXPECT_EQ(w->History().At(first).Command, many);
    EXPECT_LT(first, 7);
    for (int i = first; i < 8; ++i) {
        joined += w->History().At(i).Response;
        EXPECT_TRUE(w->Fits(w->History().At(i).Response)) << i;
    }
    std::string expected;
    for (int i = 0; i < 28; ++i)
        expected += (expected.empty() ? "" : ":") + std::string("-1");
    EXPECT_EQ(joined, expected);

    // The session log holds every command with its answer.
    const QString path = QString::fromStdString(s.Folder()) + "/session.txt";
    w->SaveLogClicked(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString log = QString::fromLatin1(file.readAll());
    EXPECT_TRUE(log.contains("?VN203  ->  1\r\n"));
    EXPECT_TRUE(log.contains("?XX  ->  Err=Unknown query\r\n"));
}

} // namespace
