#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Conversions between flash bytes and the text the instrument's flash
// commands carry. All of them check their bounds.

// The 32-bit number stored at Offset (four bytes, least significant first);
// 0 when the four bytes are not all inside Bytes.
uint32_t cByteWord(std::span<const uint8_t> Bytes, size_t Offset);

// Converts the Count bytes carried by an "FR" answer (one framing character,
// two hexadecimal digits per byte, one framing character) into Bytes from
// index Start on. False, and Bytes untouched, when the answer is not exactly
// 2 * Count + 2 characters, a digit is not hexadecimal or the bytes do not fit.
bool cStringByte(std::string_view Text, std::span<uint8_t> Bytes, size_t Start, size_t Count);

// Two upper-case hexadecimal digits per byte.
std::string HexDigits(std::span<const uint8_t> Bytes);

// Value of a hexadecimal digit (either case), or -1.
int HexValue(char c);

// Stores Value at Offset, least significant byte first (the caller sizes Bytes).
void PutWord(std::span<uint8_t> Bytes, size_t Offset, uint32_t Value);
