/*
 * Keeps a state folder to one simulator by taking an exclusive, non-blocking flock on its lock
 * file. The descriptor stays open for the object's lifetime, and the destructor's close ends the
 * lock.
 */
#include "StateLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

StateLock::~StateLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool StateLock::Acquire(const std::string &StateDir, std::string &Error)
{
    const std::string path = StateDir + "/mvsim.lock";
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        Error = "cannot lock the state folder " + StateDir + ": " + std::strerror(errno);
        return false;
    }
    // LOCK_NB makes a lock already held elsewhere fail at once with EWOULDBLOCK rather than wait.
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0)
        return true;
    const int err = errno;
    ::close(fd_);
    fd_ = -1;
    Error = err == EWOULDBLOCK ? "the state folder " + StateDir + " is in use by another simulated instrument"
                               : "cannot lock the state folder " + StateDir + ": " + std::strerror(err);
    return false;
}
