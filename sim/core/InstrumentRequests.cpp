// The requests of the running instrument: identity, speed, properties, flash, programs.
#include "Instrument.h"

#include "MiscStuff.h"

#include <algorithm>

namespace mvsim {

namespace {

// A number of 1 to 9 digits, nothing else.
bool ParseDigits(std::string_view text, int &value) { return ParseDecimalDigits(text, value); }

// Every refusal in this file is a reply of this form.
std::string Err(const std::string &reason) { return "Err=" + reason; }

int HexDigit(char c) { return HexDigitValue(c); }

} // namespace

// The target's own fixed commands are matched whole before any prefix dispatch. A test command or
// speed command that begins with '?' or '>' therefore never reaches the property handlers.
std::optional<std::string> Instrument::Handle(const std::string &request, uint64_t nowUs)
{
    nowUs_ = std::max(nowUs_, nowUs);
    const SimTarget &t = opt_.target;
    if (!t.testCmd.empty() && request == t.testCmd) {
        std::string reply = "MVOK";
        // Padding with '.' gives exactly testRxLength characters. Example: 8 gives "MVOK....", and
        // a length below 4 cuts "MVOK" short.
        reply.resize(static_cast<size_t>(std::max(t.testRxLength, 0)), '.');
        return reply;
    }
    if (!t.nameQuery.empty() && request == t.nameQuery)
        return QuoteText(t.name + " Sim [" + RunningVersion() + "]");
    for (size_t n = 0; n < t.speedCmds.size(); ++n) {
        if (!t.speedCmds[n].empty() && request == t.speedCmds[n]) {
            // Speed command n selects the n-th baud rate in the same table.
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
        // Requests beginning ">G" go to the engine; every other '>' request is a property set.
        if (request.size() > 1 && request[1] == 'G') { // a VTP register
            const auto reply = engine_->Handle(request);
            return reply ? reply : Err("Unknown command");
        }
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

// Pieces separated by ':' are answered in order and joined with ':'. Example: "?HN12:?HS3" gives a
// number and a quoted text. The first failing piece replaces the whole answer with its error. The
// first character of each piece is not examined.
std::optional<std::string> Instrument::HandleQuery(const std::string &request)
{
    const SimTarget &t = opt_.target;
    std::string answer;
    bool first = true;
    for (const std::string &piece : ParseFields(request, ':', 1000)) {
        std::string value, error;
        int index = 0;
        // The digits after ?HN or ?HS are the property index; ParseDigits accepts 1 to 9 digits.
        if (piece.size() > 3 && piece[1] == 'H' && (piece[2] == 'N' || piece[2] == 'S') &&
            ParseDigits(std::string_view(piece).substr(3), index)) {
            value = PropertyValue(index, error);
        } else if (piece.size() > 3 && (piece[1] == 'V' || piece[1] == 'G')) {
            const auto reply = engine_->Handle(piece);
            if (!reply)
                error = "Unknown query";
            else if (reply->compare(0, 4, "Err=") == 0)
                return reply; // a refusal is the whole answer, never one of the values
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

// For a text, the order is a computed special text, then the line model, then the stored text. For
// a number, the order is the model, which may also report an error, then a computed special
// number, then the type behaviour, then the simulated readings, with the stored number as the
// base.
std::string Instrument::PropertyValue(int index, std::string &error)
{
    error = props_.CheckGet(index);
    if (!error.empty())
        return {};
    const PropertyDef &p = *props_.Find(index);
    const std::string name = p.Name();
    if (p.isText) {
        bool found = false;
        std::string text = SpecialText(name, found);
        if (!found && model_)
            found = model_->ReadText(name, ModelSeconds(), text);
        return QuoteText(found ? text : props_.Text(index));
    }
    double number = 0;
    if (model_ && model_->ReadNumber(name, ModelSeconds(), number, error))
        return error.empty() ? NumberText(number) : std::string();
    number = props_.Number(index); // after the model has brought its settings up to date
    if (!SpecialNumber(name, number) && !(behaviour_ && behaviour_->Read(name, nowUs_ - startUs_, number)))
        readings_.Value(index, nowUs_ - startUs_, number);
    return NumberText(number);
}

// Accepts ">HN<index>=<number>" or ">HS<index>="<text>"". The shortest form that passes, such as
// ">HN1=", has 5 characters.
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
        // the host sends the text as it is between the marks, inner marks included
        const std::string text = value.substr(1, value.size() - 2);
        // Control characters are refused; inner quote marks are kept as sent.
        for (char c : text)
            if (static_cast<unsigned char>(c) < 0x20)
                return Err("Invalid value");
        props_.SetText(index, text);
        ModelWritten(index);
        if (behaviour_)
            behaviour_->Wrote(props_.Find(index)->Name(), nowUs_ - startUs_);
        return std::string("OK");
    }
    double number = 0;
    error = props_.ParseNumber(index, value, number);
    if (!error.empty())
        return Err(error);
    props_.SetNumber(index, number);
    if (behaviour_)
        behaviour_->Wrote(props_.Find(index)->Name(), nowUs_ - startUs_);
    ModelWritten(index);
    const std::string name = props_.Find(index)->Name();
    // the MV-6620 also restarts on SYSTEM.RESET (an MV-31 keeps it as a plain value)
    if ((name == "SYSTEM.RESTART" || (name == "SYSTEM.RESET" && opt_.target.type == 3)) && number >= 1) {
        Answer("OK", nowUs); // acknowledged, then the instrument restarts
        PowerCycle(nowUs, number >= 2);
        return std::nullopt;
    }
    return std::string("OK");
}

void Instrument::ModelWritten(int index)
{
    if (model_)
        model_->Written(props_.Find(index)->Name(), ModelSeconds());
}

// FERASE and FS save the flash file after they succeed; FL does not. FR and FW carry a decimal
// offset between the two-letter prefix and '|'. Example: "FR100|16" reads 16 bytes at offset 100.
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
        // The bytes come back as quoted hexadecimal.
        return error.empty() ? "\"" + hex + "\"" : Err(error);
    }
    if (r.substr(0, 2) == "FW") {
        // The data must be quoted and hold an even, non-zero number of hex digits. Example:
        // "\"0A1B\"" has length 6, the loop runs at i = 1 and 3, and it writes the bytes 0x0A and
        // 0x1B.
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
} // namespace mvsim
