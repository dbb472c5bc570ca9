// Placement, texts and listing of the flash explorer, without a window.
#include "ExplorerTree.h"
#include "FlashItemText.h"

#include <gtest/gtest.h>

// In system view the files 0x30000 to 0x30009 and 0x3FFFF are grouped but hidden in user view.
// Program numbers above the low ten bits (0x30000+1024) still count as user programs.
TEST(ExplorerTree, GroupsByIdentifierAndView)
{
    struct Case {
        int32_t id;
        ExplorerGroup user, system;
    };
    using G = ExplorerGroup;
    const Case cases[] = {
        {0x30000 + 5, G::Hidden, G::SystemPrograms},  {0x30000 + 9, G::Hidden, G::SystemPrograms},
        {0x30000 + 10, G::UserPrograms, G::UserPrograms}, {0x30000 + 599, G::UserPrograms, G::UserPrograms},
        {0x30000 + 1024, G::UserPrograms, G::UserPrograms}, // low ten bits 0, still a user program
        {0x3FFFF, G::Hidden, G::UserPrograms},        {0x10000, G::Hidden, G::OperatingSystem},
        {0x10001, G::Hidden, G::OperatingSystem},     {0x20000, G::Hidden, G::OperatingSystem},
        {0x30000, G::Hidden, G::SystemPrograms},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GroupForFile(c.id, false), c.user) << std::hex << c.id;
        EXPECT_EQ(GroupForFile(c.id, true), c.system) << std::hex << c.id;
    }
}

// 0x301F4 is 0x30000+500, an ordinary user program, while identifiers outside the 0x3xxxx user
// range from 10 up, such as 0x70000+20, count as system files.
TEST(ExplorerTree, SystemFilesForLoading)
{
    const std::pair<int32_t, bool> cases[] = {{0x10001, true},      {0x20000, true},  {0x30000 + 9, true},
                                              {0x30000 + 10, false}, {0x301F4, false}, {0x70000 + 20, true}};
    for (auto [id, system] : cases)
        EXPECT_EQ(IsSystemFlashFile(id), system) << std::hex << id;
}

// Type 0 shows program numbers from 100 up, type 1 those below 100, and type 2 all of them. The
// save-all range runs from 0x3000A to 0x3FFFE inclusive.
TEST(ExplorerTree, SaveAllTypes)
{
    const std::tuple<int, int64_t, bool> cases[] = {{0, 500, true},  {0, 99, false}, {1, 10, true}, {1, 99, true},
                                                    {1, 100, false}, {2, 10, true},  {2, 599, true}};
    for (auto [type, number, shown] : cases)
        EXPECT_EQ(SaveAllTypeShows(type, number), shown) << type << " " << number;
    EXPECT_FALSE(InSaveAllRange(0x30009));
    EXPECT_TRUE(InSaveAllRange(0x3000A));
    EXPECT_TRUE(InSaveAllRange(0x3FFFE));
    EXPECT_FALSE(InSaveAllRange(0x3FFFF));
}

// Only the last path component is kept, for either separator, and cut at its first dot before
// ".apf" is added. An empty name, or one that starts with a dot, falls back to "File" plus the
// identifier in hex.
TEST(ExplorerTree, DiskNamesStayInTheChosenFolder)
{
    const std::pair<const char *, const char *> cases[] = {
        {"COUNTER.SRC", "COUNTER.apf"},   {"a.b.c", "a.apf"},         {"..\\..\\evil.src", "evil.apf"},
        {"C:\\x\\y.src", "y.apf"},        {"/etc/passwd", "passwd.apf"}, {"", "File301F4.apf"},
        {".hidden", "File301F4.apf"},
    };
    for (auto [source, name] : cases)
        EXPECT_EQ(ApfNameForFile(source, 0x301F4), name) << source;
}

// A key must be "FID:" in exactly that case, followed by nothing but decimal digits that fit in an
// int32. 196618 is 0x3000A. Only program files get their number appended to the node text: 0x3000A
// gives 10, and 0x10000 gets no number.
TEST(ExplorerTree, KeysAndTexts)
{
    int32_t id = 0;
    EXPECT_TRUE(FileIdFromKey("FID:196618", id));
    EXPECT_EQ(id, 196618);
    for (const char *bad : {"FID:", "Root", "FID:12x", "fid:12", "FID:99999999999"})
        EXPECT_FALSE(FileIdFromKey(bad, id)) << bad;
    EXPECT_EQ(FileNodeText(0x3000A, "Counter"), "Counter   10");
    EXPECT_EQ(FileNodeText(0x10000, "Primary"), "Primary");
    EXPECT_EQ(FreeSpaceText(10, 20), "Free space: 10 bytes,       Out of a total of: 20 bytes.");
}

TEST(ExplorerTree, ListingIndentsAndSkipsCollapsedChildren)
{
    // Each node is its text, whether it is expanded, and its children. The collapsed OS node
    // prints itself but not its child.
    ListingNode root{"Dev", true, {{"UPF", true, {{"A   10", true, {}}}}, {"OS", false, {{"Hidden", true, {}}}}}};
    EXPECT_EQ(ListingText(root), "Dev\r\n\tUPF\r\n\t\tA   10\r\n\tOS\r\n");
}

// Types 1 to 5 map to entries 0 to 4. Any other type maps to entry 5, whose type reads back as 0.
TEST(FlashItemText, TypesAndIdentifiers)
{
    const std::tuple<int32_t, const char *, int> cases[] = {
        {1, "Integer", 0}, {2, "Float", 1}, {3, "String", 2}, {4, "BigStr", 3}, {5, "Binary", 4}, {0, "Type0", 5},
        {17, "Type17", 5}};
    for (auto [type, name, entry] : cases) {
        EXPECT_EQ(ItemTypeName(type), name);
        EXPECT_EQ(ItemTypeEntryIndex(type), entry);
        EXPECT_EQ(ItemTypeOfEntry(ItemTypeEntries()[entry]), entry == 5 ? 0 : type);
    }
    EXPECT_EQ(ItemIdText(7), "0007");
    int32_t id = -1;
    // An empty answer means item 0, leading spaces and trailing text are tolerated, and a number
    // beyond the int32 range is refused.
    EXPECT_TRUE(ItemIdFromAnswer("", id));
    EXPECT_EQ(id, 0);
    EXPECT_TRUE(ItemIdFromAnswer(" 42abc", id));
    EXPECT_EQ(id, 42);
    EXPECT_FALSE(ItemIdFromAnswer("99999999999", id));
    // CRLF becomes two spaces, and a cut preview ends in "...".
    EXPECT_EQ(ItemDataPreview("a\r\nb", 10), "a  b");
    EXPECT_EQ(ItemDataPreview("abcdef", 3), "abc...");
}
