// The build, load, run and flash commands against the simulated MV-31 over a
// pseudo-terminal.
#include "BuildCommands.h"
#include "DeviceConnection.h"
#include "DeviceUi.h"
#include "FakeShellWindow.h"
#include "InputSocketTarget.h"
#include "ProgramActions.h"
#include "ProgramFolder.h"
#include "ProjectCommands.h"
#include "ProjectSession.h"
#include "ShellState.h"
#include "TempFolder.h"
#include "TestApp.h"
#include "WatchState.h"
#include "clsFFS.h"
#include "clsHAL.h"
#include "clsMain.h"
#include "frmComm.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

struct QuietUi : DeviceUi {
    std::vector<std::string> Boxes;
    void ShowMessage(BoxKind, const std::string &Title, const std::string &Text) override
    {
        Boxes.push_back(Title + ": " + Text);
    }
    void EnableForConnection(bool) override {}
    void StatusUpdate(int, const std::string &) override {}
    void SetCommActivity(int) override {}
};

// Sends queries and waits for their answers.
struct Query : InputSocketTarget {
    std::string Answer, Error;
    bool Arrived = false;
    void InputSocket(const std::string &ResponseStr, int32_t, const std::string &ErrorStr) override
    {
        // Stores the reply and its error, then raises Arrived, which ends the wait loop in Ask.
        Answer = ResponseStr;
        Error = ErrorStr;
        Arrived = true;
    }
    std::string Ask(frmComm &Comm, const std::string &Text)
    {
        // Clears Arrived and sends Text with this object as the reply target. It then pumps Qt
        // events in 5 ms slices until the reply arrives or 5000 ms pass. An error reply comes back
        // as "error: " plus its text, so a failed query never equals an expected value such as
        // "1".
        Arrived = false;
        Comm.SendPacket(Text, true, this, 77);
        QElapsedTimer clock;
        clock.start();
        while (!Arrived && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return Error.empty() ? Answer : "error: " + Error;
    }
};

// A program folder with targets, libraries, the sample projects and mvsim as
// port 1, and the four device objects connected to it as start-up does.
class DeviceCommandTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Copies the installed targets, libraries and projects into the scratch folder and links
        // the simulator there. It then writes MvAt.ini with port 1 on the simulator, keeping its
        // state in the scratch folder, and ports 2 to 4 on device paths that do not exist.
        EnsureApp();
        const std::string data = std::string(MV_SOURCE_DIR) + "/data/";
        for (const char *folder : {"targets", "lib", "projects"})
            fs::copy(data + folder, prog.File(folder), fs::copy_options::recursive);
        fs::create_symlink(std::string(MV_BIN_DIR) + "/mvsim", prog.File("mvsim"));
        prog.Write("MvAt.ini", "[PORTS]\r\nPort1=sim:1:" + prog.File("state") +
                                   "\r\nPort2=/dev/mvat-no-such-port2\r\nPort3=/dev/mvat-no-such-port3\r\n"
                                   "Port4=/dev/mvat-no-such-port4\r\n");
        // The program folder, shell, watch and project session are process-wide, so each is reset
        // here to keep one test's state out of the next.
        OverrideProgramFolder(prog.Path());
        ResetShellState(prog.Path());
        Watch() = WatchState{};
        ResetProjectSession();

        comm.SetProgramFolder(QString::fromStdString(prog.Path()));
        // Filled before the Init_ calls below, so they run against port 1 with the version-4 MV-31
        // target files.
        record.Port = 1;
        record.NomSpeed = 4;
        record.TargetIndex = 1; // the simulated MV-31 runs version 4.00
        record.CommFile = prog.File("targets/mv31v4_comm.dat");
        record.HalFile = prog.File("targets/mv31v4_hal.dat");
        record.FfsFile = prog.File("targets/mv31v4_ffs.dat");
        record.VtpFile = prog.File("targets/mv31v4_vtp.dat");
        main.SetUi(&ui);
        // Lets main mark ffs as needing a re-cache.
        main.SetReCacheHook([this] { ffs.SetReCache(true); });
        main.Init_DeviceCommunications();
        main.Init_GetDeviceInfo(0);
        // The build commands reach the device through this global, which holds addresses of
        // fixture members; TearDown clears it before those members are destroyed.
        BuildDevices() = ProjectDevices{&comm, &main, &ffs, &record, 0};

        ProjectDefaults();
        // Compiler status lines land in statusList, so statusList.at(0) is the first line of the
        // latest compile.
        ProjectHooks().AddCompilerStatus = [this](const std::string &Line) { statusList.push_back(Line); };
        ProjectHooks().ClearCompilerStatus = [this] { statusList.clear(); };
        OpenProject(prog.File("projects/standard/counter/counter.prj"));
    }
    void TearDown() override
    {
        // Clearing the globals keeps them from holding pointers, or lambdas capturing this, after
        // the fixture is gone.
        BuildDevices() = ProjectDevices{};
        ProjectHooks() = ProjectWindowHooks{};
        OverrideProgramFolder("");
    }

    // Run state of a VTP: 0 stopped, 1 running.
    std::string RunState(int Vtp) { return query.Ask(comm, "?VN" + std::to_string(Vtp) + "03"); }

    TempFolder prog;
    FakeShellWindow shell;
    frmComm comm;
    clsHAL hal;
    DeviceConnection record;
    QuietUi ui;
    // Declared after comm, hal and record because it is built from them, and members are
    // constructed in declaration order.
    clsMain main{comm, hal, record};
    clsFFS ffs;
    Query query;
    std::vector<std::string> statusList;
};

// A program for another model, or a newer version, is not loaded; the first
// panel says so instead of an earlier "Done".
TEST_F(DeviceCommandTest, ARefusedLoadNamesTheModelsAndLeavesNoDone)
{
    // Without a connection every device check below would fail, so the test stops here and shows
    // the connection error.
    ASSERT_TRUE(comm.ConnectStatus()) << record.ErrorText;
    Compile(0);
    ASSERT_EQ(statusList.at(0), "Compiling...No Errors.");
    struct Case {
        const char *Target, *Version, *Title;
    } cases[] = {{"MV-4410", "1.00", "Incompatible Device"},
                 {"MV-6620", "9.00", "Incompatible Device"},
                 {"MV-31", "9.00", "Incompatible Versions"}};
    // Each case changes only the project's target and version. It also clears the prompt list and
    // the first panel, so the assertions see only this load's output.
    for (const Case &c : cases) {
        Project().Target = c.Target;
        Project().Version = c.Version;
        shell.Prompts.clear();
        shell.Panel1.clear();
        ProgramCommand(static_cast<int>(ProgramAction::LoadAndRun));
        ASSERT_EQ(shell.Prompts.size(), 1u) << c.Target;
        EXPECT_EQ(shell.Prompts[0].Title, c.Title);
        // Only the device-mismatch message names both models; the version mismatch is checked by
        // its title alone.
        if (std::string(c.Title) == "Incompatible Device") {
            EXPECT_NE(shell.Prompts[0].Text.find(
                          std::string("device is an MV-31, but this project is for the ") + c.Target),
                      std::string::npos)
                << shell.Prompts[0].Text;
        }
        EXPECT_EQ(shell.Panel1, std::string("Not loaded: ") + c.Title);
        EXPECT_FALSE(Shell().ProgramLoaded);
        // The refused program must not have started on VTP 2.
        EXPECT_EQ(RunState(2), "0");
    }
}

TEST_F(DeviceCommandTest, CompileLoadAndRunStartsTheProgramOnItsVtp)
{
    ASSERT_TRUE(comm.ConnectStatus()) << record.ErrorText;
    // The checks that follow show that this compile also loads the program and leaves VTP 2
    // running.
    Compile(2);
    EXPECT_TRUE(Shell().ProgramLoaded);
    EXPECT_EQ(statusList.at(0), "Compiling...No Errors.");
    EXPECT_EQ(shell.Panel2, "Ready");
    // The streamed front() is evaluated only when the check fails, that is, only when Boxes is not
    // empty.
    EXPECT_TRUE(ui.Boxes.empty()) << ui.Boxes.front();
    EXPECT_EQ(RunState(2), "1");
    EXPECT_EQ(query.Ask(comm, "?VN200"), "-1"); // running from RAM

    ProgramCommand(2); // stop the project's VTP
    EXPECT_EQ(RunState(2), "0");
    ProgramCommand(1); // run from memory again
    EXPECT_EQ(RunState(2), "1");
}

TEST_F(DeviceCommandTest, WriteToFlashAsksBeforeOverwriting)
{
    ASSERT_TRUE(comm.ConnectStatus()) << record.ErrorText;
    Compile(0);
    // The first write finds nothing to overwrite, so no prompt may appear; front() is read only on
    // failure.
    WriteProgramToFlash();
    EXPECT_EQ(shell.PromptTitles(), std::vector<std::string>{}) << shell.Prompts.front().Text;
    EXPECT_EQ(shell.Panel1, "Done.");
    EXPECT_EQ(shell.Panel2, "Ready");
    int32_t entries = 0;
    // Forces ReadDirectory to fetch the directory from the device again.
    ffs.SetReCache(true);
    ASSERT_TRUE(ffs.ReadDirectory(entries)) << ffs.ErrorStr();
    bool found = false;
    // Looks for an entry with a nonzero FileStatus and the expected FileID.
    for (const DirEntry &e : ffs.Directory())
        found = found || (e.FileStatus && e.FileID == 196608 + 511);
    EXPECT_TRUE(found);

    // The second write meets the stored program and asks first; the scripted No declines, and the
    // first panel still reads "Done.".
    shell.PromptAnswers = {PromptAnswer::No};
    WriteProgramToFlash();
    ASSERT_EQ(shell.Prompts.size(), 1u);
    EXPECT_EQ(shell.Prompts[0].Title, "Write Program to Flash");
    EXPECT_EQ(shell.Prompts[0].Text, "You are about to overwrite an existing program.  Do you wish to continue?");
    EXPECT_EQ(shell.Panel1, "Done.");

    // The write restarts the start-up program on VTP 1, whose launcher stops
    // every other VTP; let it end before starting the stored program.
    QElapsedTimer clock;
    clock.start();
    // Polls about every 20 ms, for at most 5 s, until VTP 1 reports stopped.
    while (RunState(1) != "0" && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(RunState(1), "0");

    // The stored program runs by its number on the project's VTP.
    shell.InputReplies = {"511"};
    // The "Run Program File" input prompt takes its number from InputReplies; an empty list would
    // cancel it.
    ProgramCommand(4);
    EXPECT_EQ(shell.Prompts.back().Title, "Run Program File");
    EXPECT_EQ(RunState(2), "1");
    EXPECT_EQ(query.Ask(comm, "?VN200"), "511");
}

TEST_F(DeviceCommandTest, WriteToFlashBeforeAnyCompile)
{
    ASSERT_TRUE(comm.ConnectStatus()) << record.ErrorText;
    // A freshly opened project has no program file yet.
    ASSERT_FALSE(fs::exists(ApfFilePath(Project())));
    WriteProgramToFlash();
    ASSERT_EQ(shell.Prompts.size(), 1u);
    EXPECT_EQ(shell.Prompts[0].Title, "Write Program to Flash");
    EXPECT_EQ(shell.Prompts[0].Text, "Program has not been successfully compiled yet.");
    // The system programs are restarted all the same.
    EXPECT_EQ(shell.Panel1, "Done.");
    EXPECT_EQ(shell.Panel2, "Ready");
    EXPECT_EQ(query.Ask(comm, "?VN200"), "2"); // the reset program was started on VTP 2
}

TEST_F(DeviceCommandTest, LoadAndRunWithoutAProgramFile)
{
    // No compile has run and no connection is checked, so the command finds no program file.
    ProgramCommand(5);
    ASSERT_EQ(shell.Prompts.size(), 1u);
    EXPECT_EQ(shell.Prompts[0].Title, "No Program File");
    EXPECT_FALSE(Shell().ProgramLoaded);
    EXPECT_EQ(shell.Panel2, "Ready");
}

} // namespace
