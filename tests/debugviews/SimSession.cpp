/*
 * Builds the shared harness for the debug-view tests: one process-wide QApplication and a
 * SimSession that prepares a program folder, points the device record at the MV-31 target files in
 * it and shows an unattended main window. Connect must run before LoadProgram and Ask, since both
 * talk over the link that Connect sets up. LoadProgram compiles a one-file project and loads its
 * object into RAM, and Ask sends one packet and pumps events until its answer arrives. The
 * destructor stops the timer and closes the child windows before the main window and the port go.
 */
#include "SimSession.h"

#include "CompileProject.h"
#include "INIdata.h"
#include "InputSocketTarget.h"
#include "ShellState.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMdiArea>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

QApplication &TestApp()
{
    // QApplication keeps references to argc and argv, so they are static and outlive it; the
    // application itself is created once and never deleted.
    static int argc = 1;
    static char name[] = "debugviews_tests";
    static char *argv[] = {name, nullptr};
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}

SimSession::SimSession(const std::string &Port1, const QStringList &SimArgs)
    : folder_({QString::fromStdString(Port1)})
{
    TestApp();
    const std::string folder = Folder();
    Comm.SetProgramFolder(folder_.Path());
    Comm.SetSimArguments(SimArgs);
    Record.Port = 1;
    Record.NomSpeed = 4;
    Record.TargetIndex = 1; // the simulated MV-31 runs version 4.00
    Record.CommFile = folder + "/targets/mv31v4_comm.dat";
    Record.HalFile = folder + "/targets/mv31v4_hal.dat";
    Record.FfsFile = folder + "/targets/mv31v4_ffs.dat";
    Record.VtpFile = folder + "/targets/mv31v4_vtp.dat";
    // Clears shell state left by an earlier test in the same process.
    Shell() = ShellState{};
    Mdi = std::make_unique<frmMDI>();
    Mdi->Unattended = true;
    Mdi->resize(1000, 700);
    Mdi->show();
    Main.SetUi(Mdi.get());
}

SimSession::~SimSession()
{
    // The timer stops first so that no tick polls a window being closed; processEvents then lets
    // the queued close work run before the main window is destroyed, and the port closes last.
    Mdi->StopTimer();
    Mdi->MdiArea()->closeAllSubWindows();
    QCoreApplication::processEvents();
    Mdi.reset();
    Comm.ClosePort();
}

bool SimSession::Connect()
{
    // Same order as start-up: open the link, then read the device's identity; the toolbar is
    // enabled from the resulting connect status, which is also returned.
    Main.Init_DeviceCommunications();
    Main.Init_GetDeviceInfo(0);
    Comm.SetCommFlagObject(Mdi.get());
    Mdi->EnableForConnection(Comm.ConnectStatus());
    return Comm.ConnectStatus();
}

bool SimSession::LoadProgram(const std::string &Source, std::string &Error)
{
    const std::string dir = Folder() + "/prog";
    fs::create_directories(dir);
    std::ofstream(dir + "/main.src", std::ios::binary) << Source;
    std::ofstream(dir + "/t.prj", std::ios::binary)
        << "[GENERAL]\r\nName=t\r\nPath=" << dir
        << "\r\nTitle=Test\r\nProgramNumber= 500\r\n\r\n[SOURCE]\r\nNumber= 1\r\nSource1=main.src\r\n\r\n"
           "[SYMBOL]\r\nNumber= 0\r\n\r\n[LIBRARY]\r\nNumber= 0\r\n\r\n"
           "[OPTIONS]\r\nTarget=MV-31\r\nVersion=4.00\r\nDebug=0\r\nStartVTP=2\r\nStartProcess=Start\r\n"
           "SystemAccess=-1\r\nStopOnFirst=0\r\nMaxErrorCount=20\r\n";
    std::string summary;
    // A nonzero result from the compiler means failure; its messages are read from t.err into
    // Error. On success the object file t.obc is loaded.
    if (CompileProject(dir + "/t.prj", "C", summary, Folder() + "/targets/") != 0) {
        ReadWholeFile(dir + "/t.err", Error);
        return false;
    }
    return Main.Program_MemoryLoad(dir + "/t.obc");
}

namespace {
// Keeps the one answer of a single request; an error text replaces the response, prefixed with
// "error: ".
struct OneAnswer : InputSocketTarget {
    std::string Text;
    bool Arrived = false;
    void InputSocket(const std::string &ResponseStr, int32_t, const std::string &ErrorStr) override
    {
        Text = ErrorStr.empty() ? ResponseStr : "error: " + ErrorStr;
        Arrived = true;
    }
};
} // namespace

std::string SimSession::Ask(const std::string &Text)
{
    OneAnswer answer;
    Comm.SendPacket(Text, true, &answer, 9);
    // WaitFor gives up after its default 10 s, and then Ask returns "<no answer>".
    WaitFor([&] { return answer.Arrived; });
    return answer.Arrived ? answer.Text : "<no answer>";
}
