/*
 * Pins down the text helpers with tables of input and expected output: field splitting, path
 * parts, quoting, number formatting, the logarithm, Tek hex data extraction, upper-casing and
 * trimming. Each table case is checked on its own and reports its input on failure, so one bad
 * case does not hide the rest. The two locale tests change process-wide locale state and restore
 * it before they return.
 */
#include "MiscStuff.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>

namespace {

using Fields = std::vector<std::string>;

// maxIndex is the index of the last field kept: 2 keeps three fields and drops "4|5", 0 keeps one,
// and a negative value keeps none. Fields are trimmed of blanks, an empty text is one empty field,
// and a trailing delimiter adds an empty last field.
TEST(ParseFields, SplitsTrimsAndStopsAtMaxIndex)
{
    struct Case {
        const char *text;
        char delimiter;
        int maxIndex;
        Fields expected;
    };
    const Case cases[] = {
        {"a||b", '|', 10, {"a", "", "b"}},
        {"", '|', 10, {""}},
        {"1|2|3|4|5", '|', 2, {"1", "2", "3"}},
        {" a | b ", '|', 10, {"a", "b"}},
        {"a|", '|', 10, {"a", ""}},
        {"abc", '|', 10, {"abc"}},
        {"a|b", '|', 0, {"a"}},
        {"1, 2,3", ',', 10, {"1", "2", "3"}},
        {"a|b", '|', -1, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParseFields(c.text, c.delimiter, c.maxIndex), c.expected) << c.text << " max " << c.maxIndex;
    // ParseBarFields splits at '|' in the same way.
    EXPECT_EQ(ParseBarFields("x|y", 10), (Fields{"x", "y"}));
}

TEST(PathParts, FolderFileAndExtension)
{
    struct Case {
        const char *path, *folder, *file;
    };
    // Either slash ends the folder and the last one found counts, so "a/b\\c" splits after "a/b";
    // a drive colon stays with the folder, and the separator belongs to neither part.
    const Case cases[] = {
        {"C:\\work\\demo.prj", "C:\\work", "demo.prj"},
        {"C:demo.prj", "C:", "demo.prj"},
        {"demo.prj", "", "demo.prj"},
        {"\\demo.prj", "", "demo.prj"}, // the first character is never a folder end
        {"C:\\work\\", "C:\\work", ""},
        {"/usr/share/x.prj", "/usr/share", "x.prj"},
        {"a/b\\c", "a/b", "c"},
        {"", "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PathOnly(c.path), c.folder) << c.path;
        EXPECT_EQ(FileOnly(c.path), c.file) << c.path;
    }
    // The extension starts at the first dot, so "a.b.prj" keeps only "a"; a dot at the very start
    // does not count, and a trailing dot is removed.
    const std::pair<const char *, const char *> names[] = {
        {"a.b.prj", "a"}, {".prj", ".prj"}, {"demo", "demo"}, {"demo.", "demo"}, {"x.src", "x"}};
    for (const auto &[name, stripped] : names)
        EXPECT_EQ(StripExtension(name), stripped) << name;
}

TEST(Quoting, QuoteAndReplyUnquote)
{
    EXPECT_EQ(QuoteText("ab"), "\"ab\"");
    // Embedded quotes are doubled inside the surrounding pair.
    EXPECT_EQ(QuoteText("a\"b"), "\"a\"\"b\"");
    EXPECT_EQ(QuoteText(""), "\"\"");

    // A reply without surrounding quotes comes back unchanged except that a lone inner quote is
    // dropped, as "a\"b" gives "ab"; a single quote character alone gives an empty text.
    const std::pair<const char *, const char *> replies[] = {
        {"\"\"", ""},          {"\"3\"", "3"},           {"\"ABC\"", "ABC"},
        {"\"a\"\"b\"", "a\"b"}, {"\"\"\"\"", "\""},        {"\"a\"\"\"", "a\""},
        {"ABC", "ABC"},        {"a\"b", "ab"},           {"\"", ""},
    };
    for (const auto &[reply, text] : replies)
        EXPECT_EQ(UnquoteText(reply), text) << reply;
    // Every text, including ones that start or end with a quote, must survive QuoteText followed
    // by UnquoteText.
    for (const char *text : {"", "x", "\"", "\"\"", "say \"hi\"", "\"edge\""})
        EXPECT_EQ(UnquoteText(QuoteText(text)), text) << text;

    EXPECT_EQ(UnknownIfEmpty(""), "???");
    EXPECT_EQ(UnknownIfEmpty("x"), "x");
}

TEST(NumberText, PlainDecimalWithPoint)
{
    // The output is plain decimal with no exponent, trailing zeros are removed, negative zero
    // shows as 0, and values that are not finite give "0".
    const std::pair<double, const char *> doubles[] = {
        {2, "2"},
        {2.5, "2.5"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {-0.0, "0"},
        {0.0005, "0.0005"},
        {123456.75, "123456.75"},
        {-1234567890123.0, "-1234567890123"},
        {1e20, "100000000000000000000"},
        {1.5e-20, "0.000000000000000000015"},
        {1e-30, "0.0"}, // beyond 25 decimals
        {std::numeric_limits<double>::quiet_NaN(), "0"},
        {std::numeric_limits<double>::infinity(), "0"},
    };
    for (const auto &[value, text] : doubles)
        EXPECT_EQ(NumberText(value), text) << value;
    // A float prints from its own precision, so 0.1f gives "0.1" and not the longer digits of the
    // same value widened to double.
    EXPECT_EQ(NumberText(2.5f), "2.5");
    EXPECT_EQ(NumberText(0.1f), "0.1");
    EXPECT_EQ(NumberText(-7), "-7");
    EXPECT_EQ(NumberText(static_cast<short>(-32768)), "-32768");
    EXPECT_EQ(NumberText(int64_t{2147483647}), "2147483647");
    // The text "12" is not read as a number; the result is "0".
    EXPECT_EQ(NumberText("12"), "0");
}

// A locale whose decimal separator is a comma, for streams.
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(NumberText, IgnoresADecimalCommaStreamLocale)
{
    // locale::global returns the previous global locale, which is kept for the restore; the new
    // locale takes ownership of the facet.
    std::locale saved = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    EXPECT_EQ(NumberText(2.5), "2.5");
    EXPECT_EQ(NumberText(1234567.25), "1234567.25");
    std::locale::global(saved);
}

TEST(NumberText, IgnoresADecimalCommaCLocale)
{
    // The name is copied into a string because the pointer setlocale returns may be overwritten by
    // the next call.
    std::string savedC = std::setlocale(LC_NUMERIC, nullptr);
    const char *comma = nullptr;
    // The first name the system accepts is kept; which of them exist depends on the installed
    // locales.
    for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "German_Germany.1252"})
        if (std::setlocale(LC_NUMERIC, name)) {
            comma = name;
            break;
        }
    // When no name was accepted LC_NUMERIC is unchanged, so skipping leaves nothing to restore.
    if (!comma)
        GTEST_SKIP() << "no decimal-comma C locale installed";
    EXPECT_EQ(NumberText(2.5), "2.5");
    EXPECT_EQ(NumberText(2.5f), "2.5");
    std::setlocale(LC_NUMERIC, savedC.c_str());
}

TEST(Log10OrFloor, FloorForNonPositive)
{
    // Positive values give log10 as a float, even at 1e-50 which gives -50, so -99 is no lower
    // clamp; only zero, negatives and NaN give -99.
    const std::pair<double, float> cases[] = {
        {100, 2.0f}, {1, 0.0f}, {0.001, -3.0f}, {0, -99.0f}, {-5, -99.0f}, {1e-50, -50.0f}, {1e300, 300.0f},
    };
    for (const auto &[value, log] : cases)
        EXPECT_FLOAT_EQ(Log10OrFloor(value), log) << value;
    EXPECT_EQ(Log10OrFloor(std::numeric_limits<double>::quiet_NaN()), -99.0f);
}

TEST(TekHexData, JoinsTheDataOfEveryRecord)
{
    // %LL T CC N addr data: length counts everything after "%".
    const std::string data1 = "%106C2410000A0B0C";  // 4-digit address, 3 bytes
    const std::string data2 = "%0C600220FFEE";      // 2-digit address, 2 bytes
    const std::string finish = "%0A80041000";       // termination record, no data
    // The two hex digits after % count every character after the %, their own included; the data
    // is that count minus six header characters minus the address digits. data1: 0x10 is 16, and
    // 16 - 6 - 4 = 6 characters, 0A0B0C. data2: 0x0C is 12, and 12 - 6 - 2 = 4 characters, FFEE.
    const std::pair<std::string, std::string> cases[] = {
        {data1 + "\r\n" + data2 + "\r\n" + finish + "\r\n", "0A0B0CFFEE"},
        {data1 + data2, "0A0B0CFFEE"},
        {"", ""},
        {"no records", ""},
        {"%10", ""},                              // cut inside the header
        {"%106C2410000A", "0A"},                  // cut inside the data
        {"%ZZ6C2410000A0B0C" + data2, "FFEE"},    // unreadable length: no data
        {"%036C241000" + data2, "FFEE"},          // length shorter than the header
        {"%1F6C2X10000A0B0C", "10000A0B0C"},      // address length not a digit counts 0
    };
    // After a record that yields no data the scan resumes at the next %, which is why data2 still
    // counts after the bad records. In the last case 0x1F, which is 31, asks for 25 data
    // characters after X, but only ten remain, and those ten are returned.
    for (const auto &[text, data] : cases)
        EXPECT_EQ(TekHexData(text), data) << text;
}

TEST(UpperAndTrim, Latin1AndBlanksOnly)
{
    // Only a to z and, of the high bytes here, E4 are raised; FF, DF and F7 stay as they are.
    EXPECT_EQ(UpperText("abc\xE4\xFF\xDF\xF7"), "ABC\xC4\xFF\xDF\xF7");
    EXPECT_EQ(TrimBlanks("  a b  "), "a b");
    // Only spaces count as blanks; tabs are kept.
    EXPECT_EQ(TrimBlanks("\ta\t"), "\ta\t");
    EXPECT_EQ(TrimBlanks("   "), "");
}

} // namespace
