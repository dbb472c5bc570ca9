#pragma once
#include <QtGlobal>

// Other processes of this machine by their id: the one place of mvat with
// calls of the operating system for them.

// Whether a process with this id runs (one ended but not reaped does not).
bool ProcessAlive(qint64 Pid);
// Asks the process to end (SIGTERM; on Windows it is ended at once).
bool AskProcessToEnd(qint64 Pid);
// Ends the process at once.
bool EndProcessNow(qint64 Pid);
