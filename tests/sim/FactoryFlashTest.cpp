// The factory flash in the environment's file system layout.
#include "FactoryFlash.h"
#include "SimFixture.h"

#include <algorithm>
#include <set>

namespace {

using namespace mvsim;

TEST(FlashItems, EncodedAsTheEnvironmentWritesThem)
{
    // One expected encoding: the item built by a helper, its type code, and the exact bytes it
    // stores.
    struct Row {
        FlashItem item;
        uint32_t type;
        std::string bytes;
    };
    // Seventy characters exceed the 64-byte string field, so the string item keeps only the first
    // 64 while the big-string item keeps all 70 plus a zero byte.
    const std::string seventy(70, 'x');
    // A string is stored as its text plus one zero byte up to 62 characters and is cut at 64;
    // floats are stored as text; integers take four bytes, least significant first, so 258 becomes
    // 02 01 00 00; binary items keep only complete pairs of hex digits, so "0A1" yields one byte.
    const Row rows[] = {
        {StringItem(0, "abc"), kString, std::string("abc\0", 4)},
        {StringItem(0, ""), kString, std::string(1, '\0')},
        {StringItem(0, seventy), kString, std::string(64, 'x')},
        // lengths of 64 and more carry no zero byte: the padding blank stays
        {StringItem(0, std::string(64, 'y')), kString, std::string(64, 'y') + " "},
        {StringItem(0, std::string(63, 'z')), kString, std::string(63, 'z') + " "},
        {StringItem(0, std::string(62, 'w')), kString, std::string(62, 'w') + std::string(1, '\0')},
        {FloatItem(0, "1.5"), kFloat, std::string("1.5\0", 4)},
        {BigStringItem(0, seventy), kBigString, seventy + std::string(1, '\0')},
        {BinaryItem(0, "0A1"), kBinary, std::string(1, '\x0A')},
        {BinaryItem(0, "ff00"), kBinary, std::string("\xFF\0", 2)},
        {IntegerItem(0, 258), kInteger, std::string("\x02\x01\0\0", 4)},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(r.item.type, r.type);
        EXPECT_EQ(r.item.bytes, r.bytes) << "item of type " << r.type;
    }
    // ItemText turns stored bytes back into text: zero bytes are dropped, integers are signed, and
    // binary items appear as upper-case hexadecimal.
    EXPECT_EQ(ItemText(StringItem(0, "ab")), "ab");
    EXPECT_EQ(ItemText(FlashItem{0, kString, std::string("a\0b", 3)}), "ab");
    EXPECT_EQ(ItemText(IntegerItem(0, -5)), "-5");
    EXPECT_EQ(ItemText(BinaryItem(0, "0a1b")), "0A1B");
}

TEST(FactoryFlash, LaysOutEveryFileWithoutOverlapOutsideTheReservedAreas)
{
    for (int type : {1, 2, 3}) {
        SimTarget t;
        std::string error;
        ASSERT_TRUE(LoadSimTarget(std::string(MV_BIN_DIR) + "/targets", type, "", t, error)) << error;
        // The serial number passed here comes back as item 3 of file 0x20000 below.
        const std::vector<uint8_t> flash = FactoryFlashImage(t, "SN42", error);
        ASSERT_EQ(flash.size(), static_cast<size_t>(t.FlashBytes())) << error;
        // The geometry comes from the target's own flash size, sector size, file limit and
        // directory address, so the reader sees the layout the image was written with.
        const FlashGeometry g{t.FlashBytes(), t.sectorSize, t.maxFiles, t.dirBase};
        const auto directory = ReadDirectory(flash, g);
        ASSERT_TRUE(directory);
        // the zero byte after the last entry, then erased flash
        EXPECT_EQ(flash[t.dirBase + 4 + 16 * directory->size()], 0);

        std::set<uint32_t> ids;
        std::vector<std::pair<uint32_t, uint32_t>> spans;
        for (const DirectoryEntry &e : *directory) {
            ids.insert(e.id);
            // Every file starts on a sector boundary, lies outside block 0, and stays clear of the
            // 2048 bytes reserved from dirBase.
            EXPECT_EQ(e.address % t.sectorSize, 0u);
            EXPECT_GE(e.address, static_cast<uint32_t>(t.BlockBytes())) << "file in block 0";
            EXPECT_TRUE(e.address + e.length <= static_cast<uint32_t>(t.dirBase) ||
                        e.address >= static_cast<uint32_t>(t.dirBase) + 2048)
                << "file in the directory area";
            spans.emplace_back(e.address, e.address + e.length);
            // Each listed file must also parse as a sequence of items.
            EXPECT_TRUE(ReadFileItems(flash, g, e.id)) << std::hex << e.id;
        }
        // Once the spans are sorted by start address, each one must end at or before the next one
        // begins.
        std::sort(spans.begin(), spans.end());
        for (size_t i = 1; i < spans.size(); ++i)
            EXPECT_LE(spans[i - 1].second, spans[i].first);
        // These ids must appear in the factory image of every target type.
        for (uint32_t id : {0x10000u, 0x20000u, 0x30001u, 0x30002u, 0x30006u, 0x30009u, 0x3000Au})
            EXPECT_TRUE(ids.count(id)) << std::hex << id;

        const auto params = ReadFileItems(flash, g, 0x20000);
        ASSERT_TRUE(params);
        // Looks up an item of file 0x20000 by id; a missing item yields a marker text, so the
        // failure message shows it is absent.
        auto item = [&](uint32_t id) {
            for (const FlashItem &i : *params)
                if (i.id == id)
                    return ItemText(i);
            return std::string("<missing>");
        };
        EXPECT_EQ(item(2), t.name + " Sim");
        EXPECT_EQ(item(3), "SN42");
        EXPECT_EQ(item(7), "14 Oct 2026");
        const auto reset = ReadFileItems(flash, g, 0x30002);
        ASSERT_TRUE(reset);
        // The last item of file 0x30002 has id 11 and holds some text.
        EXPECT_EQ(reset->back().id, 11u);
        EXPECT_FALSE(ItemText(reset->back()).empty());
    }
}

TEST(FlashReader, DamagedDirectoriesAndImagesAreRefused)
{
    // A small flash of eight 4096-byte blocks with 256-byte sectors, at most 10 files, and the
    // directory at 4096.
    const FlashGeometry g{8 * 4096, 256, 10, 4096};
    std::vector<uint8_t> flash(g.totalBytes, 0xFF);
    EXPECT_FALSE(ReadDirectory(flash, g)); // erased: count 0xFFFFFFFF
    std::string error;
    ASSERT_TRUE(LayOutFiles({{7, {StringItem(0, "t")}}}, g, flash, error)) << error;
    ASSERT_TRUE(ReadFileItems(flash, g, 7));
    // An id that is not in the directory yields no items.
    EXPECT_FALSE(ReadFileItems(flash, g, 8));
    flash[g.dirBase] = 11; // more entries than MaxFiles
    EXPECT_FALSE(ReadDirectory(flash, g));
    flash[g.dirBase] = 1;
    // The first entry's address sits 8 bytes past dirBase, 4 past the count, least significant
    // byte first; two bytes are enough in a 32 KB flash.
    const uint32_t address = flash[g.dirBase + 8] | flash[g.dirBase + 9] << 8;
    flash[address + 12] = 200; // item length beyond the file
    EXPECT_FALSE(ReadFileItems(flash, g, 7));
    // Eleven files exceed the limit of 10, so laying them out fails.
    EXPECT_FALSE(LayOutFiles(std::vector<FlashFile>(11, FlashFile{1, {}}), g, flash, error));
}

} // namespace
