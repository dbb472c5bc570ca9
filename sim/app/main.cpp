// mvsim: the simulated instrument on a pseudo-terminal.
#include "EngineChoice.h"
#include "Instrument.h"
#include "Pty.h"
#include "SimCommandLine.h"
#include "StateLock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace {

// A steady clock, so a change of the wall clock cannot shift due times or the idle count.
uint64_t NowUs()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

// The folder the program was started from; a symbolic link to mvsim counts as
// its own program folder, so a test folder can bring its own targets.
fs::path ProgramFolder(const char *argv0)
{
    const std::string path = argv0 ? argv0 : "";
    // Started by a path, perhaps through a symbolic link: that path's own folder, not the link
    // target's. Started by bare name: the running executable's folder, or the current folder when
    // /proc cannot be read.
    if (path.find('/') != std::string::npos)
        return fs::absolute(path).parent_path();
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path() : self.parent_path();
}

std::string FreshTempFolder()
{
    std::random_device rd;
    // create_directory returns false both for an existing name and for an error, so each failure
    // just tries another random name; after 20 failures the result is empty.
    for (int attempt = 0; attempt < 20; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, "mvsim-%08x", static_cast<unsigned>(rd()));
        const fs::path dir = fs::temp_directory_path() / name;
        std::error_code ec;
        if (fs::create_directory(dir, ec))
            return dir.string();
    }
    return {};
}

int Fail(const std::string &message)
{
    std::fprintf(stderr, "mvsim: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::printf("mvsim: a simulated MV instrument (MV-31, MV-4410, MV-6620) serving the\n"
                    "instrument's protocol on a pseudo-terminal; PATH becomes a link to it.\n"
                    "The flash is kept in the state folder DIR (a temporary one without --state).\n"
                    "It serves until SIGTERM, SIGINT or SIGHUP, the end of a pipe on its standard\n"
                    "input, or with --idle SECONDS that long without a request; started with \"&\"\n"
                    "or with its input at /dev/null it serves on. Standard input takes commands\n"
                    "such as restart, boot, break, unplug, plug and status (see sim/README.md).\n\n%s",
                    mvsim::SimUsage());
        return 0;
    }
    mvsim::SimCommandLine cl;
    std::string error;
    if (!mvsim::ParseSimCommandLine(std::vector<std::string>(argv + 1, argv + argc), cl, error)) {
        std::fprintf(stderr, "mvsim: %s\n%s", error.c_str(), mvsim::SimUsage());
        return 2;
    }
    // Without a targets option the "targets" folder beside the program is used.
    const std::string targetsDir = cl.targetsDir.empty() ? (ProgramFolder(argv[0]) / "targets").string() : cl.targetsDir;
    mvsim::InstrumentOptions opt;
    if (!mvsim::LoadSimTarget(targetsDir, cl.type, cl.version, opt.target, error))
        return Fail(error);
    const bool tempState = cl.stateDir.empty();
    opt.stateDir = tempState ? FreshTempFolder() : cl.stateDir;
    if (opt.stateDir.empty())
        return Fail("cannot make a temporary state folder");
    // Two instruments on one state folder would overwrite each other's flash.
    StateLock lock;
    std::error_code dirError;
    // An error here is ignored; a folder that could not be made surfaces as the lock's failure to
    // open its file.
    fs::create_directories(opt.stateDir, dirError);
    if (!lock.Acquire(opt.stateDir, error))
        return Fail(error);
    opt.serial = cl.serial;
    opt.throttle = cl.throttle;
    opt.faults = cl.faults;
    opt.seed = cl.seed;
    opt.queuedEvents = cl.events;
    opt.engine = mvsim::MakeProgramEngine(opt.target.vtpFile);
    // Copied before `opt` is moved into the instrument, for the folder check and the final
    // removal.
    const std::string stateDir = opt.stateDir;

    mvsim::Instrument instrument(std::move(opt));
    if (!instrument.Start(NowUs(), error))
        return Fail(error);
    InstallStopSignals();
    Pty pty;
    // The instrument starts first because the pseudo-terminal opens at the instrument's line
    // speed.
    if (!pty.Open(cl.link, instrument.LineBaud(), error))
        return Fail(error);
    // The READY line with the slave path tells a parent process it may connect now.
    std::printf("READY %s\n", pty.SlavePath().c_str());
    std::fflush(stdout);

    constexpr int64_t kProgramTickUs = 2000; // how often running programs get their turn
    bool statusAsked = false;
    const uint64_t idleUs = static_cast<uint64_t>(cl.idleSeconds) * 1000000;
    uint64_t lastRequestUs = NowUs();
    uint64_t folderCheckUs = lastRequestUs;
    for (;;) {
        uint64_t now = NowUs();
        const uint64_t due = instrument.NextDueUs();
        // The wait lasts until the instrument's next due time, zero when that is already past, at
        // most one second, and one second when nothing is due. For example, due 3500 µs ahead
        // gives 3500, lowered to 2000 while programs may run.
        int64_t timeoutUs = due == UINT64_MAX ? 1000000 : static_cast<int64_t>(std::min<uint64_t>(due > now ? due - now : 0, 1000000));
        if (instrument.ProgramsMayRun())
            timeoutUs = std::min(timeoutUs, kProgramTickUs);
        const Pty::Events ev = pty.Wait(timeoutUs);
        now = NowUs();
        if (ev.stop)
            break;
        // Bytes from the host or any command restart the idle count; idleSeconds of 0 turns idle
        // stopping off.
        if (!ev.fromHost.empty() || !ev.commands.empty())
            lastRequestUs = now;
        if (idleUs > 0 && now - lastRequestUs >= idleUs) {
            std::fprintf(stderr, "mvsim: no request for %d s: stopping\n", cl.idleSeconds);
            break;
        }
        // A simulator that stops by itself also stops when its state folder is gone.
        if (idleUs > 0 && !tempState && now - folderCheckUs >= 1000000) {
            folderCheckUs = now;
            std::error_code gone;
            if (!fs::is_directory(stateDir, gone)) {
                std::fprintf(stderr, "mvsim: the state folder %s is gone: stopping\n", stateDir.c_str());
                break;
            }
        }
        // Commands of this wait are handled before the host's bytes of the same wait.
        for (const std::string &command : ev.commands) {
            if (command == "restart" || command == "power" || command == "boot") {
                // everything sent before has been written to the pseudo-terminal
                instrument.PowerCycle(now, command == "boot", true);
                std::printf("POWER\n");
                std::fflush(stdout);
            }
            else if (command == "unplug") {
                pty.Unplug();
                std::printf("UNPLUGGED\n");
                std::fflush(stdout);
            } else if (command == "plug") {
                std::string plugError;
                if (pty.Replug(instrument.LineBaud(), plugError))
                    std::printf("PLUGGED %s\n", pty.SlavePath().c_str());
                else
                    std::fprintf(stderr, "mvsim: %s\n", plugError.c_str());
                std::fflush(stdout);
            } else if (command == "break")
                instrument.Break();
            else if (command == "status")
                statusAsked = true;
            else if (!instrument.Command(command, now))
                std::fprintf(stderr, "mvsim: unknown command %s\n", command.c_str());
        }
        const int hostBaud = pty.HostBaud();
        // Bytes pass only when the speeds agree: any speed accepted, a host speed that is not
        // standard (0), or equal speeds. Otherwise host bytes are discarded and output chunks at
        // another speed are never written.
        const auto heard = [&](int baud) { return cl.anyBaud || hostBaud == 0 || hostBaud == baud; };
        if (!ev.fromHost.empty() && heard(instrument.LineBaud()))
            instrument.Receive(ev.fromHost, now);
        // Advance runs before TakeOutput, so answers that fall due by now are in this round's
        // output.
        instrument.Advance(now);
        for (const mvsim::OutChunk &chunk : instrument.TakeOutput(now))
            if (heard(chunk.baud))
                pty.Write(chunk.bytes);
        // Told once everything heard before the question has been answered.
        if (statusAsked && instrument.NextDueUs() == UINT64_MAX && !pty.HasPendingOutput()) {
            std::printf("STATUS %d\n", instrument.LineBaud());
            std::fflush(stdout);
            statusAsked = false;
        }
    }
    // The lock is declared before the instrument and the pseudo-terminal, so it is released last,
    // on return.
    instrument.Flush();
    pty.Close();
    if (tempState) {
        std::error_code ec;
        fs::remove_all(stateDir, ec);
    }
    return 0;
}
