/*
 * Serves the text requests of the VTPs: Handle sends queries, register writes and P commands each
 * to its own parser, and answers nullopt for a request that is none of these. PL text accumulates
 * in ram_, which PSnM decodes only when first needed and then shares among every VTP started from
 * it until PC, PL or Reset discards it. lastStarted_ is the VTP whose registers ?G and >G reach
 * when no @n is given. Run only hands time and budget to the cluster.
 */
#include "VtpEngine.h"

#include <string_view>
#include <vector>

#include "MiscStuff.h"
#include "VtpCluster.h"
#include "VtpValues.h"

namespace mvsim
{

namespace
{

// Whole decimal number of 1 to 9 digits making up all of Text.
bool ReadDigits(std::string_view text, int &value) { return ParseDecimalDigits(text, value); }

// Accepts ?VN, ?VS, ?GN and ?GS at the start.
bool IsQuery(std::string_view part)
{
    return part.size() >= 3 && part[0] == '?' && (part[1] == 'V' || part[1] == 'G') &&
           (part[2] == 'N' || part[2] == 'S');
}

std::string Refused(const std::string &reason)
{
    // Refusals answer with Err= before the reason.
    return "Err=" + reason;
}

class VtpEngine final : public ProgramEngine
{
  public:
    explicit VtpEngine(const VtpLimits &limits) : cluster_(limits) {}

    void Attach(InstrumentPort *port) override { cluster_.Attach(port); }

    std::optional<std::string> Handle(const std::string &request) override
    {
        // Queries are tried first, then >G writes, then P commands; anything else is not this
        // engine's.
        if (IsQuery(request))
            return Queries(request);
        if (request.size() > 3 && request[0] == '>' && request[1] == 'G')
            return Write(request);
        if (request.size() < 2 || request[0] != 'P')
            return std::nullopt;
        return Command(request);
    }

    void Run(uint64_t nowMs, int64_t budget) override { cluster_.Run(nowMs, budget); }

    void Reset() override
    {
        cluster_.Reset();
        ram_.clear();
        ramProgram_.reset();
        // Register access without @n falls back to VTP 1 again.
        lastStarted_ = 1;
    }

  private:
    std::optional<std::string> Command(const std::string &request)
    {
        std::string_view code = std::string_view(request).substr(0, 2);
        std::string_view rest = std::string_view(request).substr(2);
        // PC clears the RAM program only when nothing follows it.
        if (code == "PC" && rest.empty()) {
            ram_.clear();
            ramProgram_.reset();
            return "OK";
        }
        if (code == "PL")
            return Load(rest);
        if (code == "PS")
            return StartCommand(rest);
        // Any other P code is left to others.
        if (code != "PX" && code != "PH" && code != "PT" && code != "PR")
            return std::nullopt;
        int number = 0;
        if (!ReadDigits(rest, number))
            return std::nullopt;
        // 0 applies the command to every VTP; PT0 then steps just the halted ones, as Step ignores
        // the rest, and is not refused.
        if (number == 0) {
            for (int n = 1; n <= cluster_.Count(); ++n)
                Apply(code, *cluster_.Find(n));
            return "OK";
        }
        Vtp *vtp = cluster_.Find(number);
        if (!vtp)
            return Refused("No VTP " + std::to_string(number));
        // A single VTP must be halted to step; otherwise the command is refused.
        if (code == "PT" && vtp->state != kHalted)
            return Refused("VTP " + std::to_string(number) + " is not halted");
        Apply(code, *vtp);
        return "OK";
    }

    void Apply(std::string_view code, Vtp &vtp)
    {
        // Only PT reaches the last branch, so it steps.
        if (code == "PX")
            cluster_.Stop(vtp);
        else if (code == "PH")
            cluster_.Halt(vtp);
        else if (code == "PR")
            cluster_.Resume(vtp);
        else
            cluster_.Step(vtp);
    }

    std::string Load(std::string_view piece)
    {
        // Quoted text is unquoted; anything else is loaded as it stands.
        std::string text = !piece.empty() && piece[0] == '"' ? UnquoteText(piece) : std::string(piece);
        // A load that would overflow ramSize is refused whole: with ramSize 100 and 90 bytes held,
        // an 11-byte piece adds nothing.
        if (ram_.size() + text.size() > static_cast<size_t>(cluster_.Limits().ramSize))
            return Refused("Program memory full");
        ram_ += text;
        // The cached decode no longer matches the text, so PSnM decodes again.
        ramProgram_.reset();
        return "OK";
    }

    // PSnM: the RAM program on VTP n; PSnFm: flash program file m on VTP n.
    std::optional<std::string> StartCommand(std::string_view rest)
    {
        // "PS2M" starts the RAM program on VTP 2, "PS1F6" program file 6 on VTP 1; M must end the
        // command and F must be followed by digits.
        size_t letter = rest.find_first_of("MF");
        int number = 0, file = 0;
        if (letter == std::string_view::npos || !ReadDigits(rest.substr(0, letter), number))
            return std::nullopt;
        bool fromRam = rest[letter] == 'M';
        if (fromRam ? letter + 1 != rest.size() : !ReadDigits(rest.substr(letter + 1), file))
            return std::nullopt;
        // An unknown VTP is refused before any program is decoded.
        if (!cluster_.Find(number))
            return Refused("No VTP " + std::to_string(number));
        std::shared_ptr<const Program> program;
        if (fromRam) {
            if (ram_.empty())
                return Refused("No program in memory");
            if (!ramProgram_)
                ramProgram_ = DecodeProgram(ram_, cluster_.Limits());
            program = ramProgram_;
        } else {
            program = cluster_.LoadProgramFile(file);
            if (!program)
                return Refused("No program file " + std::to_string(file));
        }
        // Source -1 marks a RAM program, otherwise the file number; execution starts at
        // instruction 0.
        cluster_.Start(number, std::move(program), fromRam ? -1 : file, 0);
        lastStarted_ = number;
        return "OK";
    }

    std::optional<std::string> Queries(const std::string &request)
    {
        std::vector<std::string_view> parts;
        std::string_view all(request);
        for (size_t start = 0;;) {
            size_t colon = all.find(':', start);
            // With no colon left, npos as the length takes the rest of the request.
            parts.push_back(all.substr(start, colon == std::string_view::npos ? colon : colon - start));
            if (colon == std::string_view::npos)
                break;
            start = colon + 1;
        }
        // Every part must be a query, or the whole request is passed on.
        for (std::string_view part : parts)
            if (!IsQuery(part))
                return std::nullopt; // a mix with other requests is not ours
        std::string answer;
        for (size_t i = 0; i < parts.size(); ++i) {
            std::string value;
            // One unknown part refuses the whole request; answers are joined by colons, so
            // "?VN101:?GN5" gives two values.
            if (!Query(parts[i], value))
                return Refused("Unknown variable " + std::string(parts[i]));
            if (i)
                answer += ':';
            answer += value;
        }
        return answer;
    }

    // ?VNnXX / ?VSnXX: VTP variable XX of VTP n. ?GNr / ?GSr: register r of the
    // VTP started last ("?GNr@n": of VTP n); r from the offset on is global.
    bool Query(std::string_view part, std::string &value)
    {
        bool isText = part[2] == 'S';
        std::string_view rest = part.substr(3);
        double num = 0;
        std::string text;
        if (part[1] == 'V') {
            int digits = 0;
            // Exactly three digits: the first is the VTP, the last two the variable, so "?VN203"
            // reads variable 3 of VTP 2.
            if (rest.size() != 3 || !ReadDigits(rest, digits))
                return false;
            Vtp *vtp = cluster_.Find(digits / 100);
            if (!vtp || !cluster_.ReadVariable(*vtp, digits % 100, isText, num, text))
                return false;
        } else {
            int vtpNumber = lastStarted_, reg = 0;
            size_t at = rest.find('@');
            if (at != std::string_view::npos && !ReadDigits(rest.substr(at + 1), vtpNumber))
                return false;
            Vtp *vtp = cluster_.Find(vtpNumber);
            // With no @ the length npos takes the whole rest as the register number.
            if (!vtp || !ReadDigits(rest.substr(0, at), reg) ||
                !cluster_.ReadRegister(*vtp, reg, isText, num, text))
                return false;
        }
        // Texts come back quoted, numbers as ValueText formats them.
        value = isText ? QuoteText(text) : ValueText(num);
        return true;
    }

    // >GNr=number / >GSr="text": register r of the VTP started last
    // (">GNr@n=": of VTP n), as "?GNr" reads it. A text is everything
    // between its first and last mark.
    std::optional<std::string> Write(const std::string &request)
    {
        if (request[2] != 'N' && request[2] != 'S')
            return std::nullopt;
        const bool isText = request[2] == 'S';
        const size_t eq = request.find('=');
        if (eq == std::string::npos)
            return std::nullopt;
        // Between the letter after G and the equals sign: the register, optionally with @n.
        std::string_view place = std::string_view(request).substr(3, eq - 3);
        std::string value = request.substr(eq + 1);
        int vtpNumber = lastStarted_, reg = 0;
        size_t at = place.find('@');
        if ((at != std::string_view::npos && !ReadDigits(place.substr(at + 1), vtpNumber)) ||
            !ReadDigits(place.substr(0, at), reg))
            return Refused("Unknown variable");
        Vtp *vtp = cluster_.Find(vtpNumber);
        if (!vtp)
            return Refused("No VTP " + std::to_string(vtpNumber));
        double num = 0;
        std::string text;
        if (isText) {
            // A text must be quoted; quotes inside are kept, so "A"B" stores A"B.
            if (value.size() < 2 || value.front() != '"' || value.back() != '"')
                return Refused("Invalid value");
            text = value.substr(1, value.size() - 2);
            // Control characters below 0x20 refuse the write.
            for (char c : text)
                if (static_cast<unsigned char>(c) < 0x20)
                    return Refused("Invalid value");
        } else if (!PlainNumber(value, num)) {
            return Refused("Invalid value");
        }
        // An out-of-range or negative register number is refused here.
        if (!cluster_.WriteRegister(*vtp, reg, isText, num, text))
            return Refused("Unknown variable");
        return "OK";
    }

    // "-", digits and at most one "." (at least one digit).
    static bool PlainNumber(const std::string &text, double &value)
    {
        // An optional minus, then digits and at most one point: "-" alone and "1.2.3" fail, ".5"
        // passes.
        size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
        bool digit = false, point = false;
        for (size_t k = i; k < text.size(); ++k) {
            if (text[k] == '.' && !point)
                point = true;
            else if (text[k] >= '0' && text[k] <= '9')
                digit = true;
            else
                return false;
        }
        if (!digit)
            return false;
        value = std::stod(text);
        return true;
    }

    VtpCluster cluster_;
    std::string ram_;
    // Decoded form of ram_, empty until a PSnM needs it.
    std::shared_ptr<const Program> ramProgram_;
    int lastStarted_ = 1;
};

} // namespace

std::unique_ptr<ProgramEngine> MakeVtpEngine()
{
    // Uses the default VtpLimits.
    return MakeVtpEngine(VtpLimits());
}

std::unique_ptr<ProgramEngine> MakeVtpEngine(const VtpLimits &limits)
{
    return std::make_unique<VtpEngine>(limits);
}

} // namespace mvsim
