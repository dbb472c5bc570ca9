/*
 * Turns a variable's symbol-file location into the instrument's read and write requests. "G"
 * locations read as "?G..@vtp" and write as ">G..@vtp=". "V" locations read a VTP's stack
 * register, shifted two per open LOOP, and constants take their value from their "I" location with
 * no request.
 */
#include "VariableAccess.h"

#include "LeadingNumber.h"
#include "MiscStuff.h"

namespace
{

bool RegisterLocation(const std::string &Location, char Kind, int &Number)
{
    // A location is the kind letter, then N or S, then decimal digits: "GS20" gives 20, while "GN"
    // is too short.
    if (Location.size() < 3 || Location[0] != Kind || (Location[1] != 'N' && Location[1] != 'S'))
        return false;
    return ParseDecimalDigits(Location.substr(2), Number);
}

bool PlainNumber(const std::string &Text)
{
    // An optional leading "-", then digits with at most one "." and at least one digit: "-1.5"
    // passes, but "." and "+1" do not.
    size_t i = !Text.empty() && Text[0] == '-' ? 1 : 0;
    bool digit = false, point = false;
    for (size_t k = i; k < Text.size(); ++k) {
        if (Text[k] == '.' && !point)
            point = true;
        else if (Text[k] >= '0' && Text[k] <= '9')
            digit = true;
        else
            return false;
    }
    return digit;
}

} // namespace

bool IsWritable(const SymbolVariable &V)
{
    return V.Kind == 'V' || V.Kind == 'G' || V.Kind == 'E' || V.Kind == 'I';
}

std::string ReadRequest(const SymbolVariable &V, int Vtp, int LoopDepth)
{
    int number = 0;
    if (RegisterLocation(V.Location, 'G', number))
        return "?G" + std::string(1, V.Location[1]) + std::to_string(number) + "@" + std::to_string(Vtp);
    // The register number must have two digits, 10 to 99, since it follows the VTP digit directly;
    // VN12 with two LOOPs on VTP 1 reads "?VN116".
    if (RegisterLocation(V.Location, 'V', number) && number >= 10) {
        const int index = number + 2 * LoopDepth;
        if (index > 99)
            return {};
        return "?V" + std::string(1, V.Location[1]) + std::to_string(Vtp) + std::to_string(index);
    }
    return {};
}

std::string WriteRequest(const SymbolVariable &V, int Vtp, const std::string &Value, std::string &Error)
{
    int number = 0;
    // Only G locations are written, and the message says "a constant" for kind C and "a parameter"
    // for every other kind.
    if (!IsWritable(V) || !RegisterLocation(V.Location, 'G', number)) {
        Error = V.Name + " cannot be changed (" + (V.Kind == 'C' ? "a constant" : "a parameter") + ")";
        return {};
    }
    const std::string head =
        ">G" + std::string(1, V.Location[1]) + std::to_string(number) + "@" + std::to_string(Vtp) + "=";
    if (V.Location[1] == 'N') {
        const std::string text = TrimBlanks(Value);
        if (!PlainNumber(text)) {
            Error = "\"" + Value + "\" is no number (digits, a \"-\" before them, one \".\")";
            return {};
        }
        return head + text;
    }
    for (char c : Value)
        if (static_cast<unsigned char>(c) < 0x20) {
            Error = "a text cannot hold control characters";
            return {};
        }
    return head + "\"" + Value + "\"";
}

bool ConstantValue(const SymbolVariable &V, std::string &Value)
{
    if (V.Kind != 'C' || V.Location.size() < 2 || V.Location[0] != 'I')
        return false;
    Value = V.Location[1] == 'S' ? UnquoteText(V.Location.substr(2)) : V.Location.substr(2);
    return true;
}
