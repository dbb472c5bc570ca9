/*
 * Tests the settings-file functions of INIdata.h on files written byte for byte into a new
 * temporary folder. GPPS must return a key's value or the default, FindSettingsValue must tell an
 * empty value from a missing key, WPPS must rewrite the whole file, and WriteFileReplacing must
 * swap in new content whole, even when several threads write at once. The read and write cases are
 * tables run as parameterised suites, with each test named after its case's description.
 */
#include "INIdata.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

// One read case holds the file content, the section and key asked for, and the value GPPS must
// return.
struct ReadCase {
    const char *name;
    const char *content;
    const char *section;
    const char *key;
    const char *expected; // with the default "dflt"
};

// The cases show these rules. Section and key names match ignoring case, Latin-1 letters included.
// Keys match without trimming, so "Port " finds "Port = 1". The value is everything after the
// first equal sign, and an empty value gives the default. The first match wins across repeated
// sections. A malformed line, meaning one without an equal sign (a line of blanks counts), gives
// the default when it comes before the key, even in another section.
const ReadCase kReadCases[] = {
    {"plain key", "[GENERAL]\r\nLeft=10\r\n", "GENERAL", "Left", "10"},
    {"names in any case", "[GENERAL]\r\nLeft=10\r\n", "general", "LEFT", "10"},
    {"header with trailing blanks", "[general]   \r\nLeft=10\r\n", "GENERAL", "left", "10"},
    {"Latin-1 letters compared upper-cased", "[\xC4RA]\r\n\xE9t\xE9=1\r\n", "\xE4ra", "\xC9T\xC9", "1"},
    {"empty value gives the default", "[A]\r\nTitle=\r\n", "A", "Title", "dflt"},
    {"value keeps its blanks", "[A]\r\nName= demo \r\n", "A", "Name", " demo "},
    {"value keeps later equal signs", "[A]\r\nk=a=b\r\n", "A", "k", "a=b"},
    {"key is not trimmed", "[A]\r\nPort = 1\r\n", "A", "Port", "dflt"},
    {"key with its blank", "[A]\r\nPort = 1\r\n", "A", "Port ", " 1"},
    {"first match wins", "[A]\r\nk=1\r\nk=2\r\n[A]\r\nk=3\r\n", "A", "k", "1"},
    {"key before its section does not count", "k=0\r\n[A]\r\nk=1\r\n", "A", "k", "1"},
    {"later section still searched", "[A]\r\nx=1\r\n[B]\r\nkey=2\r\n", "A", "key", "2"},
    {"missing section", "[A]\r\nk=1\r\n", "B", "k", "dflt"},
    {"missing key", "[A]\r\nk=1\r\n", "A", "j", "dflt"},
    {"malformed line before the key", "[A]\r\nnonsense\r\nk=1\r\n", "A", "k", "dflt"},
    {"malformed line in another section first", "[B]\r\njunk\r\n[A]\r\nk=1\r\n", "A", "k", "dflt"},
    {"malformed line after the key", "[A]\r\nk=1\r\nnonsense\r\n", "A", "k", "1"},
    {"line of blanks is malformed", "[A]\r\n   \r\nk=1\r\n", "A", "k", "dflt"},
    {"blank before the bracket is no header", " [A]\r\nk=1\r\n", "A", "k", "dflt"},
    {"empty line skipped", "[A]\r\n\r\nk=1\r\n", "A", "k", "1"},
    {"LF line ends", "[A]\nk=1\n", "A", "k", "1"},
    {"last line without line end", "[A]\r\nk=1", "A", "k", "1"},
    {"empty file", "", "A", "k", "dflt"},
};

// gtest prints a failing parameter through PrintTo, so only the case's description appears instead
// of raw file bytes.
void PrintTo(const ReadCase &c, std::ostream *os) { *os << c.name; }

class GppsRead : public testing::TestWithParam<ReadCase> {};

TEST_P(GppsRead, FindsTheValueOrTheDefault)
{
    TempFolder dir;
    const ReadCase &c = GetParam();
    std::string path = dir.Write("s.ini", c.content);
    EXPECT_EQ(GPPS(c.section, c.key, "dflt", path), c.expected);
}

// gtest test names allow only letters, digits and underscores, so every other character becomes
// '_': "plain key" becomes plain_key.
INSTANTIATE_TEST_SUITE_P(Cases, GppsRead, testing::ValuesIn(kReadCases), [](const auto &info) {
    std::string n;
    for (const char *p = info.param.name; *p; ++p)
        n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
});

TEST(Gpps, MissingFileOrFolderGivesTheDefault)
{
    TempFolder dir;
    EXPECT_EQ(GPPS("A", "k", "dflt", dir.PathOf("absent.ini")), "dflt");
    // PathOf("") names the folder itself, and reading a folder also gives the default.
    EXPECT_EQ(GPPS("A", "k", "dflt", dir.PathOf("")), "dflt");
}

TEST(FindSettingsValue, KeepsEmptyValuesAndTellsMissingKeys)
{
    TempFolder dir;
    // Section B starts with a malformed line, so m is reported as missing, matching what GPPS
    // does.
    std::string path = dir.Write("s.ini", "[A]\r\nTitle=\r\nk=1\r\n[B]\r\njunk\r\nm=2\r\n");
    // An empty value comes back as an empty string instead of being replaced by a default.
    EXPECT_EQ(FindSettingsValue("A", "Title", path), std::optional<std::string>(""));
    EXPECT_EQ(FindSettingsValue("A", "k", path), std::optional<std::string>("1"));
    EXPECT_EQ(FindSettingsValue("A", "nokey", path), std::nullopt);
    EXPECT_EQ(FindSettingsValue("B", "m", path), std::nullopt);
}

// One write case holds the content before, the section, key and value written, and the exact
// content expected after.
struct WriteCase {
    const char *name;
    const char *before;
    const char *section;
    const char *key;
    const char *value;
    const char *after;
};

// The cases show these rules. The first matching key line is replaced, using the caller's spelling
// of the key. A missing key goes at the end of its section, or, when that section is last, into a
// new header added at the end of the file. A missing section is appended with its name upper-cased
// ("a" gives "[A]"). Lines are written with CR LF endings. Each line break in the value becomes a
// blank, so the value cannot start a new line. Any malformed line leaves the file untouched.
const WriteCase kWriteCases[] = {
    {"replaces the key with the caller's spelling", "[A]\r\nKey=1\r\nb=2\r\n", "a", "KEY", "9",
     "[A]\r\nKEY=9\r\nb=2\r\n"},
    {"only the first matching line", "[A]\r\nk=1\r\nk=2\r\n", "A", "k", "9", "[A]\r\nk=9\r\nk=2\r\n"},
    {"section ends without the key", "[A]\r\nb=2\r\n[B]\r\nc=3\r\n", "A", "k", "v",
     "[A]\r\nb=2\r\nk=v\r\n[B]\r\nc=3\r\n"},
    {"last section lacks the key", "[A]\r\nb=2\r\n", "A", "k", "v", "[A]\r\nb=2\r\n[A]\r\nk=v\r\n"},
    {"missing section is appended", "[B]\r\nc=3\r\n", "a", "k", "v", "[B]\r\nc=3\r\n[A]\r\nk=v\r\n"},
    {"empty file", "", "A", "k", "v", "[A]\r\nk=v\r\n"},
    {"repeated section after the write is left", "[A]\r\nk=1\r\n[B]\r\n[A]\r\nk=2\r\n", "A", "k", "9",
     "[A]\r\nk=9\r\n[B]\r\n[A]\r\nk=2\r\n"},
    {"key is not trimmed", "[A]\r\nk = 1\r\n", "A", "k", "9", "[A]\r\nk = 1\r\n[A]\r\nk=9\r\n"},
    {"value written as given", "[A]\r\nk=1\r\n", "A", "k", " x ", "[A]\r\nk= x \r\n"},
    {"LF becomes CR LF, empty lines kept", "[A]\n\nk=1\n", "A", "k", "9", "[A]\r\n\r\nk=9\r\n"},
    {"line breaks in the value become blanks", "[A]\r\nk=1\r\n", "A", "k", "a\r\n[B]", "[A]\r\nk=a  [B]\r\n"},
    {"malformed line leaves the file", "[A]\njunk\nk=1\n", "A", "k", "9", "[A]\njunk\nk=1\n"},
    {"malformed line after the key too", "[A]\nk=1\njunk\n", "A", "k", "9", "[A]\nk=1\njunk\n"},
};

void PrintTo(const WriteCase &c, std::ostream *os) { *os << c.name; }

class WppsWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(WppsWrite, RewritesTheWholeFile)
{
    TempFolder dir;
    const WriteCase &c = GetParam();
    std::string path = dir.Write("s.ini", c.before);
    WPPS(c.section, c.key, c.value, path);
    // The result is checked by reading the file back, byte for byte.
    EXPECT_EQ(TempFolder::Read(path), c.after);
    // No working copy is left beside it.
    size_t files = 0;
    // Exactly one entry in the folder shows the replacement left no working file behind.
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
        ++files;
    EXPECT_EQ(files, 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, WppsWrite, testing::ValuesIn(kWriteCases), [](const auto &info) {
    std::string n;
    for (const char *p = info.param.name; *p; ++p)
        n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
});

TEST(Wpps, WrittenKeyIsReadBack)
{
    TempFolder dir;
    std::string path = dir.Write("s.ini", "[DEVICE]\r\nPort=1\r\n[PORTS]\r\nPort1=/dev/ttyUSB0\r\n[WATCH]\r\n");
    // Three writes go to three sections in turn; reading back shows each write kept the keys
    // already in the file.
    WPPS("DEVICE", "TargetID", "2", path);
    WPPS("WATCH", "NumWatch", "3", path);
    WPPS("PORTS", "Port1", "sim:1", path);
    EXPECT_EQ(GPPS("DEVICE", "TargetID", "", path), "2");
    EXPECT_EQ(GPPS("DEVICE", "Port", "", path), "1");
    EXPECT_EQ(GPPS("WATCH", "NumWatch", "", path), "3");
    EXPECT_EQ(GPPS("PORTS", "Port1", "", path), "sim:1");
}

// Two programs replacing one file at once (two mvat runs compiling one
// project): every write succeeds and the file is one of them, whole.
TEST(WriteFileReplacing, WritersAtOnceEachWriteAWholeFile)
{
    // Four threads each replace the file 200 times with 8192 copies of their own letter. Every
    // call must succeed, and the final content must equal one of the four strings whole.
    TempFolder dir;
    const std::string path = dir.Write("shared.obc", "old");
    const std::vector<std::string> contents = {std::string(8192, 'a'), std::string(8192, 'b'),
                                               std::string(8192, 'c'), std::string(8192, 'd')};
    std::vector<int> failures(contents.size(), 0);
    std::vector<std::thread> writers;
    for (size_t i = 0; i < contents.size(); ++i)
        writers.emplace_back([&, i] {
            for (int n = 0; n < 200; ++n)
                failures[i] += WriteFileReplacing(path, contents[i]) ? 0 : 1;
        });
    for (std::thread &t : writers)
        t.join();
    EXPECT_EQ(failures, std::vector<int>(contents.size(), 0));
    const std::string now = TempFolder::Read(path);
    // On a failed match, only the size of the content read is printed, not its 8192 bytes.
    EXPECT_NE(std::find(contents.begin(), contents.end(), now), contents.end()) << now.size();
}

TEST(Wpps, NeverCreatesAFile)
{
    TempFolder dir;
    std::string path = dir.PathOf("absent.ini");
    // With no file present, WPPS must neither create it nor leave any other file in the folder.
    WPPS("A", "k", "v", path);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::path(path).parent_path()));
}

TEST(Wpps, ThroughASymbolicLinkUpdatesItsTarget)
{
    TempFolder dir;
    std::string target = dir.Write("real.ini", "[A]\r\nk=1\r\n");
    std::string link = dir.PathOf("link.ini");
    std::error_code ec;
    // With the error_code overload, a system that refuses symbolic links skips this test instead
    // of failing it.
    std::filesystem::create_symlink(target, link, ec);
    if (ec)
        GTEST_SKIP() << "no symbolic links here";
    WPPS("A", "k", "2", link);
    // The link must still be a link after the write, and the new content must be in its target.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(TempFolder::Read(target), "[A]\r\nk=2\r\n");
}

TEST(WriteFileReplacing, FailsWithoutTouchingAnythingWhenTheFolderIsMissing)
{
    TempFolder dir;
    std::string path = dir.PathOf("no/such/folder/s.ini");
    // The missing folders must not be created, and the call must report failure.
    EXPECT_FALSE(WriteFileReplacing(path, "x"));
    EXPECT_FALSE(std::filesystem::exists(dir.PathOf("no")));
}

TEST(WriteFileReplacing, ReplacesTheContentWhole)
{
    TempFolder dir;
    // Replacing 10000 bytes with 5 must leave none of the old tail behind.
    std::string path = dir.Write("s.ini", std::string(10000, 'a'));
    EXPECT_TRUE(WriteFileReplacing(path, "short"));
    EXPECT_EQ(TempFolder::Read(path), "short");
}

} // namespace
