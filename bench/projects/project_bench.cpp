// Times Compile (mode 0) and Compile & Load & Run (mode 2) of generated
// projects of N lines against the simulated MV-31:
//   project_bench [LINES...]        (default 10000)
// Each project has one process; one line in twenty is a statement, the others are
// comments, so the object code stays within what the instrument's RAM takes.
#include "BuildCommands.h"
#include "DeviceConnection.h"
#include "DeviceUi.h"
#include "FakeShellWindow.h"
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

#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Prints message boxes to stderr and ignores status, connection and activity updates, so a build
// runs without a window.
struct NoUi : DeviceUi {
    void ShowMessage(BoxKind, const std::string &Title, const std::string &Text) override
    {
        std::fprintf(stderr, "%s: %s\n", Title.c_str(), Text.c_str());
    }
    void EnableForConnection(bool) override {}
    void StatusUpdate(int, const std::string &) override {}
    void SetCommActivity(int) override {}
};

// Produces exactly Lines lines when Lines is at least 3: two header lines, Lines − 3 body lines
// and END PROCESS. With 10000 lines, n runs from 2 to 9998, and the multiples of 20 give 499
// statements. Smaller counts still give 3 lines.
std::string GeneratedSource(int Lines)
{
    std::string text = "PROCESS START\r\n    LOCAL NUMERIC X\r\n";
    for (int n = 2; n < Lines - 1; ++n)
        text += n % 20 == 0 ? "    X = X + 1\r\n" : "    ' comment line of the generated project\r\n";
    return text + "END PROCESS\r\n";
}

} // namespace

int main(int argc, char **argv)
{
    EnsureApp();
    TempFolder prog;
    // Builds a program folder in a temporary folder: the targets and library copied from the
    // sources, mvsim linked in, and MvAt.ini mapping port 1 to the simulator with its state file
    // inside the folder.
    for (const char *folder : {"targets", "lib"})
        fs::copy(std::string(MV_SOURCE_DIR) + "/data/" + folder, prog.File(folder), fs::copy_options::recursive);
    fs::create_symlink(std::string(MV_BIN_DIR) + "/mvsim", prog.File("mvsim"));
    prog.Write("MvAt.ini", "[PORTS]\r\nPort1=sim:1:" + prog.File("state") + "\r\n");
    // The program folder is set and the shell and project state are reset before the connection is
    // made or any project is opened.
    OverrideProgramFolder(prog.Path());
    ResetShellState(prog.Path());
    ResetProjectSession();

    FakeShellWindow shell;
    frmComm comm;
    clsHAL hal;
    DeviceConnection record;
    NoUi ui;
    clsMain main(comm, hal, record);
    clsFFS ffs;
    comm.SetProgramFolder(QString::fromStdString(prog.Path()));
    record.Port = 1;
    record.NomSpeed = 4;
    record.TargetIndex = 1;
    // Points the four target files of the record at the MV-31 4.00 data in the copied targets
    // folder.
    for (auto [file, suffix] : {std::pair{&record.CommFile, "comm"}, {&record.HalFile, "hal"},
                                {&record.FfsFile, "ffs"}, {&record.VtpFile, "vtp"}})
        *file = prog.File(std::string("targets/mv31v4_") + suffix + ".dat");
    main.SetUi(&ui);
    main.Init_DeviceCommunications();
    main.Init_GetDeviceInfo(0);
    if (!comm.ConnectStatus()) {
        std::fprintf(stderr, "not connected: %s\n", record.ErrorText.c_str());
        return 1;
    }
    // Gives the build commands the same connection, FFS and record used above.
    BuildDevices() = ProjectDevices{&comm, &main, &ffs, &record, 0};
    std::vector<std::string> status;
    // Compiler status lines are gathered here but never printed.
    ProjectHooks().AddCompilerStatus = [&](const std::string &Line) { status.push_back(Line); };
    ProjectHooks().ClearCompilerStatus = [&] { status.clear(); };

    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes.push_back(10000);
    std::printf("%8s %12s %12s %10s\n", "lines", "compile ms", "c+l+r ms", "obc bytes");
    for (int lines : sizes) {
        const std::string name = "gen" + std::to_string(lines);
        prog.Write(name + "/main.src", GeneratedSource(lines));
        prog.Write(name + "/" + name + ".prj", "[SOURCE]\r\nNumber= 1\r\nSource1=main.src\r\n[OPTIONS]\r\n"
                                               "Target=MV-31\r\nVersion=4.00\r\nStartProcess=Start\r\n"
                                               "ResetBeforeRun=0\r\nRunWithLauncher=0\r\n");
        // Each size gets its own project folder named after its line count. Mode 0 and mode 2 are
        // timed separately, each with its own clock restart.
        OpenProject(prog.File(name + "/" + name + ".prj"));
        QElapsedTimer clock;
        clock.start();
        Compile(0);
        const qint64 compileMs = clock.elapsed();
        clock.restart();
        Compile(2);
        const qint64 runMs = clock.elapsed();
        // The object code size is read from the file the build wrote. "(not loaded)" marks runs
        // after which the shell does not show a loaded program.
        std::printf("%8d %12lld %12lld %10lld%s\n", lines, static_cast<long long>(compileMs),
                    static_cast<long long>(runMs), static_cast<long long>(fs::file_size(ObcFilePath(Project()))),
                    Shell().ProgramLoaded ? "" : "  (not loaded)");
    }
    return 0;
}
