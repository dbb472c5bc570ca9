/*
 * Test-side control of one mvsim process and of a host end of its serial link. SimProcess forks
 * and execs mvsim with pipes on its standard input and output, and waits for its READY line. Later
 * it writes commands to the input and reads "STATUS" lines back to learn the line's baud rate.
 * Stop or CloseInput reaps the process, closes both pipes and records its CPU time. HostPort opens
 * the link's device path as a raw, non-blocking terminal and exchanges packets that end in a
 * carriage return, keeping any bytes that arrive past a packet for the next read.
 */
#include "SimProcess.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

speed_t SpeedCode(int baud)
{
    switch (baud) {
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    // Any rate not listed falls back to 9600.
    default: return B9600;
    }
}

int64_t NowMs()
{
    using namespace std::chrono;
    // The steady clock makes the deadlines below immune to changes of the wall clock.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

std::string TempFolder(const std::string &tag)
{
    static int counter = 0;
    // The process id and a per-process counter keep names apart between concurrent test processes
    // and between calls; remove_all clears anything left under that name.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("mvsimtest-" + tag + "-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

SimProcess::~SimProcess()
{
    if (pid_ > 0)
        Stop();
}

bool SimProcess::Start(const std::vector<std::string> &args, std::string &error, const std::string &program)
{
    link_ = TempFolder("link") + "/port";
    const std::string exe = program.empty() ? std::string(MV_BIN_DIR) + "/mvsim" : program;
    std::vector<std::string> all{exe};
    all.insert(all.end(), args.begin(), args.end());
    const auto given = std::find(args.begin(), args.end(), "--link");
    // A --link given in args with a value is used as it stands. Otherwise, including a --link that
    // is the last argument, a link in a new temporary folder is appended.
    if (given != args.end() && given + 1 != args.end()) {
        link_ = *(given + 1);
    } else {
        all.push_back("--link");
        all.push_back(link_);
    }
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) {
        error = "pipe failed";
        return false;
    }
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[1]);
        close(out[0]);
        std::vector<char *> argv;
        for (auto &a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        // If execv fails, the child exits with 127 and writes nothing, so the parent reports no
        // READY line after 10 s.
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    stdin_ = in[1];
    // the READY line, within 10 s
    const int64_t until = NowMs() + 10000;
    char c;
    while (NowMs() < until) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        // One byte per read, so nothing past the READY line's newline is taken from the pipe;
        // later output stays there for IdleLineBaud.
        if (read(out[0], &c, 1) != 1)
            break;
        if (c == '\n')
            break;
        ready_ += c;
    }
    stdout_ = out[0];
    // rfind with position 0 is a prefix test. On failure pid_ is still set, so the destructor
    // stops the process.
    if (ready_.rfind("READY ", 0) != 0) {
        error = "no READY line from " + exe + " (got \"" + ready_ + "\")";
        return false;
    }
    return true;
}

int SimProcess::IdleLineBaud(int timeoutMs)
{
    // Sends "status" and reads whole lines, dropping any that do not start with "STATUS ". The
    // number after that prefix is the result, so "STATUS 19200 ..." gives 19200; a timeout or end
    // of output gives -1.
    Command("status");
    std::string line;
    const int64_t until = NowMs() + timeoutMs;
    char c;
    while (stdout_ >= 0 && NowMs() < until) {
        pollfd p{stdout_, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        if (read(stdout_, &c, 1) != 1)
            break;
        if (c != '\n') {
            line += c;
        } else if (line.rfind("STATUS ", 0) == 0) {
            return std::atoi(line.c_str() + 7);
        } else {
            line.clear();
        }
    }
    return -1;
}

bool SimProcess::WaitForLineBaud(int baud, int timeoutMs)
{
    const int64_t until = NowMs() + timeoutMs;
    while (NowMs() < until)
        if (IdleLineBaud(static_cast<int>(std::max<int64_t>(until - NowMs(), 1))) == baud)
            return true;
    return false;
}

void SimProcess::Command(const std::string &line)
{
    const std::string text = line + "\n";
    (void)!write(stdin_, text.data(), text.size());
}

int SimProcess::Wait()
{
    int status = 0;
    rusage usage {};
    // wait4 also returns the child's resource use: childCpu_ is its user plus system time in
    // seconds. The result is the exit code, or -1 if the process ended by a signal or was already
    // reaped.
    if (pid_ <= 0 || wait4(pid_, &status, 0, &usage) != pid_)
        return -1;
    pid_ = -1;
    childCpu_ = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    if (stdin_ >= 0)
        close(stdin_);
    stdin_ = -1;
    if (stdout_ >= 0)
        close(stdout_);
    stdout_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int SimProcess::Stop()
{
    if (pid_ > 0)
        kill(pid_, SIGTERM);
    return Wait();
}

int SimProcess::CloseInput()
{
    // No signal is sent, so Wait blocks until the process ends by itself once its input is closed.
    if (stdin_ >= 0)
        close(stdin_);
    stdin_ = -1;
    return Wait();
}

HostPort::~HostPort() { Close(); }

bool HostPort::Open(const std::string &path, int baud)
{
    // O_NOCTTY keeps the device from becoming this process's controlling terminal, and O_NONBLOCK
    // makes reads and writes return at once. The flush drops bytes left over from before the open.
    fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0)
        return false;
    SetBaud(baud);
    tcflush(fd_, TCIOFLUSH);
    return true;
}

void HostPort::SetBaud(int baud)
{
    termios tio {};
    tcgetattr(fd_, &tio);
    // cfmakeraw turns off line editing and CR/LF translation, which matters because packets end in
    // a bare carriage return.
    cfmakeraw(&tio);
    cfsetispeed(&tio, SpeedCode(baud));
    cfsetospeed(&tio, SpeedCode(baud));
    tcsetattr(fd_, TCSANOW, &tio);
}

void HostPort::Close()
{
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
    buffer_.clear();
}

void HostPort::Send(const std::string &bytes)
{
    size_t done = 0;
    // Loops until every byte is written; when write takes nothing (a full buffer on the
    // non-blocking descriptor), it waits up to 100 ms for room and tries again, with no overall
    // deadline.
    while (done < bytes.size()) {
        const ssize_t put = write(fd_, bytes.data() + done, bytes.size() - done);
        if (put > 0)
            done += static_cast<size_t>(put);
        else {
            pollfd p{fd_, POLLOUT, 0};
            poll(&p, 1, 100);
        }
    }
}

bool HostPort::ReadPacket(std::string &packet, char delimiter, int timeoutMs)
{
    const int64_t until = NowMs() + timeoutMs;
    for (;;) {
        // Bytes after the delimiter stay in buffer_ for the next call: with buffer_ "OK\rMV" and
        // '\r', packet is "OK" and "MV" remains.
        const size_t at = buffer_.find(delimiter);
        if (at != std::string::npos) {
            packet = buffer_.substr(0, at);
            buffer_.erase(0, at + 1);
            return true;
        }
        const int64_t left = until - NowMs();
        if (left <= 0)
            return false;
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) > 0) {
            char buf[4096];
            const ssize_t got = read(fd_, buf, sizeof buf);
            if (got > 0)
                buffer_.append(buf, static_cast<size_t>(got));
        }
    }
}

std::string HostPort::Ask(const std::string &request, int timeoutMs)
{
    Send(request + "\r");
    std::string answer;
    // An answer not complete within timeoutMs comes back as the text "<timeout>".
    return ReadPacket(answer, '\r', timeoutMs) ? answer : "<timeout>";
}

std::string HostPort::Drain(int ms)
{
    std::string packet;
    // With a NUL delimiter the read usually runs for the whole ms, gathering everything that
    // arrives into buffer_, which is then handed back and left empty.
    ReadPacket(packet, '\0', ms);
    std::string all;
    all.swap(buffer_);
    return all;
}
