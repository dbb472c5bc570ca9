/*
 * Keeps at most one flash explorer window and sends the main window's flash commands to it. The
 * window is held in a function-local weak pointer, so it reads as null once the window is
 * destroyed. OpenExplorer builds and wires the window on the first call and only brings it to the
 * front after that. It also registers a listing-text provider, which the window's OnUnload clears
 * again. RunExplorerCommand opens the explorer for FlashFiles. For the other flash commands it
 * runs the open explorer's operation inside Busy, which marks the main window busy and, for
 * loading and deleting, stops all programs first and restarts the system programs afterwards.
 */
#include "ExplorerCommands.h"

#include "BuildCommands.h"
#include "ChildPlacement.h"
#include "MainMod.h"
#include "PrintCommand.h"
#include "ProgramActions.h"
#include "ShellState.h"
#include "frmExplorer.h"
#include "frmMDI.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QPointer>

namespace {
QPointer<frmExplorer> &Explorer()
{
    // A QPointer clears itself when the explorer is destroyed, so callers test it for null instead
    // of tracking when the window closes.
    static QPointer<frmExplorer> window;
    return window;
}

void Program(ProgramAction a) { ProgramCommand(static_cast<int>(a)); }

// Runs Body with the main window's commands busy; Framed adds stopping all
// programs before and restarting the system programs after.
template <typename Body> void Busy(frmMDI &Mdi, bool Framed, Body body)
{
    Mdi.EnableForBusy(true);
    if (Framed)
        Program(ProgramAction::StopAll);
    body();
    // The busy state is lifted before the system programs restart, so the restart runs with the
    // commands enabled again.
    Mdi.EnableForBusy(false);
    if (Framed)
        Program(ProgramAction::RestartSystemPrograms);
}
} // namespace

frmExplorer *ExplorerWindow() { return Explorer().data(); }

void CloseExplorer()
{
    frmExplorer *e = Explorer().data();
    if (!e)
        return;
    // Inside the MDI area the explorer sits in a QMdiSubWindow frame, and closing the frame closes
    // the child with it; a window with no such frame is closed directly.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(e->parentWidget()))
        sub->close();
    else
        e->close();
}

std::string ExplorerRootName(const DeviceConnection &Device)
{
    return Device.Name + "  [" + Device.SerialNumber + "]";
}

frmExplorer *OpenExplorer(frmMDI &Mdi, AtelierSession &Session, bool NoFileDisplay)
{
    // The flag is set on both paths, including when an existing window is only brought to the
    // front.
    Shell().ExplorerOpen = true;
    if (frmExplorer *open = Explorer().data()) {
        Mdi.ShowChildWindow(open);
        return open;
    }
    auto *e = new frmExplorer;
    Explorer() = e;
    e->SystemView = frmExplorer::SystemFilesSetting();
    e->RootName = ExplorerRootName(Session.Record);
    e->NoFileDisplay = NoFileDisplay;
    e->Unattended = Session.Unattended;
    e->Device = &Session.Record;
    e->Main = &Session.Main;
    QPointer<frmExplorer> weak(e);
    // The provider captures a weak pointer, not e, so a listing request after the explorer is gone
    // yields an empty string.
    FlashListingText() = [weak] { return weak ? weak->gui_GetPrintText() : std::string(); };
    e->OnUnload = [] { FlashListingText() = nullptr; };
    Mdi.ShowChildWindow(e);
    if (auto *sub = qobject_cast<QMdiSubWindow *>(e->parentWidget()))
        sub->resize(sub->size().expandedTo(QSize(560, 440)));
    KeepInsideArea(e); // the whole window, title bar included, in the work area
    e->SetCommDevice(&Session.Comm, &Session.FFS, Session.Record.FfsFile);
    // The result is read through the weak pointer, so the caller gets nullptr if the window was
    // destroyed while it was shown or wired.
    return weak.data();
}

void ExplorerConnectionChanged(const DeviceConnection &Device)
{
    if (frmExplorer *e = Explorer().data()) {
        // Only flags the change and renames the root; the listing itself is not reread here.
        e->IsCommChange = true;
        e->RootName = ExplorerRootName(Device);
    }
}

bool RunExplorerCommand(frmMDI &Mdi, Cmd Command)
{
    AtelierSession *session = Session();
    // Handled before the switch; it reports the command as handled even when there is no session
    // and nothing opens.
    if (Command == Cmd::FlashFiles) {
        if (session)
            OpenExplorer(Mdi, *session);
        return true;
    }
    // Read once. With no explorer open, each flash case below does nothing but still returns true.
    QPointer<frmExplorer> e = Explorer().data();
    switch (Command) {
    case Cmd::LoadFileIntoFlash:
        if (e)
            Busy(Mdi, true, [&] { e->gui_LoadFileToFlash(std::string()); });
        return true;
    case Cmd::ReadFileFromFlash:
        if (e)
            Busy(Mdi, false, [&] { e->gui_SaveFileToDisk(0, std::string()); });
        return true;
    case Cmd::ReadAllFromFlash:
        if (e)
            Busy(Mdi, false, [&] { e->gui_SaveFileToDisk(-1, std::string()); });
        return true;
    case Cmd::DeleteFileFromFlash:
        if (e)
            Busy(Mdi, true, [&] { e->gui_DeleteFile(0); });
        return true;
    case Cmd::Properties:
        if (e)
            Busy(Mdi, false, [&] { e->gui_ShowProperties(); });
        return true;
    case Cmd::Refresh:
        if (e) {
            // The root name is renewed from the session's record before the refresh, between
            // setting and restoring the wait cursor.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            if (session)
                e->RootName = ExplorerRootName(session->Record);
            e->gui_Refresh();
            QApplication::restoreOverrideCursor();
        }
        return true;
    default:
        // False tells the caller that Command is not a flash command.
        return false;
    }
}
