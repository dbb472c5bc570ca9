/*
 * Presents the simulated serial line as a pseudo-terminal whose slave is reached through a
 * symbolic link at a chosen path. Open puts the slave in raw mode and makes the link. Wait watches
 * the master, a stop pipe fed by signal handlers and, when allowed, standard input in one ppoll,
 * and returns the host's bytes, console lines and a stop flag. Write queues output in pending_ and
 * flushes as much as the master takes; Wait retries the rest on POLLOUT. Unplug and Replug close
 * and reopen the terminal but keep the link path.
 */
#include "Pty.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Signal handlers write a byte here to wake a ppoll in Wait. Both ends stay -1 until
// InstallStopSignals runs, and ppoll ignores a negative descriptor.
int g_stopPipe[2] = {-1, -1};

void OnStopSignal(int)
{
    const char c = 1;
    if (g_stopPipe[1] >= 0)
        (void)!write(g_stopPipe[1], &c, 1);
}

struct SpeedCode {
    int baud;
    speed_t code;
};
const SpeedCode kSpeeds[] = {{1200, B1200},     {2400, B2400},     {4800, B4800},
                             {9600, B9600},     {19200, B19200},   {38400, B38400},
                             {57600, B57600},   {115200, B115200}, {230400, B230400}};

// A baud rate that is not in the table falls back to B9600; 14400, for example, does.
speed_t CodeOf(int baud)
{
    for (const SpeedCode &s : kSpeeds)
        if (s.baud == baud)
            return s.code;
    return B9600;
}

constexpr size_t kMaxPending = 1 << 20;

} // namespace

void InstallStopSignals()
{
    // The pipe is made only once, so later calls only reinstall the handlers. Non-blocking ends
    // keep a handler from blocking on a full pipe.
    if (g_stopPipe[0] < 0 && pipe(g_stopPipe) == 0) {
        fcntl(g_stopPipe[0], F_SETFL, O_NONBLOCK);
        fcntl(g_stopPipe[1], F_SETFL, O_NONBLOCK);
    }
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);
    signal(SIGTTIN, SIG_IGN); // a background read fails instead of stopping the process
}

Pty::~Pty() { Close(); }

bool Pty::Open(const std::string &linkPath, int baud, std::string &error)
{
    struct stat in {};
    if (fstat(0, &in) != 0) {
        stdinOpen_ = false;
    } else {
        stdinTerminal_ = isatty(0) != 0;
        // A pipe, socket or terminal on standard input is a lifeline whose end stops the
        // simulator; a regular file is not.
        stdinLifeline_ = S_ISFIFO(in.st_mode) || S_ISSOCK(in.st_mode) || stdinTerminal_;
    }
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0 || !ptsname(master_)) {
        error = std::string("cannot open a pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    slavePath_ = ptsname(master_);
    // Holding the slave open ourselves keeps the master readable while no host has the port.
    slave_ = open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios tio {};
    if (slave_ < 0 || tcgetattr(slave_, &tio) != 0) {
        error = "cannot open " + slavePath_ + ": " + std::strerror(errno);
        return false;
    }
    cfmakeraw(&tio);
    cfsetispeed(&tio, CodeOf(baud));
    cfsetospeed(&tio, CodeOf(baud));
    tcsetattr(slave_, TCSANOW, &tio);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);

    struct stat st {};
    // A regular file at the path is refused, while an existing link is replaced wherever it
    // points.
    if (lstat(linkPath.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            error = linkPath + " exists and is not a symbolic link";
            return false;
        }
        unlink(linkPath.c_str());
    }
    if (symlink(slavePath_.c_str(), linkPath.c_str()) != 0) {
        error = "cannot make the link " + linkPath + ": " + std::strerror(errno);
        return false;
    }
    linkPath_ = linkPath;
    return true;
}

// Returns the output speed last set on the line, or 0 when the line is closed or the speed is not
// in the table.
int Pty::HostBaud() const
{
    termios tio {};
    if (master_ < 0 || tcgetattr(master_, &tio) != 0)
        return 0;
    const speed_t code = cfgetospeed(&tio);
    for (const SpeedCode &s : kSpeeds)
        if (s.code == code)
            return s.baud;
    return 0;
}

Pty::Events Pty::Wait(int64_t timeoutUs)
{
    Events ev;
    // A terminal's input belongs to its foreground: in the background it is left alone.
    const bool readStdin = stdinOpen_ && (!stdinTerminal_ || tcgetpgrp(0) == getpgrp());
    pollfd fds[3] = {{master_, POLLIN, 0}, {g_stopPipe[0], POLLIN, 0}, {readStdin ? 0 : -1, POLLIN, 0}};
    if (!pending_.empty())
        fds[0].events |= POLLOUT;
    // A negative timeout polls without waiting; 1500000 us becomes 1 s plus 500000000 ns.
    const int64_t us = timeoutUs < 0 ? 0 : timeoutUs;
    const timespec wait{static_cast<time_t>(us / 1000000), static_cast<long>(us % 1000000) * 1000};
    const int n = ppoll(fds, 3, &wait, nullptr);
    if (n <= 0)
        return ev;
    if (fds[1].revents & POLLIN)
        ev.stop = true;
    if (fds[0].revents & POLLIN) {
        char buf[4096];
        // At most 16 reads of 4096 bytes per Wait, so a flooding host cannot hold the loop.
        for (int i = 0; i < 16; ++i) {
            const ssize_t got = read(master_, buf, sizeof buf);
            if (got <= 0)
                break;
            ev.fromHost.append(buf, static_cast<size_t>(got));
        }
    }
    if (fds[0].revents & POLLOUT)
        FlushPending();
    // Hang-ups and errors are also passed to ReadStdin, so the end of input is noticed.
    if (fds[2].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))
        ReadStdin(ev, (fds[2].revents & POLLHUP) != 0);
    return ev;
}

void Pty::ReadStdin(Events &ev, bool hungUp)
{
    char buf[1024];
    const ssize_t got = read(0, buf, sizeof buf);
    // EIO on a terminal without a hang-up is what a background read returns while SIGTTIN is
    // ignored, so it is treated as transient.
    if (got < 0 && (errno == EINTR || errno == EAGAIN || (stdinTerminal_ && errno == EIO && !hungUp)))
        return; // not ours to read now
    if (got <= 0) {
        stdinOpen_ = false;
        if (stdinLifeline_)
            ev.stop = true;
        if (stdinTerminal_)
            std::fprintf(stderr, "mvsim: end of standard input: stopping\n");
        return;
    }
    // Lines end at LF and CR is dropped. Characters past 256 are discarded, but the line is still
    // delivered, and a partial line waits in stdinLine_ for the next read.
    for (ssize_t i = 0; i < got; ++i) {
        if (buf[i] == '\n') {
            ev.commands.push_back(stdinLine_);
            stdinLine_.clear();
        } else if (buf[i] != '\r' && stdinLine_.size() < 256) {
            stdinLine_ += buf[i];
        }
    }
}

void Pty::FlushPending()
{
    while (!pending_.empty()) {
        const ssize_t put = write(master_, pending_.data(), pending_.size());
        // A failed or zero write, such as EAGAIN on a full buffer, leaves the rest for the POLLOUT
        // in Wait.
        if (put <= 0)
            break;
        pending_.erase(0, static_cast<size_t>(put));
    }
}

void Pty::Write(const std::string &bytes)
{
    if (master_ < 0)
        return; // unplugged: nobody hears it
    if (pending_.size() + bytes.size() > kMaxPending)
        return; // nobody reads the line: like a real line, the bytes are gone
    pending_ += bytes;
    FlushPending();
}

void Pty::Close()
{
    // The link is removed only while it still points at this slave, so a link that was replaced is
    // left alone.
    if (!linkPath_.empty()) {
        char target[4096];
        const ssize_t len = readlink(linkPath_.c_str(), target, sizeof target - 1);
        if (len > 0 && std::string(target, static_cast<size_t>(len)) == slavePath_)
            unlink(linkPath_.c_str());
        linkPath_.clear();
    }
    if (slave_ >= 0)
        close(slave_);
    if (master_ >= 0)
        close(master_);
    slave_ = master_ = -1;
}

// Closing removes the host's side of the line, and any queued bytes are discarded with it.
void Pty::Unplug()
{
    const std::string link = linkPath_;
    Close();
    pending_.clear();
    linkPath_ = link; // kept for Replug; Close removed the link itself
}

bool Pty::Replug(int baud, std::string &error)
{
    if (master_ >= 0)
        return true;
    const std::string link = linkPath_;
    linkPath_.clear();
    return Open(link, baud, error);
}
