/*
 * Simulates the instrument as a mode machine with four modes: Application, Restarting, BootWindow
 * and BootLoader. Host bytes go into the SerialLine with their arrival time. Advance moves the
 * restart and boot timers, takes the bytes the line has delivered, splits them into lines or
 * packets according to the mode and passes them to the boot loader or to Handle. Answer queues
 * every reply on the line, after the fault injector has had its turn. Start must run before the
 * first Advance, because it fills the flash and sets the clock origin that the readings, the
 * models and the programs measure from.
 */
#include "Instrument.h"

#include "FactoryFlash.h"
#include "INIdata.h"
#include "MiscStuff.h"
#include "EngineChoice.h"
#include "ImageVersion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace mvsim {

namespace {

// A packet may grow to one byte past this in Application mode, and that extra byte marks it as too
// long.
constexpr size_t kMaxPacket = 65536;
// Passed to the engine on each Advance in Application mode, so a looping program still returns
// control to the line handling.
constexpr int64_t kRunBudget = 20000;         // VTP instructions per turn of the loop
constexpr uint64_t kPropertySaveUs = 500'000; // property values are saved at most this often
constexpr size_t kMaxPendingOutput = 1 << 20; // a full transmit buffer drops further answers
// The directory scan in Advance treats any file whose upper 16 id bits equal 1 as an application.
// The version itself is read only from this file.
constexpr uint32_t kSystemAppFile = 0x10000;  // the primary system application
constexpr uint32_t kAppCodeItem = 10;         // its code, as the image's bytes

std::string FlashPath(const std::string &dir) { return (std::filesystem::path(dir) / "flash.bin").string(); }
std::string PropertiesPath(const std::string &dir)
{
    return (std::filesystem::path(dir) / "properties.dat").string();
}

} // namespace

// With no engine given, the target's VTP file selects one. A line model exists only for targets
// that MakeLineModel knows, so model_ may stay null and every use checks it.
Instrument::Instrument(InstrumentOptions options)
    : opt_(std::move(options)), props_(opt_.target.properties), readings_(opt_.target.properties, opt_.seed),
      faults_(opt_.faults),
      engine_(std::move(opt_.engine))
{
    if (!engine_)
        engine_ = MakeProgramEngine(opt_.target.vtpFile);
    engine_->Attach(this);
    line_.SetThrottle(opt_.throttle);
    model_ = MakeLineModel(opt_.target.name, props_, opt_.seed);
    if (model_)
        model_->QueueEvents(opt_.queuedEvents);
    behaviour_ = MakeTypeBehaviour(opt_.target.type, props_, readings_);
}

// Standard-input lines: mute and unmute are handled here, and anything else goes to the type
// behaviour with the time since Start.
bool Instrument::Command(const std::string &line, uint64_t nowUs)
{
    // The clock never runs backwards, even if the caller passes an older time.
    nowUs_ = std::max(nowUs_, nowUs);
    // "mute REQUEST": that request is handled but never answered (a lost answer every time).
    if (line.rfind("mute ", 0) == 0) {
        // The text after "mute " must equal a later request exactly; ProcessBytes compares whole
        // requests.
        muted_.push_back(line.substr(5));
        return true;
    }
    if (line == "unmute") {
        muted_.clear();
        return true;
    }
    return behaviour_ && behaviour_->Command(line, nowUs_ - startUs_);
}

Instrument::~Instrument() = default;

FlashGeometry Instrument::Geometry() const
{
    const SimTarget &t = opt_.target;
    return {t.FlashBytes(), t.sectorSize, t.maxFiles, t.dirBase};
}

// Order matters here. The folder is created first, then an existing flash.bin is loaded, or else
// the factory image is built and saved. Saved property values are laid over the target's defaults
// afterwards, and only then does the clock start.
bool Instrument::Start(uint64_t nowUs, std::string &error)
{
    flash_ = NorFlash(opt_.target.FlashBytes());
    const std::string &dir = opt_.stateDir;
    std::string content;
    if (!dir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (!std::filesystem::is_directory(dir)) {
            error = "cannot use state folder " + dir;
            return false;
        }
    }
    // A flash.bin whose size differs from the target's flash is refused rather than replaced, so a
    // state folder written for another model survives.
    if (!dir.empty() && std::filesystem::exists(FlashPath(dir))) {
        if (!ReadWholeFile(FlashPath(dir), content) ||
            !flash_.SetBytes(std::vector<uint8_t>(content.begin(), content.end()))) {
            error = FlashPath(dir) + " holds " + std::to_string(content.size()) + " bytes, the " +
                    opt_.target.name + " flash has " + std::to_string(flash_.TotalBytes());
            return false;
        }
    } else {
        const std::vector<uint8_t> image = FactoryFlashImage(opt_.target, opt_.serial, error);
        if (image.empty() || !flash_.SetBytes(image)) {
            error = "factory flash: " + error;
            return false;
        }
        // Saving at once means the next Start finds this flash and keeps the same image instead of
        // rebuilding it.
        if (!dir.empty())
            SaveFlash();
    }
    // A missing or unreadable properties.dat is not an error; the defaults stay.
    if (!dir.empty() && ReadWholeFile(PropertiesPath(dir), content))
        props_.Deserialize(content);
    lastSaveUs_ = startUs_ = nowUs_ = nowUs;
    EnterApplication();
    return true;
}

// Writes the whole flash image. A failed write is only reported on stderr, so the simulation runs
// on with the in-memory flash.
void Instrument::SaveFlash()
{
    if (opt_.stateDir.empty())
        return;
    const auto &bytes = flash_.Bytes();
    if (!WriteFileReplacing(FlashPath(opt_.stateDir), std::string(bytes.begin(), bytes.end())))
        std::fprintf(stderr, "mvsim: cannot write %s\n", FlashPath(opt_.stateDir).c_str());
}

// The dirty mark is cleared only after a successful write, so a failed save is tried again on a
// later Advance.
void Instrument::Flush()
{
    if (opt_.stateDir.empty() || !props_.Dirty())
        return;
    if (WriteFileReplacing(PropertiesPath(opt_.stateDir), props_.Serialize()))
        props_.ClearDirty();
}

std::string Instrument::RunningVersion() const
{
    return appVersion_.empty() ? opt_.target.ReportedVersion() : appVersion_;
}

// With fromBoot, the version comes from the image the boot loader holds. Otherwise every item 10
// of the system application file is examined, and the last one yields it. An image that names no
// version leaves appVersion_ empty, and RunningVersion then falls back to the target's version.
void Instrument::EnterApplication(bool fromBoot)
{
    mode_ = Mode::Application;
    if (fromBoot) {
        appVersion_ = ImageVersion(BytesOfHex(boot_.ImageHex()), opt_.target.name);
    } else {
        appVersion_.clear();
        if (const auto items = ReadFileItems(flash_.Bytes(), Geometry(), kSystemAppFile))
            for (const FlashItem &item : *items)
                if (item.id == kAppCodeItem)
                    appVersion_ = ImageVersion(BytesOfHex(ItemText(item)), opt_.target.name);
    }
    const SimTarget &t = opt_.target;
    // A target without speed tables runs at 9600 baud.
    line_.SetBaud(t.bauds.empty() ? 9600 : t.bauds[static_cast<size_t>(t.initSpeed)]);
    packet_.clear();
    engine_->Reset();
}

// The boot loader modes keep whatever speed the boot dialogue chose.
void Instrument::Break()
{
    packet_.clear();
    const SimTarget &t = opt_.target;
    if (mode_ == Mode::Application && !t.bauds.empty())
        line_.SetBaud(t.bauds[static_cast<size_t>(t.initSpeed)]);
}

// Only the timer is set here; Advance performs the announcement and the choice between boot loader
// and application once the timer runs out.
void Instrument::PowerCycle(uint64_t nowUs, bool stayInBootLoader, bool switchedOff)
{
    mode_ = Mode::Restarting;
    modeUntilUs_ = nowUs + kRestartUs;
    stayInBoot_ = stayInBootLoader;
    // The host may call this at any time. Only switchedOff discards queued output, so an answer
    // queued before a self-restart still goes out.
    if (switchedOff)
        line_.DropPending(nowUs);
    packet_.clear();
    boot_.Reset();
    engine_->Reset();
}

void Instrument::Receive(std::string_view bytes, uint64_t nowUs)
{
    line_.HostSends(bytes, nowUs);
    Advance(nowUs);
}

// Each Advance performs at most one mode step. Example: after PowerCycle at 0 µs, Advance(250000)
// opens the boot window until 1050000 µs, and Advance(1050000) then starts the application or
// stays in the boot loader.
void Instrument::Advance(uint64_t nowUs)
{
    nowUs_ = std::max(nowUs_, nowUs);
    if (mode_ == Mode::Restarting && nowUs >= modeUntilUs_) {
        mode_ = Mode::BootWindow;
        modeUntilUs_ = nowUs + kBootWindowUs;
        line_.SetBaud(BootLoader::Baud(0));
        line_.Send(std::string(BootLoader::kAnnounce) + opt_.target.delimiter, nowUs);
    }
    if (mode_ == Mode::BootWindow && nowUs >= modeUntilUs_) {
        // A damaged directory counts as empty, so the instrument stays in the boot loader.
        const auto directory = ReadDirectory(flash_.Bytes(), Geometry());
        bool application = false;
        for (const DirectoryEntry &e : directory.value_or(std::vector<DirectoryEntry>{}))
            application = application || (e.id >> 16) == 1;
        if (stayInBoot_ || !application)
            mode_ = Mode::BootLoader;
        else
            EnterApplication();
    }
    const std::string bytes = line_.Received(nowUs);
    if (!bytes.empty())
        ProcessBytes(bytes, nowUs);
    // The engine's clock is in milliseconds.
    if (mode_ == Mode::Application)
        engine_->Run(nowUs / 1000, kRunBudget);
    // A restart written by a program is performed only after the engine's turn, so the program
    // completes that run first.
    if (restartRequest_ > 0) {
        PowerCycle(nowUs, restartRequest_ == 2);
        restartRequest_ = 0;
    }
    // Dirty properties are written at most every half second. Example: a change at 100 ms is saved
    // by the first Advance at or after 500 ms past the last save.
    if (props_.Dirty() && nowUs - lastSaveUs_ >= kPropertySaveUs) {
        lastSaveUs_ = nowUs;
        Flush();
    }
}

std::vector<OutChunk> Instrument::TakeOutput(uint64_t nowUs) { return line_.Sent(nowUs); }

// The line's next event, or the end of the restart or boot window if that comes sooner.
uint64_t Instrument::NextDueUs() const
{
    uint64_t next = line_.NextDueUs();
    if (mode_ == Mode::Restarting || mode_ == Mode::BootWindow)
        next = std::min(next, modeUntilUs_);
    return next;
}

bool Instrument::ProgramsMayRun() const { return mode_ == Mode::Application; }

// The delimiter is appended after inner delimiters are replaced, so it ends the packet exactly
// once. The fault injector may alter or drop the answer, or delay it. Past 1 MiB of pending
// output, the answer is discarded.
void Instrument::Answer(std::string reply, uint64_t nowUs)
{
    // a delimiter inside a value would end the packet early and shift every later answer
    std::replace(reply.begin(), reply.end(), opt_.target.delimiter, ' ');
    reply += opt_.target.delimiter;
    if (!faults_.Apply(reply, opt_.target.delimiter) || line_.PendingOutput() > kMaxPendingOutput)
        return;
    line_.Send(reply, nowUs + static_cast<uint64_t>(faults_.DelayMs()) * 1000);
}

void Instrument::ProcessBytes(const std::string &bytes, uint64_t nowUs)
{
    for (char c : bytes) {
        switch (mode_) {
        case Mode::Restarting:
            // Bytes arriving during a restart are lost.
            break;
        case Mode::BootWindow:
        case Mode::BootLoader:
            // the boot loader reads lines ended by CR, LF or both
            if (c == '\r' || c == '\n' || c == opt_.target.delimiter) {
                std::string line;
                line.swap(packet_);
                if (!line.empty())
                    HandleBootLine(line, nowUs);
            } else if (packet_.size() < kMaxPacket) {
                packet_ += c;
            }
            break;
        case Mode::Application:
            // A leading LF is dropped only when LF is not itself the delimiter.
            if (c == '\n' && packet_.empty() && c != opt_.target.delimiter) {
                // the line feed of a CR LF line end (the boot dialogue's) starts no packet
            } else if (c == opt_.target.delimiter) {
                std::string request;
                request.swap(packet_);
                // Example: a packet of 65537 bytes gets the too-long error without being parsed,
                // while one of exactly 65536 bytes is handled.
                const auto reply = request.size() > kMaxPacket ? std::optional<std::string>("Err=Packet too long")
                                                               : Handle(request, nowUs);
                // A muted request still runs with all its effects; only its answer is suppressed.
                if (reply && std::find(muted_.begin(), muted_.end(), request) == muted_.end())
                    Answer(*reply, nowUs);
            } else if (packet_.size() <= kMaxPacket) {
                packet_ += c;
            }
            break;
        }
    }
}

// During the boot window, only "CGPI" claims the instrument. Any other line is ignored, and the
// window still ends with the application starting.
void Instrument::HandleBootLine(const std::string &line, uint64_t nowUs)
{
    if (mode_ == Mode::BootWindow) {
        if (line != "CGPI")
            return; // not for the boot loader: the application will start
        mode_ = Mode::BootLoader;
    }
    const BootLoader::Result r = boot_.Handle(line);
    if (r.reply)
        Answer(*r.reply, nowUs);
    // The reply is queued before the speed changes.
    if (r.speedIndex >= 0)
        line_.SetBaud(BootLoader::Baud(r.speedIndex));
    if (r.run)
        EnterApplication(true);
}

} // namespace mvsim
