// The ".apf" flash program file: exact text, tolerant reading, damaged files.
#include "ApfFile.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(ApfFile, ExactText)
{
    ApfFile file;
    file.FileID = 196618;
    file.Items = {MakeFlashItem(0, ItemString, "Dial test"), MakeFlashItem(3, ItemInteger, "-7"),
                  MakeFlashItem(11, ItemBigString, "A\r\nB")};
    // An item not in use is still written, with status 0 where items in use carry -1.
    file.Items[1].ItemStatus = false;
    // Each item is a header of ID, status, type and length, then its data; the length counts
    // characters, so "A\r\nB" gives 4 and its inner line end stays part of the data.
    EXPECT_EQ(FormatApf(file), "196618\r\n3\r\n"
                               "0,-1,3,9\r\nDial test\r\n"
                               "3,0,1,2\r\n-7\r\n"
                               "11,-1,4,4\r\nA\r\nB\r\n");
}

TEST(ApfFile, ReadsLengthsExactlyAndSkipsItemsNotInUse)
{
    // The same file with CRLF ends, with LF ends, and with spaces after commas, status 1 and no
    // final line end; item 3 has status 0 and is dropped, so three declared items give two.
    const std::string texts[] = {
        "196618\r\n3\r\n0,-1,3,9\r\nDial test\r\n3,0,1,2\r\n-7\r\n11,-1,4,4\r\nA\r\nB\r\n",
        "196618\n3\n0,-1,3,9\nDial test\n3,0,1,2\n-7\n11,-1,4,4\nA\r\nB\n",
        "196618\r\n3\r\n0, -1, 3, 9\r\nDial test\r\n3,0,1,2\r\n-7\r\n11,1,4,4\r\nA\r\nB", // no final line end
    };
    for (const std::string &text : texts) {
        ApfFile file;
        std::string error;
        ASSERT_TRUE(ParseApf(text, file, error)) << error;
        EXPECT_EQ(file.FileID, 196618);
        ASSERT_EQ(file.Items.size(), 2u);
        EXPECT_EQ(file.Items[0].ItemData, "Dial test");
        // Data is taken by the header's length rather than by lines, so "A\r\nB" survives inside
        // the LF file; the stored length is one more than the character count, 9 becoming 10 and 4
        // becoming 5.
        EXPECT_EQ(file.Items[0].ItemLength, 10);
        EXPECT_EQ(file.Items[1].ItemID, 11);
        EXPECT_EQ(file.Items[1].ItemData, "A\r\nB");
        EXPECT_EQ(file.Items[1].ItemLength, 5);
    }
}

TEST(ApfFile, DamagedFilesGiveADescription)
{
    // Text that ends too soon, including a length of 30 over three characters or a count of two
    // billion, reports running out of input; a non-numeric or out-of-range ID, a negative count or
    // length, or a three-field header reports a bad format.
    struct Case {
        const char *text;
        const char *error;
    } cases[] = {
        {"", "Input past end of file"},
        {"196618\r\n", "Input past end of file"},
        {"196618\r\n2\r\n0,-1,3,3\r\nabc\r\n", "Input past end of file"},
        {"196618\r\n1\r\n0,-1,3,30\r\nabc\r\n", "Input past end of file"},
        {"196618\r\n2000000000\r\n0,-1,3,3\r\nabc\r\n", "Input past end of file"},
        {"title\r\n1\r\n", "Invalid file format"},
        {"196618\r\n-1\r\n", "Invalid file format"},
        {"196618\r\n1\r\n0,-1,3\r\nabc\r\n", "Invalid file format"},
        {"196618\r\n1\r\n0,-1,3,-2\r\nabc\r\n", "Invalid file format"},
        {"99999999999\r\n0\r\n", "Invalid file format"},
    };
    for (const Case &c : cases) {
        ApfFile file;
        std::string error;
        EXPECT_FALSE(ParseApf(c.text, file, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(ApfFile, DiskRoundTripAndIdentifierOnly)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "mv_apf_test";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "p.apf").string();
    ApfFile file;
    file.FileID = 0x10002;
    file.Items = {MakeFlashItem(10, ItemBinary, "00FF"), MakeFlashItem(2, ItemString, "1 Jan 2026, 10:00:00")};
    std::string error;
    ASSERT_TRUE(WriteApfFile(path, file, error));
    ApfFile back;
    ASSERT_TRUE(ReadApfFile(path, back, error)) << error;
    EXPECT_EQ(FormatApf(back), FormatApf(file));
    int32_t id = 0;
    ASSERT_TRUE(ReadApfFileID(path, id, error));
    EXPECT_EQ(id, 0x10002);
    EXPECT_FALSE(ReadApfFile((dir / "missing.apf").string(), back, error));
    EXPECT_FALSE(WriteApfFile((dir / "no" / "such" / "x.apf").string(), file, error));
    std::filesystem::remove_all(dir);
}
