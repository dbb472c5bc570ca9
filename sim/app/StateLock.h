#pragma once
#include <string>

// Keeps a state folder to one simulated instrument: an exclusive lock on the
// file "mvsim.lock" in it, held until the program ends (the system releases
// it, so a crash leaves no stale lock).
class StateLock
{
public:
    StateLock() = default;
    ~StateLock();
    StateLock(const StateLock &) = delete;
    StateLock &operator=(const StateLock &) = delete;

    // False with a message when the folder is in use or cannot be locked.
    bool Acquire(const std::string &StateDir, std::string &Error);

private:
    int fd_ = -1;
};
