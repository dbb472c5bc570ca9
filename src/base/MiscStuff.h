#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Shared text, path, number and timing utilities. Text is 8-bit (Latin-1).

// Fields of Text between Delimiter characters, each trimmed of blanks; at most
// MaxIndex + 1 fields are stored, the rest of the text is ignored. The field
// count is the size of the result.
std::vector<std::string> ParseFields(std::string_view Text, char Delimiter, int MaxIndex);
std::vector<std::string> ParseBarFields(std::string_view Text, int MaxIndex);

// Path parts; "\" and "/" both separate folders, ":" ends a drive.
std::string PathOnly(std::string_view Path);
std::string FileOnly(std::string_view Path);
std::string StripExtension(std::string_view Name);

std::string QuoteText(std::string_view Text);
// Reply unquoting: quotation marks dropped, a doubled mark gives one.
std::string UnquoteText(std::string_view Text);
std::string UnknownIfEmpty(std::string_view Text);

// A number as text with "." as decimal separator, whatever the locale.
std::string NumberText(double Value);
std::string NumberText(float Value);
std::string NumberText(int64_t Value);
std::string NumberText(int Value);
std::string NumberText(std::string_view NotANumber); // always "0"

float Log10OrFloor(double Value);

// The hexadecimal data text of all Extended Tektronix hex records in Text.
std::string TekHexData(std::string_view Text);

// Millisecond tick counter, wrapping at 2^32.
uint32_t TickCount();
// Milliseconds from Start to Now across the wrap of the counter.
uint32_t TicksSince(uint32_t Start, uint32_t Now);
// Busy wait: returns once strictly more than Ms have passed; processes nothing.
void WaitMs(uint32_t Ms);
// Replaces the tick source (tests simulate the wrap); nullptr restores the clock.
void SetTickSource(std::function<uint32_t()> Source);

// Value of one hexadecimal digit, or -1 for any other character.
int HexDigitValue(char c);
// A whole decimal number of 1 to 9 digits making up all of Text; false otherwise.
bool ParseDecimalDigits(std::string_view Text, int &Value);

// Upper case of Latin-1 text, and trimming of blanks (spaces) at both ends.
std::string UpperText(std::string_view Text);
std::string TrimBlanks(std::string_view Text);
