#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The platform side of mvsim: a pseudo-terminal whose slave stands for the
// instrument's serial port, standard input for commands, and the stop signals.
// All POSIX calls of the simulator live in Pty.cpp.
//
// Standard input: the end of a pipe or socket is the parent's lifeline (the
// simulator stops with it), as is Ctrl-D on a terminal it owns; a terminal is
// read only while mvsim is in its foreground; a file or /dev/null is read to
// its end, then the simulator serves on until it is signalled.
class Pty {
public:
    Pty() = default;
    ~Pty();
    Pty(const Pty &) = delete;
    Pty &operator=(const Pty &) = delete;

    // Opens the pseudo-terminal in raw mode at `baud` and makes `linkPath` a
    // symbolic link to its slave (an existing symbolic link there is replaced,
    // anything else is left alone and refused).
    bool Open(const std::string &linkPath, int baud, std::string &error);
    const std::string &SlavePath() const { return slavePath_; }
    // The speed the host has set on its side; 0 when it is not a standard speed.
    int HostBaud() const;

    struct Events {
        std::string fromHost;
        std::vector<std::string> commands; // lines read from standard input
        bool stop = false;                 // stop signal or the end of the lifeline
    };
    // Waits at most timeoutUs microseconds for bytes from the host, standard input or a
    // stop signal (to the microsecond, so a throttled line keeps its character times).
    Events Wait(int64_t timeoutUs);
    // Sends bytes to the host; what the line cannot take now is kept and sent later.
    void Write(const std::string &bytes);
    bool HasPendingOutput() const { return !pending_.empty(); }
    void Close();
    // The cable: Unplug closes the pseudo-terminal (the host's port fails and its
    // link disappears), Replug opens a new one behind the same link.
    void Unplug();
    bool Replug(int baud, std::string &error);
    bool Plugged() const { return master_ >= 0; }

private:
    void FlushPending();
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_, linkPath_, stdinLine_;
    std::string pending_;
    void ReadStdin(Events &ev, bool hungUp);
    bool stdinOpen_ = true;
    bool stdinLifeline_ = false; // its end stops the simulator
    bool stdinTerminal_ = false;
};

// SIGTERM, SIGINT and SIGHUP end Pty::Wait with stop; SIGPIPE and SIGTTIN
// are ignored. Also looks at what standard input is (see Pty).
void InstallStopSignals();
