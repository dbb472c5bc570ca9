#pragma once
#include "TargetList.h"

#include <functional>
#include <string>
#include <vector>

class clsFFS;
class clsMain;
class MaintenanceUi;
class StatusRows;

// What the procedures work with: the session's device objects and target list,
// the program folder (with "targets" and "projects/standard" in it) and what
// follows every connection (the shell keeps a copy of the unit parameters).
struct MaintenanceSession {
    clsMain &Main;
    clsFFS &FFS;
    std::vector<TargetEntry> &Targets;
    std::string ProgramFolder;
    std::function<void()> AfterConnect; // may be empty

    // "<program folder>/projects/standard/" and its "system/".
    std::string StandardFolder() const;
    std::string SystemFolder() const;
    // Where the procedures keep what they write (unit parameter copies, the
    // update's work folders): the system folder unless the program is installed.
    std::string WorkSystemFolder() const;
    // Whether port 1..4 is a simulated instrument's in the program's port map.
    bool PortIsSimulated(int Port) const;
};

// The steps the restore and the update share.
namespace MaintenanceStep
{
// InitDeviceConnection after Pause ms; true when the link is connected.
bool Reconnect(MaintenanceSession &S, uint32_t PauseMs);
// Attaches the flash client to the link; empty or the client's message.
std::string AttachFlash(MaintenanceSession &S);
// Runs an auto-config script with its framing: programs stopped, the
// directory read, the script, the directory saved, the system programs
// started again. Empty on success, otherwise why not.
std::string RunScript(MaintenanceSession &S, MaintenanceUi *Ui, const std::string &ScriptPath);
// Restarts the instrument and waits Pause ms.
void Reboot(MaintenanceSession &S, uint32_t PauseMs);
} // namespace MaintenanceStep
