/*
 * Builds the status and detail requests of the processor status window and reads their
 * colon-joined answers into captions and register values. SplitAnswer cuts an answer into pieces;
 * ReadDetails takes them in the order DetailRequest asked for them and keeps the previous values
 * for pieces a short answer lacks.
 */
#include "VtpQueries.h"

#include "LeadingNumber.h"
#include "MiscStuff.h"

namespace VtpQueries
{

std::string StatusRequest() { return "?VN103:?VN203:?VN303:?VN403"; }

std::string DetailRequest(int Vtp)
{
    const std::string n = std::to_string(Vtp);
    std::string out;
    // The "#" in each query becomes the VTP number; for VTP 2 the first piece is "?VN200".
    for (const char *q : {"?VN#00", "?VN#01", "?VN#02", "?VN#04", "?VN#06", "?VN#07", "?VS#06", "?VS#07"}) {
        std::string piece = q;
        piece.replace(piece.find('#'), 1, n);
        out += (out.empty() ? "" : ":") + piece;
    }
    return out;
}

std::vector<std::string> SplitAnswer(const std::string &Answer)
{
    std::vector<std::string> pieces;
    if (Answer.empty() || Answer.front() == ':')
        return pieces;
    size_t start = 0;
    // A colon is appended so the last piece ends at one too: "5:7" gives "5" and "7", "5:" gives
    // "5" and an empty piece.
    const std::string text = Answer + ":";
    for (size_t colon = text.find(':'); colon != std::string::npos; colon = text.find(':', start)) {
        pieces.push_back(text.substr(start, colon - start));
        start = colon + 1;
    }
    return pieces;
}

std::string RunStateCaption(int Vtp, int State)
{
    const std::string head = "#" + std::to_string(Vtp);
    // States 0, 1, 2 and 4 have names; any other, e.g. 3, shows as "Error 3".
    switch (State) {
    case 0:
        return head + ":  Stopped    ";
    case 1:
        return head + ":  Running    ";
    case 2:
        return head + ":  Halt           ";
    case 4:
        return head + ":  Event-Wait  ";
    default:
        return head + ":  Error " + std::to_string(State);
    }
}

std::string SourceText(long long Source)
{
    if (Source == -1)
        return "RAM";
    if (Source == 0)
        return "(none)";
    return "File#: " + std::to_string(Source);
}

std::string SingleText(double Value) { return NumberText(static_cast<float>(Value)); }

Details ReadDetails(const std::vector<std::string> &Pieces, const Details &Previous)
{
    Details d = Previous;
    auto integer = [&](size_t i, long long &out) {
        if (i < Pieces.size())
            out = LeadingInteger(Pieces[i]);
    };
    integer(0, d.Source);
    integer(1, d.ProgramCounter);
    integer(2, d.StackCounter);
    integer(3, d.SuspendTime);
    if (Pieces.size() > 4) {
        // Both accumulator and scratch numerics are read twice from the same piece: as an integer
        // and as single-precision text.
        d.AccumNumeric = LeadingInteger(Pieces[4]);
        d.AccumNumericText = SingleText(LeadingNumber(Pieces[4]));
    }
    if (Pieces.size() > 5) {
        d.ScratchNumeric = LeadingInteger(Pieces[5]);
        d.ScratchNumericText = SingleText(LeadingNumber(Pieces[5]));
    }
    // String registers are kept as they come, quotation marks included.
    if (Pieces.size() > 6)
        d.AccumString = Pieces[6];
    if (Pieces.size() > 7)
        d.ScratchString = Pieces[7];
    return d;
}

} // namespace VtpQueries
