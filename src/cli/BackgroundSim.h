#pragma once
#include "PortMap.h"

#include <QString>
#include <QtGlobal>
#include <string>

// Simulated instruments that stay on between mvat commands, as a real one
// does: the first command on "sim:T[:DIR]" starts mvsim detached (it ends
// with "mvat sim stop", after ten minutes without a request, or when its
// state folder is removed); later commands reach it through its link. One per
// state folder: the record "mvsim.run" there names its process and
// pseudo-terminal, read and written under the lock "mvsim.run.lock".
namespace BackgroundSim
{

inline constexpr int IdleSeconds = 600;

struct Record {
    qint64 Pid = 0;
    int Type = 0;
    QString Tty;  // the pseudo-terminal's slave
    QString Link; // the symbolic link to it that hosts open
};

// The absolute state folder of a simulated port of the program folder.
QString StateFolder(const std::string &ProgramFolder, const SimPort &Sim);
// The link path of the simulator serving the state folder, started when none
// does; empty with Error when none could be started.
QString Ensure(const std::string &ProgramFolder, const SimPort &Sim, std::string &Error);
// Ends the simulator of StateDir and removes its record: 1 one was stopped
// (its process id in Pid), 0 none was running, -1 with Error.
int Stop(const QString &StateDir, qint64 &Pid, std::string &Error);

} // namespace BackgroundSim
