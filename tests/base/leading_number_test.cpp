/*
 * Checks LeadingNumber, LeadingInteger and TypedNumber against tables of input texts and expected
 * values, printing the input text with each failure.
 */
#include "LeadingNumber.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <locale>

namespace {

TEST(LeadingNumber, LongestLeadingDecimalOrHex)
{
    // The cases show that leading blanks and tabs are skipped, a sign must touch its digits ("- 5"
    // gives 0), D works as an exponent letter like E ("2D2" gives 200), an unfinished exponent is
    // dropped ("1e+" gives 1), hex after &H stops at the first non-hex character ("&H1G" gives 1),
    // and "1e999" gives 0.
    const std::pair<const char *, double> cases[] = {
        {"12", 12},       {"  12.5 Hz", 12.5}, {"\t9", 9},       {"-3.25x", -3.25}, {"+7", 7},
        {".5", 0.5},      {"-.5", -0.5},       {"5.", 5},        {"1.2.3", 1.2},    {"1e3", 1000},
        {"1E+2x", 100},   {"2D2", 200},        {"1e", 1},        {"1e+", 1},        {"&H1F", 31},
        {"&hff", 255},    {"&H", 0},           {"&HG1", 0},      {"&H1G", 1},       {"abc", 0},
        {"", 0},          {"- 5", 0},          {"x12", 0},       {"1e999", 0},      {"0009", 9},
    };
    for (const auto &[text, value] : cases)
        EXPECT_DOUBLE_EQ(LeadingNumber(text), value) << '"' << text << '"';
}

TEST(LeadingNumber, IgnoresTheLocale)
{
    struct CommaPunct : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    // Sets a C++ global locale whose decimal point is a comma, then tries C locales in turn and
    // keeps the first one that setlocale accepts.
    std::locale saved = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    // The C library's own numbers (strtod, sscanf) follow the C locale instead.
    const std::string savedC = std::setlocale(LC_NUMERIC, nullptr);
    const char *comma = nullptr;
    for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8"})
        if (!comma && std::setlocale(LC_NUMERIC, name))
            comma = name;
    EXPECT_DOUBLE_EQ(LeadingNumber("2.5"), 2.5);
    // "2,5" giving 2 shows the comma ends the number under both locales.
    EXPECT_DOUBLE_EQ(LeadingNumber("2,5"), 2);
    EXPECT_DOUBLE_EQ(LeadingNumber("1.5e2"), 150);
    // Both locales are restored before any skip so that later tests run under the original ones.
    std::setlocale(LC_NUMERIC, savedC.c_str());
    std::locale::global(saved);
    if (!comma)
        GTEST_SKIP() << "no decimal-comma C locale installed: only the stream locale was checked";
}

TEST(LeadingInteger, RoundsHalvesToEven)
{
    // Halves round to the even neighbour (2.5 gives 2, 3.5 gives 4, -2.5 gives -2), other
    // fractions round to the nearest integer, and ±1e30 clamp to the int64_t limits.
    const std::pair<const char *, int64_t> cases[] = {
        {"2.5", 2},   {"3.5", 4},  {"-2.5", -2}, {"-3.5", -4}, {"0.5", 0},  {"1.5", 2},
        {"2.4999", 2}, {"2.51", 3}, {"&H10", 16}, {"x", 0},     {"7 dB", 7},
        {"1e30", std::numeric_limits<int64_t>::max()}, {"-1e30", std::numeric_limits<int64_t>::min()},
    };
    for (const auto &[text, value] : cases)
        EXPECT_EQ(LeadingInteger(text), value) << text;
}

TEST(TypedNumber, HexWidthGivesTheSign)
{
    // The cases show four hex digits with the top bit set read as negative 16-bit values (&HFFFF
    // gives -1, &H8000 gives -32768) and eight such digits as negative 32-bit values, while
    // &H10000 stays 65536. Decimal text reads as it does in LeadingNumber.
    const std::pair<const char *, double> cases[] = {
        {"&HFFFF", -1},         {"&H7FFF", 32767},       {"&H8000", -32768}, {"&H1", 1},
        {"&H10000", 65536},     {"&HFFFFFFFF", -1},      {"&H7FFFFFFF", 2147483647},
        {"&H1FFFFFFFF", -1},    {"12.5 Hz", 12.5},       {"  &HFF", 255},    {"", 0},
    };
    for (const auto &[text, value] : cases)
        EXPECT_DOUBLE_EQ(TypedNumber(text), value) << text;
}

} // namespace
