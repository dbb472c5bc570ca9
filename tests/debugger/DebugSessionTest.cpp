// The session as the windows use it: polling with Tick, halts reported once,
// pause, step and a changed variable, against mvsim over its pseudo-terminal.
#include "DebugSession.h"
#include "CliDevice.h"
#include "CliOptions.h"
#include "CliTestSupport.h"
#include "DebugProject.h"
#include "WaitMsEvents.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// One halt as reported through OnStopped.
struct Stop {
    VtpPlace place;
    HaltReason reason;
};

class Session : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // QCoreApplication keeps references to argc and argv, so they are static. The application
        // is created only once per process, on the first SetUp.
        static int argc = 1;
        static char name[] = "debugger_tests", *argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
        ASSERT_TRUE(sim_.Ready());
        prj_ = WriteDebugProject(dir_.path(), true).toStdString();
        device_ = std::make_unique<CliDevice>(MV_BIN_DIR);
        // The session works through the device's Comm and Main objects, so the device must outlive
        // it.
        session_ = std::make_unique<DebugSession>(device_->Comm, device_->Main);
        CliOptions o;
        o.Port = sim_.Port().toStdString();
        ASSERT_EQ(device_->Connect(o), 0);
        // Each reported halt is appended; the tests count these entries to know when halts
        // arrived.
        session_->OnStopped = [this](const VtpPlace &P, HaltReason R) { stops_.push_back({P, R}); };
    }
    void Start(const std::vector<Breakpoint> &Breaks)
    {
        // Each run builds the debug files with the given breakpoints, opens the session on them,
        // then loads and runs with default settings.
        const DebugBuildResult build = BuildForDebugging(prj_, Breaks, MV_BIN_DIR "/targets/");
        ASSERT_EQ(build.Errors, 0);
        std::string error;
        ASSERT_TRUE(session_->Open(build, error)) << error;
        RunSettings settings;
        ASSERT_TRUE(session_->LoadAndRun(settings, error)) << error;
    }
    // Ticks (as the 200 ms timer does, without its pause) until Count halts came.
    bool TickUntilStops(size_t Count)
    {
        // At most 5000 ticks with a 2 ms event wait between them. The result says whether Count
        // halts arrived.
        for (int ticks = 0; ticks < 5000 && stops_.size() < Count; ++ticks) {
            session_->Tick();
            WaitMsEvents(2);
        }
        return stops_.size() >= Count;
    }
    cli_test::SimInstrument sim_;
    QTemporaryDir dir_;
    std::string prj_;
    std::unique_ptr<CliDevice> device_; // after the application: it owns timers
    // It is declared after device_, so it is destroyed first, while the device's Comm and Main
    // still exist.
    std::unique_ptr<DebugSession> session_;
    std::vector<Stop> stops_;
};

TEST_F(Session, TickReportsEachHaltOnceWithItsPlace)
{
    Start({{"main.src", 9}, {"main.src", 28}});
    ASSERT_TRUE(TickUntilStops(2));
    for (int i = 0; i < 20; ++i) { // halted VTPs are not reported again
        session_->Tick();
        WaitMsEvents(2);
    }
    ASSERT_EQ(stops_.size(), 2u);
    for (const Stop &s : stops_) {
        EXPECT_EQ(s.reason, HaltReason::Breakpoint);
        EXPECT_EQ(s.place.File, "main.src");
        EXPECT_EQ(s.place.Line, s.place.Vtp == 1 ? 9 : 28) << "VTP " << s.place.Vtp;
    }
    EXPECT_TRUE(session_->Place(1).Halted());
    // VTP 3 runs no process, so it stays Stopped.
    EXPECT_EQ(session_->Place(3).State, VtpRunState::Stopped);
}

TEST_F(Session, PauseStepAndChangeAVariable)
{
    // No breakpoints are set. The first loop waits until VTP 2 runs, because a pause needs a
    // running VTP.
    Start({});
    std::string error;
    // VTP 1 ends on its own; VTP 2 loops until paused.
    for (int i = 0; i < 5000 && session_->Place(2).State != VtpRunState::Running; ++i) {
        session_->Tick();
        WaitMsEvents(2);
    }
    ASSERT_TRUE(session_->Pause(2, error)) << error;
    ASSERT_TRUE(TickUntilStops(1));
    EXPECT_EQ(stops_[0].reason, HaltReason::Pause);
    EXPECT_EQ(stops_[0].place.Vtp, 2);
    // A pause can land anywhere in the loop, between LOOP and END LOOP.
    EXPECT_GE(stops_[0].place.Line, 27);
    EXPECT_LE(stops_[0].place.Line, 29);
    ASSERT_TRUE(session_->Step(2, StepKind::Over, error)) << error;
    ASSERT_TRUE(TickUntilStops(2));
    EXPECT_EQ(stops_[1].reason, HaltReason::Step);
    EXPECT_EQ(stops_[1].place.Line, 28);
    // The name is given in lower case; the variable listing below shows it as W.
    ASSERT_TRUE(session_->WriteVariable(2, "w", "1000", error)) << error;
    ASSERT_TRUE(session_->Step(2, StepKind::Over, error)) << error;
    ASSERT_TRUE(TickUntilStops(3));
    const std::vector<VariableValue> vars = session_->Variables(2, error);
    ASSERT_FALSE(vars.empty()) << error;
    EXPECT_EQ(vars[0].Symbol.Name, "W");
    // The second step ran W = W + 1 once on the written value: 1000 + 1.
    EXPECT_EQ(vars[0].Value, "1001");
    EXPECT_FALSE(session_->Continue(1, error));
    // VTP 1 has already ended on its own, and the error names its state.
    EXPECT_EQ(error, "VTP 1 is not halted (Stopped)");
}

} // namespace
