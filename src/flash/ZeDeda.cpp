/*
 * Moves between raw flash bytes and the hexadecimal text carried by the instrument's flash
 * commands. cStringByte decodes "FR" answers into a byte buffer and HexDigits encodes bytes for
 * "FW" commands. cByteWord and PutWord read and store little-endian 32-bit words inside such
 * buffers.
 */
#include "ZeDeda.h"

#include "MiscStuff.h"

uint32_t cByteWord(std::span<const uint8_t> Bytes, size_t Offset)
{
    // Checking Offset against the size before subtracting avoids the overflow that Offset + 4
    // could cause.
    if (Offset > Bytes.size() || Bytes.size() - Offset < 4)
        return 0;
    // Least significant byte first: bytes 01 02 03 04 give 0x04030201.
    return uint32_t(Bytes[Offset]) | uint32_t(Bytes[Offset + 1]) << 8 |
           uint32_t(Bytes[Offset + 2]) << 16 | uint32_t(Bytes[Offset + 3]) << 24;
}

int HexValue(char c) { return HexDigitValue(c); }

bool cStringByte(std::string_view Text, std::span<uint8_t> Bytes, size_t Start, size_t Count)
{
    // For Count 2, the answer must be 6 characters, such as a framing character, "0AFF" and a
    // framing character, giving bytes 0x0A and 0xFF. The framing characters themselves are not
    // examined.
    if (Count > (Text.size() / 2) || Text.size() != 2 * Count + 2)
        return false;
    if (Start > Bytes.size() || Bytes.size() - Start < Count)
        return false;
    // Every digit is validated before any byte is stored, so a bad answer leaves Bytes unchanged.
    for (size_t i = 1; i < 2 * Count + 1; ++i)
        if (HexValue(Text[i]) < 0)
            return false;
    for (size_t k = 0; k < Count; ++k)
        Bytes[Start + k] = static_cast<uint8_t>(HexValue(Text[1 + 2 * k]) * 16 + HexValue(Text[2 + 2 * k]));
    return true;
}

std::string HexDigits(std::span<const uint8_t> Bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(Bytes.size() * 2);
    for (uint8_t b : Bytes) {
        // High nibble first: 0xA5 gives "A5".
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

void PutWord(std::span<uint8_t> Bytes, size_t Offset, uint32_t Value)
{
    // 0x11223344 is stored as 44 33 22 11.
    for (int i = 0; i < 4; ++i)
        Bytes[Offset + i] = static_cast<uint8_t>(Value >> (8 * i));
}
