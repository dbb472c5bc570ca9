#pragma once
#include <cstdint>
#include <string_view>

// The leading-number rule used by every reader of numbers in text: the longest
// leading part of the text that reads as a decimal number, or "&H" followed by
// hexadecimal digits; text that does not begin with a number counts as 0.
// Leading blanks and tabs are skipped. "." is the decimal point whatever the
// locale. A number too large for a double counts as 0.
double LeadingNumber(std::string_view text);

// The leading number rounded to the nearest integer, halves to the even neighbour.
// Values beyond the 64-bit range are clamped.
int64_t LeadingInteger(std::string_view text);

// Rounds to the nearest integer, halves to the even neighbour (banker's rounding).
int64_t RoundHalfEven(double value);

// A number typed by the user: the leading-number rule, except that "&H" with one
// to four hexadecimal digits gives a signed 16-bit value (&HFFFF is -1) and with
// five to eight digits a signed 32-bit value. Longer hexadecimal text keeps its
// last eight digits.
double TypedNumber(std::string_view text);
