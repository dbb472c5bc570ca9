// The simulated instrument's flash image, decoded with the byte layout alone.
#include "FlashSim.h"

#include <gtest/gtest.h>

namespace {
// Lays out each word as four little-endian bytes, the order the flash image uses.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words)
{
    std::vector<uint8_t> out;
    for (uint32_t w : words)
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(w >> (8 * i)));
    return out;
}

void Append(std::vector<uint8_t> &to, const std::vector<uint8_t> &more) { to.insert(to.end(), more.begin(), more.end()); }
} // namespace

TEST(FlashImageFile, DirectoryAndFilesFollowTheByteLayout)
{
    FlashSim sim;
    ASSERT_EQ(sim.initResult, "");
    ASSERT_TRUE(sim.ffs.NewDirectory());
    sim.ffs.NewFile();
    sim.ffs.AddItem(0, 3, "abc");
    sim.ffs.AddItem(3, 1, "258");
    sim.ffs.AddItem(10, 5, "0A1");
    sim.ffs.AddItem(11, 4, "hi");
    ASSERT_TRUE(sim.ffs.SaveFile(0x3000A));
    sim.ffs.NewFile();
    sim.ffs.AddItem(1, 3, std::string(70, 'z'));
    ASSERT_TRUE(sim.ffs.SaveFile(0x20000));
    ASSERT_TRUE(sim.ffs.SaveDirectory());
    sim.comm.ClosePort();

    const std::vector<uint8_t> flash = sim.FlashImage();
    ASSERT_EQ(flash.size(), 1024u * 1024u);
    const size_t dirBase = 131072;
    // Reads a little-endian 32-bit word at a byte offset.
    auto word = [&](size_t at) {
        return uint32_t(flash[at]) | uint32_t(flash[at + 1]) << 8 | uint32_t(flash[at + 2]) << 16 |
               uint32_t(flash[at + 3]) << 24;
    };

    // Directory: count, then identifier, address, length and 0 per file, then a zero byte.
    ASSERT_EQ(word(dirBase), 2u);
    // Each entry takes 16 bytes (identifier, address, length and a zero word), so the second entry
    // starts at dirBase + 20.
    EXPECT_EQ(word(dirBase + 4), 0x3000Au);
    EXPECT_EQ(word(dirBase + 20), 0x20000u);
    EXPECT_EQ(word(dirBase + 16), 0u);
    EXPECT_EQ(word(dirBase + 32), 0u);
    // Two entries end at 4 + 32 = 36.
    EXPECT_EQ(flash[dirBase + 36], 0);
    const uint32_t first = word(dirBase + 8), second = word(dirBase + 24);
    EXPECT_EQ(first, dirBase + 2048); // first sector after the directory area
    EXPECT_EQ(second % 512, 0u);

    // A count of 4 items, then item 0 with type 3 and 4 bytes. The image totals 64 bytes: 4 + 16 +
    // 16 + 13 + 15.
    std::vector<uint8_t> program = Words({4, 0, 3, 4});
    Append(program, {'a', 'b', 'c', 0});
    Append(program, Words({3, 1, 4, 258, 10, 5, 1}));
    Append(program, {0x0A});
    Append(program, Words({11, 4, 3}));
    Append(program, {'h', 'i', 0});
    EXPECT_EQ(word(dirBase + 12), program.size());
    EXPECT_EQ(std::vector<uint8_t>(flash.begin() + first, flash.begin() + first + program.size()), program);
    EXPECT_EQ(second, first + 512); // 64 bytes take one sector

    // One item with id 1, type 3 and length 64: 80 bytes in all.
    std::vector<uint8_t> params = Words({1, 1, 3, 64});
    Append(params, std::vector<uint8_t>(64, 'z')); // cut to 64 characters, no zero byte
    EXPECT_EQ(word(dirBase + 28), params.size());
    EXPECT_EQ(std::vector<uint8_t>(flash.begin() + second, flash.begin() + second + params.size()), params);
}
