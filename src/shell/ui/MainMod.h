#pragma once
#include "DeviceConnection.h"
#include "PortMap.h"
#include "ProgramSettings.h"
#include "TargetList.h"
#include "clsFFS.h"
#include "clsHAL.h"
#include "clsMain.h"
#include "frmComm.h"

#include <QStringList>

#include <memory>
#include <vector>

class QApplication;
class frmMDI;

// The objects that live from start-up to exit: the four device objects, the
// connection record and the target list, the port map and the settings read
// at start-up.
struct AtelierSession {
    frmComm Comm;
    clsHAL HAL;
    clsFFS FFS;
    DeviceConnection Record;
    clsMain Main{Comm, HAL, Record};
    std::vector<TargetEntry> Targets;
    PortMap Ports;
    ProgramSettings Settings;
    frmMDI *Mdi = nullptr;
    bool Unattended = false; // "/END": messages go to standard error
};

// The running session; nullptr outside Main.
AtelierSession *Session();

// The program: single running copy, settings, main window, connection, the
// switches of the command line (Arguments, without the program's own name)
// and the event loop. Returns the exit status: with "/END" 0 when everything
// asked for ran to its end, 1 otherwise (the reason on standard error).
int Main(QApplication &App, const QStringList &Arguments);

// Writes "MvAt.ini" whole from the main window, the shell state, the link and
// the watch state.
void SaveProgramSettings();
