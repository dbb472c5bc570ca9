/*
 * Runs the program from start-up to the event loop, and writes its settings back. Main takes the
 * single-instance lock and builds one AtelierSession on its own stack, published through Current
 * for Session(). It then reads the settings and places the main window from stored twips. It shows
 * the splash, loads the targets and connects the instrument. Finally it applies the command-line
 * switches, and either returns at once for "/END" or enters the event loop. SaveProgramSettings
 * turns the running session back into a ProgramSettings, keeping the values read at start-up
 * wherever the live values carry no information.
 */
#include "MainMod.h"

#include "CommandLine.h"
#include "CompileProject.h"
#include "ControlPanelChoice.h"
#include "DeviceParameters.h"
#include "ExplorerCommands.h"
#include "InitDeviceConnection.h"
#include "MdiWiring.h"
#include "ProgramFolder.h"
#include "RecentRows.h"
#include "ScreenTour.h"
#include "ShellState.h"
#include "SingleInstance.h"
#include "UnattendedBoxes.h"
#include "UnattendedReport.h"
#include "UserFolders.h"
#include "WatchSection.h"
#include "WatchState.h"
#include "WindowPlacement.h"
#include "frmExplorer.h"
#include "frmMDI.h"
#include "frmRecent.h"
#include "frmSplash.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>

#include <iostream>

namespace {

// Holds the pointer that Session() returns; Main sets it and its Clear guard resets it.
AtelierSession *&Current()
{
    static AtelierSession *session = nullptr;
    return session;
}

const char *const SingleInstanceText = "Only a single instance of this program may execute at any time.";
const char *const NoConnectionText = "Unable to execute Auto-Config file.  No connection established.";

// The offscreen and minimal platforms draw into memory, not onto a screen.
bool WithoutRealScreen()
{
    const QString platform = QGuiApplication::platformName();
    return platform == "offscreen" || platform == "minimal";
}

// All conversions between twips and pixels in this file use this value. At 96 dots per inch one
// pixel is 1440 / 96 = 15 twips.
double Dpi() { return QApplication::primaryScreen() ? QApplication::primaryScreen()->logicalDotsPerInch() : 96.0; }

void PlaceMainWindow(frmMDI &mdi, const ProgramSettings &s)
{
    // Falls back to 1024 by 768 when Qt reports no primary screen.
    const QRect screen = QApplication::primaryScreen() ? QApplication::primaryScreen()->geometry() : QRect(0, 0, 1024, 768);
    const double dpi = Dpi();
    // The window centres itself first; the stored placement then applies.
    mdi.move(screen.center() - mdi.rect().center());
    // The work area excludes task bars and is used only for the first start; the limit check uses
    // the full screen size instead.
    const QRect work = QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry() : screen;
    // At a first start with a 1920 by 1040 pixel work area at 96 dpi, FirstStartPlacement gets
    // 28800 by 15600 twips and returns three quarters of that, centred: about 1440 by 780 pixels.
    const Placement p =
        IsFirstStart(s.Left, s.Top, s.Width, s.Height)
            ? FirstStartPlacement(TwipsFromPixels(work.x(), dpi), TwipsFromPixels(work.y(), dpi),
                                  TwipsFromPixels(work.width(), dpi), TwipsFromPixels(work.height(), dpi))
            : LimitPlacement(s.Left, s.Top, s.Width, s.Height, s.State, TwipsFromPixels(screen.width(), dpi),
                             TwipsFromPixels(screen.height(), dpi));
    // Size and position are set before the window is shown, so the maximized case keeps this
    // normal geometry behind it.
    mdi.resize(PixelsFromTwips(p.Width, dpi), PixelsFromTwips(p.Height, dpi));
    mdi.move(PixelsFromTwips(p.Left, dpi), PixelsFromTwips(p.Top, dpi));
    if (p.Maximized)
        mdi.showMaximized();
    else
        mdi.showNormal();
}

// A message of start-up: a box, or standard error when running unattended.
void Tell(AtelierSession &s, const QString &title, const QString &text)
{
    // The texts go out as Latin-1 for the unattended report.
    if (s.Unattended)
        ReportUnattended(title.toLatin1().toStdString(), text.toLatin1().toStdString());
    else
        QMessageBox::information(s.Mdi, title, text);
}

// "/ACX": the script with its framing; false when it did not run to its end.
bool RunStartupScript(AtelierSession &s, const std::string &path)
{
    // Without a connection the explorer is never opened and the switch counts as failed.
    if (!s.Comm.ConnectStatus()) {
        Tell(s, "Auto-Config", NoConnectionText);
        return false;
    }
    // The explorer hosts the script and is closed again.
    frmExplorer *explorer = OpenExplorer(*s.Mdi, s, true);
    // NoFileDisplay was passed as true, so the directory is not read first. A null explorer counts
    // as not completed.
    const bool completed = explorer && explorer->gui_AutoConfig(path);
    // Runs whether or not the script completed.
    CloseExplorer();
    return completed;
}

} // namespace

AtelierSession *Session() { return Current(); }

void SaveProgramSettings()
{
    AtelierSession *s = Session();
    // Before the main window exists, or after Main has returned, nothing is written.
    if (!s || !s->Mdi)
        return;
    frmMDI &mdi = *s->Mdi;
    const double dpi = Dpi();
    // Starts from the settings read at start-up, so any field not set below is written back
    // unchanged.
    ProgramSettings out = s->Settings;
    // Without a real screen the placement says nothing about the user's: keep it as read.
    if (!WithoutRealScreen()) {
        const QRect normal = mdi.NormalPlacement();
        out.Left = TwipsFromPixels(normal.x(), dpi);
        out.Top = TwipsFromPixels(normal.y(), dpi);
        out.Width = TwipsFromPixels(normal.width(), dpi);
        out.Height = TwipsFromPixels(normal.height(), dpi);
        // 2 means maximized, 1 minimized and 0 normal. LimitPlacement opens maximized only for 2,
        // so a window closed while minimized opens normal next time.
        out.State = mdi.isMaximized() ? 2 : mdi.isMinimized() ? 1 : 0;
    }
    out.InHelp = Shell().InstantHelp;
    const int port = s->Comm.CommPort();
    // A link port outside 1 to 4, for example 0 or 7, gives way to the port in the connection
    // record.
    out.Port = (port >= 1 && port <= 4) ? port : s->Record.Port;
    // Without a connection the link's speed says nothing: keep the preference.
    out.NomSpeed = s->Comm.ConnectStatus() ? s->Comm.CommSpeed() : s->Record.NomSpeed;
    out.TargetID = s->Record.TargetIndex;
    out.Recent = Shell().RecentProjects;
    // Uses the link's port map when it has one, otherwise the map read at start-up.
    WriteProgramSettings(ProgramSettingsPath(), out, Watch(), s->Comm.PortMapSet().value_or(s->Ports));
}

int Main(QApplication &App, const QStringList &Arguments)
{
    // Measures the times printed when MVAT_TIMING is set.
    QElapsedTimer clock;
    clock.start();
    const std::string folder = ProgramFolder();
    // An installed program's first start fills the user's folders.
    if (const std::string error = SeedUserFolders(folder, FoldersFor(folder)); !error.empty())
        std::cerr << "The user's folders could not be prepared: " << error << std::endl;

    // 1. One running copy per program folder.
    SingleInstance instance(folder);
    // This runs before the switches are parsed, so "/END" is looked for in the raw arguments, in
    // any letter case. The environment variable gives the same quiet failure with exit status 1.
    if (!instance.Acquire()) {
        if (qEnvironmentVariableIsSet("MVAT_UNATTENDED") || Arguments.join(' ').toUpper().contains("/END"))
            std::cerr << SingleInstanceText << std::endl;
        else
            QMessageBox::critical(nullptr, "M.V. Atelier", SingleInstanceText);
        return 1;
    }

    AtelierSession session;
    // Clear is declared after session, so it is destroyed first: Session() is already nullptr
    // while the session's members are being destroyed, on every return path.
    Current() = &session;
    struct Clear {
        ~Clear() { Current() = nullptr; }
    } clear;

    // 2-4. Help file, switches, shell state.
    const std::string helpFile = InProgramFolder("MvAthelp.html");
    // The arguments are joined with spaces and parsed as one string.
    const StartupSwitches sw = ParseCommandLine(Arguments.join(' ').toLatin1().toStdString(), folder);
    session.Unattended = sw.End;
    ResetUnattendedReport();
    // Exists only in "/END" runs and lives until Main returns.
    std::unique_ptr<UnattendedBoxes> boxes;
    if (sw.End)
        boxes = std::make_unique<UnattendedBoxes>(App);
    ResetShellState(folder);
    SetProgramFolder(folder); // the compiler's default folders

    // 5. Settings, main window, splash.
    const std::string ini = ProgramSettingsPath();
    session.Settings = ReadProgramSettings(ini);
    session.Ports = ReadPortMap(ini);
    Shell().InstantHelp = session.Settings.InHelp;
    // The main window is declared after the session, so it is destroyed before the session it
    // points into.
    frmMDI mdi;
    session.Mdi = &mdi;
    SetMainWindow(&mdi);
    mdi.HelpFile = QString::fromStdString(helpFile);
    PlaceMainWindow(mdi, session.Settings);
    // The name is read through a lambda each time it is needed, so the splash can show a name
    // filled in by the later connection; the target list is still empty at this point.
    frmSplash splash(&session.Targets, [&session] { return session.Record.Name; }, &mdi);
    splash.OnCodeWord = [&mdi] { mdi.UnlockControlPanel(); };
    splash.show();
    splash.repaint();
    // Lets the splash paint before the blocking loads and the connection that follow.
    App.processEvents();

    // 6. Targets.
    session.Targets = ReadTargetList(FolderPath(TargetsFolder(folder), "targets.dat"));
    // The splash was built before the targets were read, so it is told to show the new list.
    splash.UpdateTargetData();

    // 7. Device objects.
    session.Comm.SetProgramFolder(QString::fromStdString(folder));
    session.Main.SetUi(&mdi);
    session.Main.SetReCacheHook([&session] { session.FFS.SetReCache(true); });
    WireMainWindow(mdi, session);

    // 8. Connect.
    session.Record.Port = session.Settings.Port;
    session.Record.NomSpeed = session.Settings.NomSpeed;
    session.Record.TargetIndex = session.Settings.TargetID;
    // The callback rereads the device parameters into the flash file object for the record's flash
    // file.
    InitDeviceConnection(session.Main, session.Targets, TargetsFolder(folder), &splash, [&session, &mdi, folder] {
        ReadDeviceParameters(session.FFS, session.Comm, session.Record.FfsFile, folder, &mdi);
    });

    const bool timing = qEnvironmentVariableIsSet("MVAT_TIMING");
    if (timing)
        std::cerr << "Connected after " << clock.elapsed() << " ms" << std::endl;

    // 9-12. Activity display, empty project, recent projects, enabling.
    session.Comm.SetCommFlagObject(&mdi);
    // Wired after the connection, so the link hooks do not fire during the start-up connection.
    WireLinkHooks(mdi, session);
    ResetProjectForStartup();
    Shell().RecentProjects = session.Settings.Recent;
    mdi.UpdateRecentMenu();
    // The commands follow the actual outcome of the connection attempt.
    mdi.EnableForConnection(session.Comm.ConnectStatus());

    // 13. Status, splash away, timer.
    mdi.StatusUpdate(ShellWindow::StatusInfo, StartupStatusText(session.Record, session.Comm));
    splash.close();
    mdi.SetStatusPanel("Ready");
    mdi.StartTimer();
    if (timing)
        std::cerr << "Ready after " << clock.elapsed() << " ms" << std::endl;

    // 14. Watch state of the settings file.
    ReadWatchSection(ini, Watch());

    // 15-17. Switches.
    int status = 0;
    if (sw.Hop)
        mdi.OpenControlPanelType(HopPanelType(session.Comm.ConnectStatus(), session.Comm.DeviceName()));
    if (sw.Acx && !RunStartupScript(session, sw.AcxPath))
        status = 1;
    // An unattended run never enters the event loop. It returns 1 if the window refused to close,
    // 1 if anything was reported unattended, and otherwise the script's status.
    if (sw.End) {
        if (!mdi.close()) {
            std::cerr << "The program was not closed." << std::endl;
            return 1;
        }
        return UnattendedReported() ? 1 : status;
    }

    // The screenshot tour takes the place of opening a project and of the recent-projects dialog.
    if (qEnvironmentVariableIsSet("MVAT_SCREENSHOTS")) {
        StartScreenTour(mdi, qEnvironmentVariable("MVAT_SCREENSHOTS"));
        return App.exec();
    }

    // 18. The project named on the command line, else the recent projects.
    std::vector<std::string> args;
    // Arguments are converted with the local 8-bit encoding, which file names use.
    for (const QString &a : Arguments)
        args.push_back(a.toLocal8Bit().toStdString());
    if (const std::string project = ProjectFileArgument(args); !project.empty()) {
        // A relative project name becomes absolute against the current folder.
        mdi.OpenProjectFile(QFileInfo(QString::fromLocal8Bit(project.c_str()))
                                .absoluteFilePath()
                                .toLocal8Bit()
                                .toStdString());
    } else if (!sw.Hop && AnyRecentProject(Shell().RecentProjects)) {
        frmRecent recent(Shell().RecentProjects, [&mdi](const std::string &path) { mdi.OpenProjectFile(path); }, &mdi);
        recent.exec();
    }
    return App.exec();
}
