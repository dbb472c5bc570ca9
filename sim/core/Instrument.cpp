#include "Instrument.h"

#include "FactoryFlash.h"
#include "INIdata.h"
#include "MiscStuff.h"
#include "EngineChoice.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace mvsim {

namespace {

constexpr size_t kMaxPacket = 65536;
constexpr int64_t kRunBudget = 20000;         // VTP instructions per turn of the loop
constexpr uint64_t kPropertySaveUs = 500'000; // property values are saved at most this often

// A number of 1 to 9 digits, nothing else.
bool ParseDigits(std::string_view text, int &value)
{
    if (text.empty() || text.size() > 9)
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

std::string Err(const std::string &reason) { return "Err=" + reason; }

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string FlashPath(const std::string &dir) { return (std::filesystem::path(dir) / "flash.bin").string(); }
std::string PropertiesPath(const std::string &dir)
{
    return (std::filesystem::path(dir) / "properties.dat").string();
}

} // namespace

Instrument::Instrument(InstrumentOptions options)
    : opt_(std::move(options)), props_(opt_.target.properties), faults_(opt_.faults),
      engine_(std::move(opt_.engine))
{
    if (!engine_)
        engine_ = MakeProgramEngine(opt_.target.vtpFile);
    engine_->Attach(this);
    line_.SetThrottle(opt_.throttle);
}

Instrument::~Instrument() = default;

FlashGeometry Instrument::Geometry() const
{
    const SimTarget &t = opt_.target;
    return {t.FlashBytes(), t.sectorSize, t.maxFiles, t.dirBase};
}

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
        if (!dir.empty())
            SaveFlash();
    }
    if (!dir.empty() && ReadWholeFile(PropertiesPath(dir), content))
        props_.Deserialize(content);
    lastSaveUs_ = nowUs;
    EnterApplication();
    return true;
}

void Instrument::SaveFlash()
{
    if (opt_.stateDir.empty())
        return;
    const auto &bytes = flash_.Bytes();
    if (!WriteFileReplacing(FlashPath(opt_.stateDir), std::string(bytes.begin(), bytes.end())))
        std::fprintf(stderr, "mvsim: cannot write %s\n", FlashPath(opt_.stateDir).c_str());
}

void Instrument::Flush()
{
    if (opt_.stateDir.empty() || !props_.Dirty())
        return;
    if (WriteFileReplacing(PropertiesPath(opt_.stateDir), props_.Serialize()))
        props_.ClearDirty();
}

void Instrument::EnterApplication()
{
    mode_ = Mode::Application;
    const SimTarget &t = opt_.target;
    line_.SetBaud(t.bauds.empty() ? 9600 : t.bauds[static_cast<size_t>(t.initSpeed)]);
    packet_.clear();
    engine_->Reset();
}

void Instrument::PowerCycle(uint64_t nowUs, bool stayInBootLoader)
{
    mode_ = Mode::Restarting;
    modeUntilUs_ = nowUs + kRestartUs;
    stayInBoot_ = stayInBootLoader;
    packet_.clear();
    boot_.Reset();
    engine_->Reset();
}

void Instrument::Receive(std::string_view bytes, uint64_t nowUs)
{
    line_.HostSends(bytes, nowUs);
    Advance(nowUs);
}

void Instrument::Advance(uint64_t nowUs)
{
    if (mode_ == Mode::Restarting && nowUs >= modeUntilUs_) {
        mode_ = Mode::BootWindow;
        modeUntilUs_ = nowUs + kBootWindowUs;
        line_.SetBaud(BootLoader::Baud(0));
        line_.Send(std::string(BootLoader::kAnnounce) + opt_.target.delimiter, nowUs);
    }
    if (mode_ == Mode::BootWindow && nowUs >= modeUntilUs_) {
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
    if (mode_ == Mode::Application)
        engine_->Run(nowUs / 1000, kRunBudget);
    if (props_.Dirty() && nowUs - lastSaveUs_ >= kPropertySaveUs) {
        lastSaveUs_ = nowUs;
        Flush();
    }
}

std::vector<OutChunk> Instrument::TakeOutput(uint64_t nowUs) { return line_.Sent(nowUs); }

uint64_t Instrument::NextDueUs() const
{
    uint64_t next = line_.NextDueUs();
    if (mode_ == Mode::Restarting || mode_ == Mode::BootWindow)
        next = std::min(next, modeUntilUs_);
    return next;
}

bool Instrument::ProgramsMayRun() const { return mode_ == Mode::Application; }

void Instrument::Answer(std::string reply, uint64_t nowUs)
{
    reply += opt_.target.delimiter;
    if (!faults_.Apply(reply, opt_.target.delimiter))
        return;
    line_.Send(reply, nowUs + static_cast<uint64_t>(faults_.DelayMs()) * 1000);
}

void Instrument::ProcessBytes(const std::string &bytes, uint64_t nowUs)
{
    for (char c : bytes) {
        switch (mode_) {
        case Mode::Restarting:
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
            if (c == '\n' && packet_.empty() && c != opt_.target.delimiter) {
                // the line feed of a CR LF line end (the boot dialogue's) starts no packet
            } else if (c == opt_.target.delimiter) {
                std::string request;
                request.swap(packet_);
                const auto reply = request.size() > kMaxPacket ? std::optional<std::string>(Err("Packet too long"))
                                                               : Handle(request, nowUs);
                if (reply)
                    Answer(*reply, nowUs);
            } else if (packet_.size() <= kMaxPacket) {
                packet_ += c;
            }
            break;
        }
    }
}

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
    if (r.speedIndex >= 0)
        line_.SetBaud(BootLoader::Baud(r.speedIndex));
    if (r.run)
        EnterApplication();
}

std::optional<std::string> Instrument::Handle(const std::string &request, uint64_t nowUs)
{
    const SimTarget &t = opt_.target;
    if (!t.testCmd.empty() && request == t.testCmd) {
        std::string reply = "MVOK";
        reply.resize(static_cast<size_t>(std::max(t.testRxLength, 0)), '.');
        return reply;
    }
    if (!t.nameQuery.empty() && request == t.nameQuery)
        return QuoteText(t.name + " Sim [" + t.ReportedVersion() + "]");
    for (size_t n = 0; n < t.speedCmds.size(); ++n) {
        if (!t.speedCmds[n].empty() && request == t.speedCmds[n]) {
            line_.SetBaud(t.bauds[n]); // no answer; the new speed holds from the next byte
            return std::nullopt;
        }
    }
    if (request.empty())
        return Err("Unknown command");
    switch (request[0]) {
    case '?':
        return HandleQuery(request);
    case '>':
        return HandleSet(request, nowUs);
    case 'F':
        return HandleFlash(request);
    case 'P': {
        const auto reply = engine_->Handle(request);
        return reply ? reply : Err("Unknown command");
    }
    default:
        return Err("Unknown command");
    }
}

std::optional<std::string> Instrument::HandleQuery(const std::string &request)
{
    const SimTarget &t = opt_.target;
    std::string answer;
    bool first = true;
    for (const std::string &piece : ParseFields(request, ':', 1000)) {
        std::string value, error;
        int index = 0;
        if (piece.size() > 3 && piece[1] == 'H' && (piece[2] == 'N' || piece[2] == 'S') &&
            ParseDigits(std::string_view(piece).substr(3), index)) {
            value = PropertyValue(index, piece[2] == 'S', error);
        } else if (piece.size() > 3 && (piece[1] == 'V' || piece[1] == 'G')) {
            const auto reply = engine_->Handle(piece);
            if (!reply)
                error = "Unknown query";
            value = reply.value_or("");
        } else if (!t.halVersionCmd.empty() && piece == t.halVersionCmd) {
            bool found = false;
            value = SpecialText("SYSTEM.HALID", found);
        } else if (!t.ffsVersionCmd.empty() && piece == t.ffsVersionCmd) {
            bool found = false;
            value = SpecialText("SYSTEM.FFSID", found);
        } else if (!t.vtpVersionCmd.empty() && piece == t.vtpVersionCmd) {
            bool found = false;
            value = SpecialText("SYSTEM.VTPID", found);
        } else {
            error = "Unknown query";
        }
        if (!error.empty())
            return Err(error);
        answer += (first ? "" : ":") + value;
        first = false;
    }
    return answer;
}

std::string Instrument::PropertyValue(int index, bool asText, std::string &error)
{
    error = props_.CheckGet(index, asText);
    if (!error.empty())
        return {};
    const std::string name = props_.Find(index)->Name();
    if (asText) {
        bool found = false;
        std::string text = SpecialText(name, found);
        return QuoteText(found ? text : props_.Text(index));
    }
    double number = props_.Number(index);
    SpecialNumber(name, number);
    return NumberText(number);
}

std::optional<std::string> Instrument::HandleSet(const std::string &request, uint64_t nowUs)
{
    const size_t eq = request.find('=');
    int index = 0;
    if (request.size() < 5 || request[1] != 'H' || (request[2] != 'N' && request[2] != 'S') ||
        eq == std::string::npos || !ParseDigits(std::string_view(request).substr(3, eq - 3), index))
        return Err("Unknown command");
    const bool asText = request[2] == 'S';
    std::string error = props_.CheckSet(index, asText);
    if (!error.empty())
        return Err(error);
    const std::string value = request.substr(eq + 1);
    if (asText) {
        if (value.size() < 2 || value.front() != '"' || value.back() != '"')
            return Err("Invalid value");
        std::string text = value.substr(1, value.size() - 2);
        for (size_t at = text.find("\"\""); at != std::string::npos; at = text.find("\"\"", at + 1))
            text.erase(at, 1);
        for (char c : text)
            if (static_cast<unsigned char>(c) < 0x20)
                return Err("Invalid value");
        props_.SetText(index, text);
        return std::string("OK");
    }
    double number = 0;
    error = props_.ParseNumber(index, value, number);
    if (!error.empty())
        return Err(error);
    props_.SetNumber(index, number);
    if (props_.Find(index)->Name() == "SYSTEM.RESTART" && number >= 1) {
        Answer("OK", nowUs); // acknowledged, then the instrument restarts
        PowerCycle(nowUs, number >= 2);
        return std::nullopt;
    }
    return std::string("OK");
}

std::optional<std::string> Instrument::HandleFlash(const std::string &request)
{
    std::string_view r(request);
    int block = 0;
    auto done = [&](const std::string &error) { return error.empty() ? std::string("OK") : Err(error); };
    if (r.substr(0, 6) == "FERASE" && ParseDigits(r.substr(6), block)) {
        const std::string error = flash_.Erase(block);
        if (error.empty())
            SaveFlash();
        return done(error);
    }
    if (r.substr(0, 2) == "FL" && ParseDigits(r.substr(2), block))
        return done(flash_.Load(block));
    if (r.substr(0, 2) == "FS" && ParseDigits(r.substr(2), block)) {
        const std::string error = flash_.Store(block);
        if (error.empty())
            SaveFlash();
        return done(error);
    }
    const size_t bar = r.find('|');
    int offset = 0;
    if (bar == std::string_view::npos || !ParseDigits(r.substr(2, bar - 2), offset))
        return Err("Unknown command");
    const std::string_view arg = r.substr(bar + 1);
    if (r.substr(0, 2) == "FR") {
        int count = 0;
        std::string hex;
        if (!ParseDigits(arg, count))
            return Err("Invalid byte count");
        const std::string error = flash_.Read(offset, count, hex);
        return error.empty() ? "\"" + hex + "\"" : Err(error);
    }
    if (r.substr(0, 2) == "FW") {
        if (arg.size() < 4 || arg.front() != '"' || arg.back() != '"' || arg.size() % 2 != 0)
            return Err("Invalid hex data");
        std::vector<uint8_t> data;
        for (size_t i = 1; i + 2 < arg.size(); i += 2) {
            const int hi = HexDigit(arg[i]), lo = HexDigit(arg[i + 1]);
            if (hi < 0 || lo < 0)
                return Err("Invalid hex data");
            data.push_back(static_cast<uint8_t>(hi * 16 + lo));
        }
        return done(flash_.Write(offset, data));
    }
    return Err("Unknown command");
}

const FlashItem *Instrument::SelectedItem(uint32_t fileId, int itemId)
{
    auto items = ReadFileItems(flash_.Bytes(), Geometry(), fileId);
    itemCache_ = items.value_or(std::vector<FlashItem>{});
    for (const FlashItem &item : itemCache_)
        if (static_cast<int64_t>(item.id) == itemId)
            return &item;
    return nullptr;
}

std::string Instrument::SpecialText(const std::string &name, bool &found)
{
    const SimTarget &t = opt_.target;
    found = true;
    char text[64];
    if (name == "SYSTEM.SOFTID")
        return t.name + " System [" + t.ReportedVersion() + "]";
    if (name == "SYSTEM.HALID") {
        std::snprintf(text, sizeof text, "HAL [%d.1]", std::max(1, static_cast<int>(std::ceil(t.hopVrs))));
        return text;
    }
    if (name == "SYSTEM.FFSID")
        return "FFS [" + std::to_string(t.ffsVersion) + ".0]";
    if (name == "SYSTEM.VTPID") {
        std::snprintf(text, sizeof text, "VTP [%.1f]", t.vtpVersion);
        return text;
    }
    if (name == "SYSTEM.UNITID") {
        std::string model;
        for (char c : t.name)
            if (c != '-')
                model += c;
        return model + "-" + opt_.serial;
    }
    if (name == "SYSTEM.PARAMGETSTR") {
        const FlashItem *item = SelectedItem(0x20000, static_cast<int>(props_.Number(props_.IndexOf("SYSTEM.PARAMID"))));
        return item ? ItemText(*item) : std::string();
    }
    if (name == "FILE.ITEMSTRING") {
        const uint32_t file = static_cast<uint32_t>(props_.Number(props_.IndexOf("FILE.IDHIGH"))) << 16 |
                              static_cast<uint32_t>(props_.Number(props_.IndexOf("FILE.IDLOW")));
        const FlashItem *item = SelectedItem(file, static_cast<int>(props_.Number(props_.IndexOf("FILE.ITEMID"))));
        return item ? ItemText(*item) : std::string();
    }
    found = false;
    return {};
}

bool Instrument::SpecialNumber(const std::string &name, double &value)
{
    auto number = [&](const char *key) { return props_.Number(props_.IndexOf(key)); };
    const uint32_t file = static_cast<uint32_t>(number("FILE.IDHIGH")) << 16 | static_cast<uint32_t>(number("FILE.IDLOW"));
    const FlashItem *item = nullptr;
    if (name == "SYSTEM.PARAMTYPE" || name == "SYSTEM.PARAMGETNUM")
        item = SelectedItem(0x20000, static_cast<int>(number("SYSTEM.PARAMID")));
    else if (name == "FILE.ITEMTYPE" || name == "FILE.ITEMNUMBER")
        item = SelectedItem(file, static_cast<int>(number("FILE.ITEMID")));
    else if (name == "FILE.EXIST") {
        value = ReadFileItems(flash_.Bytes(), Geometry(), file) ? 1 : 0;
        return true;
    } else
        return false;
    const bool type = name == "SYSTEM.PARAMTYPE" || name == "FILE.ITEMTYPE";
    value = !item ? 0 : type ? item->type : ItemNumber(*item);
    return true;
}

bool Instrument::GetProperty(int index, bool isText, std::string &value, std::string &error)
{
    value = PropertyValue(index, isText, error);
    if (!error.empty())
        return false;
    if (isText)
        value = UnquoteText(value);
    return true;
}

bool Instrument::SetProperty(int index, bool isText, const std::string &value, std::string &error)
{
    error = props_.CheckSet(index, isText);
    if (!error.empty())
        return false;
    if (isText) {
        props_.SetText(index, value);
        return true;
    }
    double number = 0;
    error = props_.ParseNumber(index, value, number);
    if (!error.empty())
        return false;
    props_.SetNumber(index, number);
    return true;
}

bool Instrument::ReadProgramFile(int number, std::string &objectCode)
{
    if (number < 0 || number > 65535)
        return false;
    const FlashItem *item = SelectedItem(0x30000u + static_cast<uint32_t>(number), 11);
    if (!item)
        return false;
    objectCode = ItemText(*item);
    return true;
}

} // namespace mvsim
