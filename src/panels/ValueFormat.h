#pragma once
#include <string>

// The conversions the panels use to show a number.

// A format pattern: "#" an optional digit, "0" a required one, rounded to the
// pattern's decimals ("###0.00": 2.5 gives 2.50, 0.004 gives 0.00).
std::string PatternText(double Value, const char *Pattern);

// Upper-case hexadecimal without leading zeros; negative values as 32-bit two's complement.
std::string HexText(double Value);

// General decimal form.
std::string PlainText(double Value);
// General decimal form of a single-precision value: its shortest digits (1.1, not
// 1.100000023841858). Values beyond the single range are clamped.
std::string SinglePlainText(double Value);
// True when Value fits single precision (finite, magnitude at most its maximum).
bool FitsSingle(double Value);

// 20 log10(Value) + Offset, with the logarithm of a value that is not positive as -99.
double DbOf(double Value, double Offset);
