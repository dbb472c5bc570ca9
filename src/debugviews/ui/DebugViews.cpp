/*
 * Opens the View menu's debug windows as single instances and passes the main window's timer ticks
 * on to them. Each Show function reuses the loaded window or creates a new one. It then hands the
 * window the current link, shows it as a child of the main window and focuses it.
 */
#include "DebugViews.h"

#include "ShellWindow.h"
#include "frmImmed.h"
#include "frmVTPstatus.h"
#include "frmWatch.h"

frmWatch *ShowDataWatch(ShellWindow &Main, frmComm *Comm, const clsHAL *Hal)
{
    frmWatch *w = frmWatch::Loaded();
    const bool fresh = !w;
    if (fresh)
        w = new frmWatch(&Main, Hal);
    w->SetCommDevice(Comm);
    w->EnableWatchUpdates = true;
    Main.ShowChildWindow(w);
    // Only a new window is placed, so an existing one stays where the user moved it. Placing runs
    // after ShowChildWindow because it works on the MDI frame.
    if (fresh)
        w->PlaceFromWatchState();
    w->setFocus();
    return w;
}

frmVTPstatus *ShowProcessorStatus(ShellWindow &Main, frmComm *Comm)
{
    frmVTPstatus *w = frmVTPstatus::Loaded();
    const bool fresh = !w;
    if (fresh)
        w = new frmVTPstatus(&Main);
    w->SetCommDevice(Comm);
    Main.ShowChildWindow(w);
    if (fresh)
        w->PlaceInMain();
    w->setFocus();
    return w;
}

frmImmed *ShowImmediate(ShellWindow &Main, frmComm *Comm)
{
    frmImmed *w = frmImmed::Loaded();
    const bool fresh = !w;
    if (fresh)
        w = new frmImmed(&Main);
    w->SetCommDevice(Comm);
    Main.ShowChildWindow(w);
    if (fresh)
        w->PlaceInMain();
    w->setFocus();
    return w;
}

void WatchWindowTick()
{
    if (frmWatch *w = frmWatch::Loaded())
        w->Timer();
}

void ProcessorStatusTick()
{
    if (frmVTPstatus *w = frmVTPstatus::Loaded())
        w->Timer();
}
