/*
 * Checks whether another process is alive, asks it to end, or ends it at once, with one
 * implementation for Windows and one for POSIX systems. On Windows AskProcessToEnd has no gentler
 * request to make, so it ends the process at once, like EndProcessNow. Elsewhere the request is
 * SIGTERM and the immediate end is SIGKILL.
 */
#include "ProcessCheck.h"

#ifdef _WIN32
#include <windows.h>

bool ProcessAlive(qint64 Pid)
{
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(Pid));
    if (!h)
        return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    // A process that is still running reports STILL_ACTIVE as its exit code; any other code means
    // it has ended.
    const bool alive = GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
    CloseHandle(h);
    return alive;
}

bool EndProcessNow(qint64 Pid)
{
    HANDLE h = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(Pid));
    if (!h)
        return false;
    const bool ok = TerminateProcess(h, 1);
    CloseHandle(h);
    return ok;
}

bool AskProcessToEnd(qint64 Pid)
{
    return EndProcessNow(Pid);
}

#else
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

bool ProcessAlive(qint64 Pid)
{
    // Ids of zero or below are refused because kill would then signal a process group. EPERM means
    // the process exists but may not be signalled, so it still counts as alive.
    if (Pid <= 0 || (::kill(static_cast<pid_t>(Pid), 0) != 0 && errno != EPERM))
        return false;
#ifdef __linux__
    // A process that has ended but is not yet reaped (its parent may never
    // reap it) is no longer alive.
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%lld/stat", static_cast<long long>(Pid));
    if (FILE *f = std::fopen(path, "r")) {
        char line[512] = {};
        const size_t got = std::fread(line, 1, sizeof line - 1, f);
        std::fclose(f);
        // The state letter follows the last ')', because the command name in parentheses may
        // itself contain ')'; in "42 (a) b) Z 1" the letter found is 'Z'.
        const char *close = got ? std::strrchr(line, ')') : nullptr;
        if (close && close[1] == ' ' && (close[2] == 'Z' || close[2] == 'X'))
            return false;
    }
#endif
    return true;
}

bool AskProcessToEnd(qint64 Pid)
{
    return Pid > 0 && ::kill(static_cast<pid_t>(Pid), SIGTERM) == 0;
}

bool EndProcessNow(qint64 Pid)
{
    return Pid > 0 && ::kill(static_cast<pid_t>(Pid), SIGKILL) == 0;
}
#endif
