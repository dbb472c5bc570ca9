/*
 * Answers the boot loader's dialogue one line per Handle call, with the loading flag, record count
 * and image shared between calls. Records and CRPG are refused until CLDP has started a load. Each
 * accepted record is counted and its data appended, and CRPG runs the program only when at least
 * one record was accepted since CLDP. Reset returns to the state before CLDP.
 */
#include "BootLoader.h"

#include "MiscStuff.h"

namespace mvsim {

namespace {

int HexDigit(char c) { return HexDigitValue(c); }

} // namespace

int BootLoader::Baud(int index)
{
    static const int bauds[] = {9600, 19200, 38400, 57600, 115200};
    // An index outside 0..4 gives 0, and Handle takes that to refuse the command, as for "CCB7".
    return index >= 0 && index < 5 ? bauds[index] : 0;
}

void BootLoader::Reset()
{
    loading_ = false;
    records_ = 0;
    image_.clear();
}

bool IsTekHexRecord(const std::string &line)
{
    // %LLTCCN<address><data>: LL the length after "%", T the type, CC the checksum
    // (sum of all other digits' values, modulo 256), N the address length.
    if (line.size() < 8 || line[0] != '%')
        return false;
    for (size_t i = 1; i < line.size(); ++i)
        if (HexDigit(line[i]) < 0)
            return false;
    // The length counts the characters after '%': with "0A" in positions 1–2 the whole line must
    // be 11 characters.
    const size_t length = static_cast<size_t>(HexDigit(line[1]) * 16 + HexDigit(line[2]));
    if (length != line.size() - 1)
        return false;
    const int addressLength = HexDigit(line[6]);
    // The address digits must fit within the length after the 6 header characters.
    if (addressLength < 1 || 6u + static_cast<size_t>(addressLength) > length)
        return false;
    int sum = 0;
    for (size_t i = 1; i < line.size(); ++i)
        if (i != 4 && i != 5)
            sum += HexDigit(line[i]);
    return (sum & 0xFF) == HexDigit(line[4]) * 16 + HexDigit(line[5]);
}

BootLoader::Result BootLoader::Handle(const std::string &line)
{
    Result r;
    if (line == "CGPI") {
        r.reply = "ABL1 MV BOOT 1.0";
    } else if (line.size() == 4 && line.compare(0, 3, "CCB") == 0 && Baud(line[3] - '0') > 0) {
        r.speedIndex = line[3] - '0';
    } else if (line == "CLDP") {
        loading_ = true;
        records_ = 0;
        image_.clear();
        r.reply = "OK";
    } else if (line == "CRPG") {
        if (loading_ && records_ > 0) {
            r.reply = "GO";
            r.run = true;
            loading_ = false;
        } else {
            r.reply = "ERR";
        }
    } else if (!line.empty() && line[0] == '%') {
        // A record before CLDP, or a malformed one, answers ERR and is not counted.
        const bool ok = loading_ && IsTekHexRecord(line);
        records_ += ok ? 1 : 0;
        // Position 3 is the type digit; substr skips the 7 header characters and the N address
        // digits.
        if (ok && line[3] == '6') // a data record: its data follow the address
            image_ += line.substr(7 + static_cast<size_t>(HexDigit(line[6])));
        r.reply = ok ? "OK" : "ERR";
    } else {
        r.reply = "ERR";
    }
    return r;
}

} // namespace mvsim
