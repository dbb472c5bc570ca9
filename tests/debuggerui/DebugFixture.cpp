/*
 * Sets up and tears down one debugger test environment around a SimSession. The constructor points
 * the program folder and shell state at the simulator's scratch folder and resets the project
 * session. It answers every prompt automatically and wires the simulated devices into the
 * project's device set. It hooks each new source window to the DebugController singleton before
 * the main window's timer starts. The destructor stops that timer first, so no debugger tick runs
 * during teardown. Because the controller, session, prompt responder and main window are
 * process-wide, these resets are what keep one test from seeing another's state.
 */
#include "DebugFixture.h"

#include "DebugController.h"
#include "EditorWindows.h"
#include "ProgramFolder.h"
#include "ProjectCommands.h"
#include "ProjectPrompts.h"
#include "ProjectSession.h"
#include "ShellState.h"
#include "ShellWindow.h"
#include "SourceEditor.h"
#include "frmSource.h"

#include <QAction>
#include <QMdiArea>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

DebugFixture::DebugFixture(bool Connect, const QStringList &SimArgs)
    : Sim(Connect ? "sim:1:$STATE" : "/dev/mvat-no-such-port1", SimArgs)
{
    OverrideProgramFolder(Sim.Folder());
    ResetShellState(Sim.Folder());
    ResetProjectSession();
    // Yes/No prompts get Yes and all others Ok, so no dialog waits for input.
    SetPromptResponder([](const Prompt &P, std::string &) {
        return P.Kind == PromptKind::YesNo ? PromptAnswer::Yes : PromptAnswer::Ok;
    });
    ProjectDevices &devices = BuildDevices();
    // Clearing first drops any device pointers a previous fixture left.
    devices = {};
    devices.Comm = &Sim.Comm;
    devices.Main = &Sim.Main;
    devices.Record = &Sim.Record;
    SetMainWindow(Sim.Mdi.get());
    InstallEditorWindows();
    EditorHooks().SourceWindowCreated = [](frmSource *s) { DebugController::Instance().AttachSource(s); };
    DebugController::Instance().Reset();
    DebugController::Instance().InstallMenu(*Sim.Mdi);
    // The debugger callback is in place before the timer starts, so every tick runs it.
    Sim.Mdi->DebuggerTimer = [] { DebuggerTick(); };
    if (Connect)
        Connected = Sim.Connect();
    Sim.Mdi->StartTimer();
}

DebugFixture::~DebugFixture()
{
    Sim.Mdi->StopTimer();
    if (frmSource *s = SourceWindow())
        s->SetFileChanged(false);
    DebugController::Instance().Reset();
    SetPromptResponder({});
    SetMainWindow(nullptr);
}

void DebugFixture::OpenProject(const std::string &MainSource)
{
    const std::string dir = ProjectFolder();
    fs::create_directories(dir);
    std::ofstream(dir + "/main.src", std::ios::binary) << MainSource;
    std::ofstream(ProjectFile(), std::ios::binary)
        << "[GENERAL]\r\nName=p\r\nPath=" << dir
        << "\r\nTitle=Test\r\nProgramNumber= 500\r\n\r\n[SOURCE]\r\nNumber= 1\r\nSource1=main.src\r\n\r\n"
           "[SYMBOL]\r\nNumber= 0\r\n\r\n[LIBRARY]\r\nNumber= 0\r\n\r\n"
           "[OPTIONS]\r\nTarget=MV-31\r\nVersion=4.00\r\nDebug=0\r\nStartVTP=2\r\nStartProcess=Start\r\n"
           "SystemAccess=-1\r\nStopOnFirst=0\r\nMaxErrorCount=20\r\nResetBeforeRun=0\r\nRunWithLauncher="
           "0\r\n";
    ::OpenProject(ProjectFile());
}

std::string DebugFixture::Read(const std::string &Path) const
{
    std::ifstream in(Path, std::ios::binary);
    // A missing file yields an empty string.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

frmSource *DebugFixture::Source()
{
    if (!SourceWindow())
        OpenSourceWindow();
    return SourceWindow();
}

SourceEditor *DebugFixture::Editor()
{
    return Source()->Editor();
}

DebugController &DebugFixture::Debugger()
{
    return DebugController::Instance();
}

void DebugFixture::RunEntry(const char *Name)
{
    QAction *a = Sim.Mdi->findChild<QAction *>(Name);
    ASSERT_NE(a, nullptr) << Name;
    ASSERT_TRUE(WaitUntil([a] { return a->isEnabled(); })) << Name; // enabled at the next tick
    a->trigger();
}

bool DebugFixture::WaitUntil(const std::function<bool()> &Done)
{
    return WaitFor(Done, 20000);
}
