#pragma once
#include <cstdint>
#include <string>

namespace mvsim
{

// Truth values as the VTPs keep them: true is -1, false 0.
inline double Truth(bool value)
{
    return value ? -1.0 : 0.0;
}

// The whole part of a number, clamped to the 64-bit range (0 for NaN).
int64_t WholePart(double value);

// A number as the VTPs show it: 15 significant digits, plain decimal text.
std::string ValueText(double value);

// HEX: upper-case hexadecimal digits of the 32-bit value, at least `digits` long.
std::string HexText(double value, double digits);

} // namespace mvsim
