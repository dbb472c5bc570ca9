#pragma once
#include <string>
#include <vector>

// Test side of a running mvsim: the child process with its standard input as
// lifeline, and the host end of its pseudo-terminal in raw mode. POSIX calls of
// the simulator tests live in SimProcess.cpp.
class SimProcess {
public:
    SimProcess() = default;
    ~SimProcess();
    SimProcess(const SimProcess &) = delete;
    SimProcess &operator=(const SimProcess &) = delete;

    // Starts `exe` (default build/bin/mvsim) with `args` (plus --link when they have none) and
    // waits for its READY line.
    bool Start(const std::vector<std::string> &args, std::string &error, const std::string &exe = "");
    // SIGTERM and wait; returns the exit status (or -1).
    int Stop();
    // Closes its standard input and waits; returns the exit status (or -1).
    int CloseInput();
    // Sends a line on its standard input (a command such as "restart").
    void Command(const std::string &line);
    // The instrument's line speed once it has answered everything it heard
    // before the question (-1 when it does not tell within timeoutMs).
    int IdleLineBaud(int timeoutMs = 5000);
    // Asks until the instrument has switched its line to `baud`.
    bool WaitForLineBaud(int baud, int timeoutMs = 5000);
    const std::string &LinkPath() const { return link_; }
    const std::string &ReadyLine() const { return ready_; }
    int Pid() const { return pid_; }
    // CPU seconds the finished child used (valid after Stop/CloseInput).
    double ChildCpuSeconds() const { return childCpu_; }

private:
    int Wait();
    int pid_ = -1;
    int stdin_ = -1;
    int stdout_ = -1;
    std::string link_, ready_;
    double childCpu_ = 0;
};

// The host end of the serial line.
class HostPort {
public:
    ~HostPort();
    bool Open(const std::string &path, int baud);
    void SetBaud(int baud);
    void Close();
    void Send(const std::string &bytes);
    // Bytes up to and including `delimiter`, without it; false on timeout.
    bool ReadPacket(std::string &packet, char delimiter, int timeoutMs);
    // Sends `request` + CR and returns the answer without its CR ("<timeout>" if none).
    std::string Ask(const std::string &request, int timeoutMs = 2000);
    // Everything that arrives within `ms`.
    std::string Drain(int ms);

private:
    int fd_ = -1;
    std::string buffer_;
};

std::string TempFolder(const std::string &tag);
