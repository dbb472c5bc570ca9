#pragma once
#include "CommandEnabling.h"

#include <string>

class frmExplorer;
class frmMDI;
struct AtelierSession;
struct DeviceConnection;

// The main window's flash commands: View > Flash Memory File(s) opens the
// flash explorer; the File menu's flash entries and the Refresh button run
// its operations with the main window's framing (busy, programs stopped and
// restarted). True when Command is one of them.
bool RunExplorerCommand(frmMDI &Mdi, Cmd Command);

// The explorer while it is open, else nullptr.
frmExplorer *ExplorerWindow();

// Opens the explorer (or brings it to the front) for the session's instrument.
// With NoFileDisplay the first opening does not read the directory.
frmExplorer *OpenExplorer(frmMDI &Mdi, AtelierSession &Session, bool NoFileDisplay = false);

// Closes the explorer (at once when no operation runs).
void CloseExplorer();

// The root's text: device name, "  [", serial number, "]".
std::string ExplorerRootName(const DeviceConnection &Device);

// Tells an open explorer about a new connection (wired into the main window's
// connection enabling).
void ExplorerConnectionChanged(const DeviceConnection &Device);
