// Byte layout of flash files and the directory, and the placement of files.
#include "FlashDirectory.h"
#include "FlashImage.h"
#include "ZeDeda.h"

#include <gtest/gtest.h>

namespace {
using Bytes = std::vector<uint8_t>;

// Keeps the low 8 bits of each value.
Bytes B(std::initializer_list<int> v)
{
    Bytes out;
    for (int x : v)
        out.push_back(static_cast<uint8_t>(x));
    return out;
}

Bytes TextBytes(const std::string &s) { return Bytes(s.begin(), s.end()); }

// Little-endian, the order of every word in the file and directory images.
void AppendWord(Bytes &b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The data bytes of a one-item image.
Bytes ItemData(const Bytes &image) { return Bytes(image.begin() + 16, image.end()); }
} // namespace

TEST(FlashItem, LengthsByType)
{
    // Integers take 4 bytes, while floats and big strings take their text plus a zero byte. Binary
    // takes one byte per two hex digits, dropping a final odd digit. Types 0 and 6 give -1.
    struct Case {
        int type;
        std::string data;
        int length;
    } cases[] = {
        {ItemInteger, "123456", 4},
        {ItemString, "abc", 4},
        {ItemString, std::string(63, 'x'), 64},
        {ItemString, std::string(64, 'x'), 65},
        {ItemString, std::string(70, 'x'), 64},
        {ItemFloat, "1.5", 4},
        {ItemBigString, "", 1},
        {ItemBigString, std::string(300, 'y'), 301},
        {ItemBinary, "0A1", 1},
        {ItemBinary, "", 0},
        {0, "x", -1},
        {6, "x", -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ItemLengthFor(c.type, c.data), c.length) << c.type << " " << c.data;
}

TEST(FlashItem, AddItemReplacesItemInUseAndKeepsLengthForUnknownType)
{
    std::vector<FlashItem> items;
    AddFlashItem(items, 1, ItemString, "abc");
    AddFlashItem(items, 2, ItemInteger, "7");
    // Adding an id already present replaces that item in place: the list stays at two, and item 1
    // becomes a big string of length 6, "hello" plus its zero byte.
    AddFlashItem(items, 1, ItemBigString, "hello");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].ItemType, ItemBigString);
    EXPECT_EQ(items[0].ItemLength, 6);
    // An unknown type keeps the old length, and the save must then refuse it.
    AddFlashItem(items, 2, 9, "zz");
    EXPECT_EQ(items[1].ItemLength, 4);
    Bytes image = B({1, 2, 3});
    std::string error;
    // A failed build leaves the caller's image as it was.
    EXPECT_FALSE(BuildFileImage(items, image, error));
    EXPECT_EQ(image, B({1, 2, 3}));
    EXPECT_NE(error.find("invalid type"), std::string::npos);
}

TEST(FlashImage, ItemDataBytes)
{
    // Integers are stored as little-endian 32-bit values, with surrounding spaces allowed, so -2
    // becomes FF FF FF FF; binary text is read as hex in either case.
    struct Case {
        int type;
        std::string data;
        Bytes bytes;
    } cases[] = {
        {ItemString, "abc", B({'a', 'b', 'c', 0})},
        {ItemString, std::string(70, 'x'), TextBytes(std::string(64, 'x'))},
        {ItemString, std::string(63, 'x'), TextBytes(std::string(63, 'x') + " ")},
        {ItemFloat, "2.5", B({'2', '.', '5', 0})},
        {ItemBigString, "hi", B({'h', 'i', 0})},
        {ItemBinary, "0A1", B({0x0A})},
        {ItemBinary, "FF00a5", B({0xFF, 0x00, 0xA5})},
        {ItemInteger, "258", B({2, 1, 0, 0})},
        {ItemInteger, " -2 ", B({0xFE, 0xFF, 0xFF, 0xFF})},
    };
    for (const Case &c : cases) {
        Bytes image;
        std::string error;
        // Each image is one item: the 4-byte count, 12 header bytes, then the data that ItemData
        // takes out.
        ASSERT_TRUE(BuildFileImage({MakeFlashItem(5, c.type, c.data)}, image, error)) << error;
        EXPECT_EQ(ItemData(image), c.bytes) << c.type << " " << c.data;
        // FileImageSize must agree with the size of the built image.
        EXPECT_EQ(static_cast<int64_t>(image.size()), FileImageSize({MakeFlashItem(5, c.type, c.data)}));
    }
}

TEST(FlashImage, SaveRefusesItemsThatCannotBeWritten)
{
    // Letters, empty text, 4294967296 (one past 32 bits), a decimal and a doubled sign are all
    // refused as integers.
    const char *integers[] = {"12a", "", "4294967296", "1.5", "--1"};
    for (const char *text : integers) {
        Bytes image;
        std::string error;
        // The good string item before the bad one does not help: the image stays empty when any
        // item fails.
        EXPECT_FALSE(BuildFileImage({MakeFlashItem(1, ItemString, "ok"), MakeFlashItem(2, ItemInteger, text)},
                                    image, error))
            << text;
        EXPECT_TRUE(image.empty());
        EXPECT_NE(error.find("not a number"), std::string::npos) << error;
    }
    Bytes image;
    std::string error;
    // Type 0 is refused as well.
    EXPECT_FALSE(BuildFileImage({MakeFlashItem(1, 0, "x")}, image, error));
}

TEST(FlashImage, ItemsNotInUseAreLeftOut)
{
    std::vector<FlashItem> items = {MakeFlashItem(1, ItemString, "a"), MakeFlashItem(2, ItemString, "b")};
    // Items not in use are skipped before the type check, so the invalid type does not fail the
    // build.
    items[0].ItemStatus = false;
    items[0].ItemType = 0; // not written, so not checked
    Bytes image;
    std::string error;
    ASSERT_TRUE(BuildFileImage(items, image, error));
    // The expected image: count 1, then item 2's id, its type, length 2, and "b" with its zero
    // byte.
    Bytes expected;
    AppendWord(expected, 1);
    AppendWord(expected, 2);
    AppendWord(expected, ItemString);
    AppendWord(expected, 2);
    expected.push_back('b');
    expected.push_back(0);
    EXPECT_EQ(image, expected);
}

TEST(FlashImage, RoundTripAndZeroInsideString)
{
    std::vector<FlashItem> items = {
        MakeFlashItem(0, ItemString, "Title"), MakeFlashItem(3, ItemInteger, "-123456"),
        MakeFlashItem(10, ItemBinary, "00FF7E"), MakeFlashItem(11, ItemBigString, "PX0\r\nline"),
        MakeFlashItem(4, ItemFloat, "3.25")};
    Bytes image;
    std::string error;
    ASSERT_TRUE(BuildFileImage(items, image, error));
    std::vector<FlashItem> back;
    // Decoding the built image gives back each item's id, type, data and length, in order.
    ASSERT_TRUE(DecodeFileImage(image, back, error)) << error;
    ASSERT_EQ(back.size(), items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(back[i].ItemID, items[i].ItemID);
        EXPECT_EQ(back[i].ItemType, items[i].ItemType);
        EXPECT_EQ(back[i].ItemData, items[i].ItemData);
        EXPECT_EQ(back[i].ItemLength, items[i].ItemLength);
    }

    // A string item of length 5 whose data has a zero as its second byte.
    Bytes zeroInside;
    AppendWord(zeroInside, 1);
    AppendWord(zeroInside, 0);
    AppendWord(zeroInside, ItemString);
    AppendWord(zeroInside, 5);
    for (int c : {int('a'), 0, int('b'), int('c'), 0})
        zeroInside.push_back(static_cast<uint8_t>(c));
    ASSERT_TRUE(DecodeFileImage(zeroInside, back, error));
    // Zero bytes inside the string are dropped rather than ending it: a, 0, b, c, 0 decodes to
    // abc.
    EXPECT_EQ(back[0].ItemData, "abc");
}

TEST(FlashImage, DamagedImagesEndWithAMessage)
{
    // Builds a count word, item id 7, a type and a length.
    auto header = [](uint32_t count, uint32_t type, uint32_t length) {
        Bytes b;
        AppendWord(b, count);
        AppendWord(b, 7);
        AppendWord(b, type);
        AppendWord(b, length);
        return b;
    };
    Bytes lengthPastEnd = header(1, ItemString, 5);
    lengthPastEnd.push_back('a');
    Bytes secondMissing = header(2, ItemBinary, 1);
    secondMissing.push_back(1);
    Bytes shortInteger = header(1, ItemInteger, 2);
    shortInteger.insert(shortInteger.end(), {1, 2});
    // In order: no bytes, too few bytes for the count, a length of 0xFFFFFFFF, counts far beyond
    // the data, types 0 and 6, data shorter than its length, a missing second item, and an integer
    // of 2 bytes instead of 4.
    const Bytes cases[] = {
        {},
        B({1, 0}),
        header(1, ItemString, 0xFFFFFFFF),
        header(0x7FFFFFFF, ItemString, 0),
        header(0xFFFFFFFF, ItemString, 0),
        header(1, 0, 0),
        header(1, 6, 0),
        lengthPastEnd,
        secondMissing,
        shortInteger,
    };
    for (const Bytes &image : cases) {
        std::vector<FlashItem> items;
        std::string error;
        EXPECT_FALSE(DecodeFileImage(image, items, error)) << image.size();
        // Every failure names corruption and leaves items empty.
        EXPECT_NE(error.find("corrupted"), std::string::npos);
        EXPECT_TRUE(items.empty());
    }
}

TEST(FlashImage, PrefixStopsAtFirstIncompleteItem)
{
    std::vector<FlashItem> items = {MakeFlashItem(0, ItemString, "Title"),
                                    MakeFlashItem(1, ItemString, "prog.src"),
                                    MakeFlashItem(11, ItemBigString, std::string(500, 'c'))};
    Bytes image;
    std::string error;
    ASSERT_TRUE(BuildFileImage(items, image, error));
    for (size_t cut : {size_t(0), size_t(3), size_t(4), size_t(25), size_t(26), size_t(200), image.size()}) {
        // The first two items take 4 + 18 and then 21 more bytes, so complete items appear at cuts
        // of 22 and 43. Cuts of 25 and 26 give one item, 200 gives two, and only the whole image
        // gives all three.
        size_t complete = cut >= image.size() ? 3 : cut >= 4 + 18 + 21 ? 2 : cut >= 4 + 18 ? 1 : 0;
        std::vector<FlashItem> got = DecodeFileImagePrefix(std::span(image).first(cut));
        EXPECT_EQ(got.size(), complete) << cut;
    }
    // Decoding a whole image as a prefix gives all its items.
    EXPECT_EQ(DecodeFileImagePrefix(image)[1].ItemData, "prog.src");
}

TEST(FlashDirectory, EncodeOnlyEntriesInUse)
{
    // Fields in order: status, id, offset, length; the unused middle entry is left out.
    std::vector<DirEntry> entries = {{true, 0x3000A, 0x4000, 300}, {false, 5, 6, 7}, {true, 0x20000, 0x4200, 16}};
    Bytes expected;
    AppendWord(expected, 2);
    for (uint32_t v : {0x3000Au, 0x4000u, 300u, 0u, 0x20000u, 0x4200u, 16u, 0u})
        AppendWord(expected, v);
    // A zero byte closes the directory after the count and 16 bytes per entry.
    expected.push_back(0);
    EXPECT_EQ(EncodeDirectory(entries), expected);

    std::vector<DirEntry> back;
    ASSERT_TRUE(DecodeDirectory(expected, DirectoryCount(expected), back));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].FileID, 0x20000);
    EXPECT_EQ(back[1].FileOffset, 0x4200);
    EXPECT_TRUE(back[1].FileStatus);
    // 20 bytes cannot hold two 16-byte entries after the count, so decoding fails.
    EXPECT_FALSE(DecodeDirectory(std::span(expected).first(20), 2, back));
}

TEST(FlashDirectory, CountValidity)
{
    // The cases show the largest valid count is maxFiles or 127, whichever is smaller, and that
    // negative counts are invalid.
    struct Case {
        int32_t count, maxFiles;
        bool valid;
    } cases[] = {{0, 100, true}, {100, 100, true}, {101, 100, false}, {-1, 100, false},
                 {127, 200, true}, {128, 200, false}};
    for (const Case &c : cases)
        EXPECT_EQ(DirectoryCountValid(c.count, c.maxFiles), c.valid) << c.count;
}

namespace {
// 8 KB flash: blocks of 1024 bytes, sectors of 256 bytes (32 sectors), the
// directory in block 1 (sectors 4..11); files start at sector 12.
const FlashGeometry Small{64, 256, 10, 1024};
} // namespace

TEST(FlashPlacement, FirstFreeRunAndOneSectorMore)
{
    DirEntry none;
    std::vector<DirEntry> entries = {{true, 1, 0, 0}};
    // With only a zero-length entry listed, the first file sector is sector 12, which at 256 bytes
    // each starts at 3072.
    EXPECT_EQ(PlaceFile(Small, entries, 0, none, 10).Address, 3072);
    // An image of exactly one sector takes two.
    EXPECT_EQ(SectorsForFile(Small, 256), 2);
    // The second entry takes sector 14, leaving 12 and 13 free.
    entries.push_back({true, 2, 3072 + 512, 100}); // sector 14
    // A 256-byte image needs two sectors, and sectors 12 and 13 give them.
    EXPECT_EQ(PlaceFile(Small, entries, 0, none, 256).Address, 3072);
    // 512 bytes need three sectors; the run of two before sector 14 is too short, so the file goes
    // to sector 15, 3072 + 768.
    EXPECT_EQ(PlaceFile(Small, entries, 0, none, 512).Address, 3072 + 768);
    // 5120 bytes need 21 sectors, more than any free run.
    EXPECT_EQ(PlaceFile(Small, entries, 0, none, 20 * 256).Address, -1);
    // The directory and block 0 are never given out, nor is space past the flash.
    EXPECT_EQ(PlaceFile(Small, {{true, 1, 0, 0}}, 0, none, 19 * 256).Address, 3072);
    EXPECT_EQ(PlaceFile(Small, {{true, 1, 0, 0}}, 0, none, 20 * 256).Address, -1);
}

TEST(FlashPlacement, ReplacementKeepsOldFileWhenItCan)
{
    const DirEntry old{true, 0x3000A, 3072, 100}; // sector 12, block 3
    std::vector<DirEntry> entries = {{true, 0x3000A, 0, 0}};
    // Room outside the old file's block: the image goes to block 4.
    FilePlacement p = PlaceFile(Small, entries, 0, old, 100);
    EXPECT_EQ(p.Address, 4096);
    EXPECT_TRUE(p.KeepsOldFile);
    // Blocks 4..7 full: free sectors beside the old file in its block.
    entries.push_back({true, 2, 4096, 4096 - 1});
    p = PlaceFile(Small, entries, 0, old, 100);
    // Sector 13, next to the old file's sector 12, is the only free sector left, and using it
    // still keeps the old file.
    EXPECT_EQ(p.Address, 3072 + 256);
    EXPECT_TRUE(p.KeepsOldFile);
}

TEST(FlashPlacement, FallsBackToOldSpace)
{
    // Everything but the old file's two sectors is taken.
    std::vector<DirEntry> entries = {{true, 0x3000A, 0, 0}, {true, 2, 3072 + 512, 8192 - 3072 - 512}};
    const DirEntry old{true, 0x3000A, 3072, 300};
    // A 300-byte image needs those same two sectors, so it takes the old file's space and
    // KeepsOldFile is false.
    FilePlacement p = PlaceFile(Small, entries, 0, old, 300);
    EXPECT_EQ(p.Address, 3072);
    EXPECT_FALSE(p.KeepsOldFile);
    // 600 bytes need three sectors, and no such space is left.
    EXPECT_EQ(PlaceFile(Small, entries, 0, old, 600).Address, -1);
}

TEST(FlashPlacement, ListedFileKeepsEverySectorItTouches)
{
    const DirEntry none;
    // address is where a 10-byte file goes when the listed file covers offset to offset + length -
    // 1, and every sector it touches is held. For example, 3172 + 200 ends at 3371, in sector 13,
    // so the new file starts at 3584.
    struct Case {
        int32_t offset, length;
        int64_t address; // where a small new file goes
    } cases[] = {
        {3072, 200, 3072 + 256},
        {3072, 512, 3072 + 512},       // whole sectors: the next one is free
        {3072 + 100, 200, 3072 + 512}, // inside a sector: its last bytes lie in the next one
        {3072 + 250, 10, 3072 + 512},
    };
    for (const Case &c : cases) {
        const std::vector<DirEntry> entries = {{true, 1, 0, 0}, {true, 2, c.offset, c.length}};
        EXPECT_EQ(PlaceFile(Small, entries, 0, none, 10).Address, c.address) << c.offset << " " << c.length;
    }
}

TEST(FlashPlacement, FileTouchesBlock)
{
    // With 1024-byte blocks, 3072 to 3171 lies in block 3 alone, while 4072 to 4171 reaches block
    // 4. Offset 3072 with length 1024 ends at 4095, still in block 3. Unused or empty entries, and
    // block -1, touch nothing.
    struct Case {
        DirEntry entry;
        int64_t block;
        bool touches;
    } cases[] = {
        {{true, 1, 3072, 100}, 3, true},   {{true, 1, 3072, 100}, 2, false},
        {{true, 1, 3072, 100}, 4, false},  {{true, 1, 3072 + 1000, 100}, 4, true},
        {{true, 1, 3072, 1024}, 4, false}, {{false, 1, 3072, 100}, 3, false},
        {{true, 1, 3072, 0}, 3, false},    {{true, 1, 3072, 100}, -1, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FileTouchesBlock(Small, c.entry, c.block), c.touches)
            << c.entry.FileOffset << "+" << c.entry.FileLength << " in " << c.block;
}

TEST(FlashDirectory, SpaceLeft)
{
    // 7 * 1024 - 2048 = 5120 bytes for files.
    EXPECT_EQ(TotalFileBytes(Small), 7 * 1024 - 2048);
    std::vector<DirEntry> entries = {{true, 1, 3072, 256}, {true, 2, 4096, 10}};
    // The 256-byte file holds two sectors (512 bytes) and the 10-byte file one (256 bytes),
    // leaving 5120 - 768 = 4352.
    EXPECT_EQ(BytesLeft(Small, entries), 7 * 1024 - 2048 - 512 - 256);
}

TEST(ZeDeda, Conversions)
{
    Bytes b = B({0x78, 0x56, 0x34, 0x12, 0xFF});
    // Reads four bytes little-endian from the given index: from index 1 the bytes are 56 34 12 FF,
    // giving 0xFF123456.
    EXPECT_EQ(cByteWord(b, 0), 0x12345678u);
    EXPECT_EQ(cByteWord(b, 1), 0xFF123456u);
    // Too few bytes left, or an index past the end, give 0.
    EXPECT_EQ(cByteWord(b, 2), 0u); // past the end
    EXPECT_EQ(cByteWord(b, size_t(-1)), 0u);

    Bytes out(4, 0xEE);
    // Reads hex digits between quotes, in either case, and writes count bytes starting at start:
    // here two bytes from index 1.
    EXPECT_TRUE(cStringByte("\"0aFF\"", out, 1, 2));
    EXPECT_EQ(out, B({0xEE, 0x0A, 0xFF, 0xEE}));
    // Refused: three digits for two bytes, text after the closing quote, a non-hex digit, more
    // bytes than out holds, a start too near the end, and a start past it. Each leaves out
    // unchanged.
    struct Bad {
        const char *text;
        size_t start, count;
    } bad[] = {{"\"0aF\"", 0, 2}, {"\"0aFF\" ", 0, 2}, {"\"0GFF\"", 0, 2}, {"\"0011223344\"", 0, 5},
               {"\"0011\"", 3, 2}, {"\"\"", 5, 0}};
    for (const Bad &c : bad) {
        Bytes copy = out;
        EXPECT_FALSE(cStringByte(c.text, copy, c.start, c.count)) << c.text;
        EXPECT_EQ(copy, out);
    }
    // Upper-case, two digits per byte.
    EXPECT_EQ(HexDigits(B({0, 0xAB, 0x5})), "00AB05");
}
