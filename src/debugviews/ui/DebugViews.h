#pragma once

class ShellWindow;
class clsHAL;
class frmComm;
class frmImmed;
class frmVTPstatus;
class frmWatch;

// The View menu's run and debug windows: each is loaded once, given the link,
// shown in the main window and focused.
frmWatch *ShowDataWatch(ShellWindow &Main, frmComm *Comm, const clsHAL *Hal);
frmVTPstatus *ShowProcessorStatus(ShellWindow &Main, frmComm *Comm);
frmImmed *ShowImmediate(ShellWindow &Main, frmComm *Comm);

// What the main window's timer calls while its update flags are set.
void WatchWindowTick();
void ProcessorStatusTick();
