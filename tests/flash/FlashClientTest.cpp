// The flash client against the simulated instrument over a pseudo-terminal.
#include "ApfFile.h"
#include "FlashMessages.h"
#include "FlashSim.h"

#include "INIdata.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {
constexpr int64_t Block = 8192 * 16; // 128 KB
// DirBase equals Block, so the directory starts at the first byte of block 1; later checks divide
// offsets by Block to tell which block a file lies in.
constexpr int32_t DirBase = 131072;
// New files are expected from here, 2048 bytes past the directory base, in whole 512-byte sectors,
// so the tests compare offsets with this address plus multiples of 512.
constexpr int32_t FirstFileAddress = (DirBase + 2048); // sector 260 of 512 bytes

using Items = std::vector<std::array<std::string, 3>>; // id, type, data

// Builds a new item list, adds the (id, type, data) triples with id and type parsed by std::stoi,
// and saves the list under the file id. It returns before the directory write when SaveFile fails.
// With saveDirectory false, the change stays only in the client's directory in memory, so tests
// can look at it before, or without, writing the directory to flash.
bool Save(FlashSim &sim, int32_t id, const Items &items, bool saveDirectory = true)
{
    sim.ffs.NewFile();
    for (const auto &i : items)
        sim.ffs.AddItem(std::stoi(i[0]), std::stoi(i[1]), i[2]);
    if (!sim.ffs.SaveFile(id))
        return false;
    return !saveDirectory || sim.ffs.SaveDirectory();
}

// Gives the first in-use directory entry with this file id, or nullptr; entries whose FileStatus
// is false are passed over, so a deleted file reads as missing.
const DirEntry *Entry(const clsFFS &ffs, int32_t id)
{
    for (const DirEntry &e : ffs.Directory())
        if (e.FileStatus && e.FileID == id)
            return &e;
    return nullptr;
}

// Looks the item up among those the client last read and returns "(none)" when it is absent, so a
// missing item fails an EXPECT_EQ with a readable value instead of stopping the test.
std::string Data(const clsFFS &ffs, int32_t itemId)
{
    for (const FlashItem &item : ffs.Items())
        if (item.ItemID == itemId)
            return item.ItemData;
    return "(none)";
}

// Re-attaches and re-reads, so nothing cached in memory is used.
void Reread(FlashSim &sim)
{
    // A failing ASSERT here returns from this helper only; the calling test carries on and fails
    // at its own later checks.
    sim.ffs.SetCommDevice(&sim.comm, sim.FfsFile());
    ASSERT_EQ(sim.ffs.ErrorStr(), "");
    sim.ReadDir();
}
} // namespace

TEST(FlashClient, AttachesAndReadsFactoryFiles)
{
    FlashSim sim;
    ASSERT_EQ(sim.initResult, "");
    EXPECT_TRUE(sim.ffs.ConnectStatus());
    // 8192 * 128 bytes is eight blocks of Block bytes.
    EXPECT_EQ(sim.ffs.FlashSize(), 8192 * 128);
    int32_t n = 0;
    ASSERT_TRUE(sim.ffs.ReadDirectory(n)) << sim.ffs.ErrorStr();
    EXPECT_GT(n, 2);
    int32_t items = 0;
    ASSERT_TRUE(sim.ffs.ReadFile(FileIdUnitParameters, items)) << sim.ffs.ErrorStr();
    EXPECT_EQ(Data(sim.ffs, 3), "SN000001");
    EXPECT_EQ(sim.ffs.Counts().Load, 1); // directory and file lie in one block: one "FL"
    int64_t left = 0, total = 0;
    sim.ffs.SpaceLeft(left, total);
    // Seven of the eight blocks, less the 2048-byte directory area: 7 * 131072 - 2048 = 915456
    // bytes.
    EXPECT_EQ(total, Block * 7 - 2048);
    EXPECT_LT(left, total);
}

TEST(FlashClient, AttachFailures)
{
    FlashSim sim;
    ASSERT_EQ(sim.initResult, "");
    const std::string dataFile = "A required data file (";
    // keys lists (section, key, value) edits to the data file; the keyword expected in the message
    // need not match the edited key, as the NumVersions case shows.
    struct Case {
        std::vector<std::vector<std::string>> keys;
        std::string keyword; // data-file failure naming it, or
        std::string prefix;  // a version failure starting so
    } cases[] = {
        {{{"GENERAL", "VerCmd", ""}}, "VerCmd", ""},
        {{{"GENERAL", "NumVersions", "0"}}, "NumberVersions", ""},
        {{{"VER2", "FlashSize", "0"}}, "FlashSize", ""},
        {{{"VER2", "FlashSize", "16777216"}}, "FlashSize", ""}, // 2 GB: past 32-bit addresses
        {{{"VER2", "SectorSize", "-512"}}, "SectorSize", ""},
        {{{"VER2", "DirBase", "none"}}, "DirBase", ""},
        {{{"GENERAL", "NumVersions", "1"}}, "", "Error in reading device file system version:  Invalid Version Number:  "},
        {{{"GENERAL", "VerCmd", "?T"}}, "", "Error in reading device file system version:  Invalid Response:  "},
    };
    // Each case attaches with the edited data file and must leave the client unconnected.
    for (const Case &c : cases) {
        const std::string file = sim.EditedFfsFile(c.keys);
        sim.ffs.SetCommDevice(&sim.comm, file);
        EXPECT_FALSE(sim.ffs.ConnectStatus());
        // Keyword cases compare the whole message; version cases compare only its start, using
        // rfind at position 0 as a starts-with test.
        if (!c.keyword.empty())
            EXPECT_EQ(sim.ffs.ErrorStr(), dataFile + file +
                                              ") is either missing, corrupted, or contains invalid data "
                                              "when reading the keyword " +
                                              c.keyword);
        else
            EXPECT_EQ(sim.ffs.ErrorStr().rfind(c.prefix, 0), 0u) << sim.ffs.ErrorStr();
    }
    // With the link down, attaching fails on the version query, and a later directory read reports
    // that no device is present.
    sim.comm.SetConnectStatus(false);
    sim.ffs.SetCommDevice(&sim.comm, sim.FfsFile());
    EXPECT_EQ(sim.ffs.ErrorStr(), "Error in reading device file system version:  Device Connection not present");
    int32_t n = 0;
    EXPECT_FALSE(sim.ffs.ReadDirectory(n));
    EXPECT_EQ(sim.ffs.ErrorStr(), FlashMsg::NoDevice);
}

TEST(FlashClient, ItemsRoundTripThroughFlash)
{
    FlashSim sim;
    ASSERT_EQ(sim.initResult, "");
    sim.ReadDir();
    // Seventy characters, more than the 64 a string item keeps.
    const std::string seventy(70, 's');
    ASSERT_TRUE(Save(sim, 0x3000A, {{"0", "3", "abc"}, {"1", "3", seventy}, {"3", "1", "-5"},
                                    {"4", "2", "12.75"}, {"10", "5", "0A1"}, {"11", "4", "PX0\r\nPC"}}))
        << sim.ffs.ErrorStr();
    Reread(sim);
    int32_t n = 0;
    ASSERT_TRUE(sim.ffs.ReadFile(0x3000A, n)) << sim.ffs.ErrorStr();
    EXPECT_EQ(n, 6);
    EXPECT_EQ(Data(sim.ffs, 0), "abc");
    // The 70-character string comes back cut to 64 characters.
    EXPECT_EQ(Data(sim.ffs, 1), std::string(64, 's'));
    EXPECT_EQ(Data(sim.ffs, 3), "-5");
    EXPECT_EQ(Data(sim.ffs, 4), "12.75");
    // "0A1" has an odd digit count; only the whole byte 0A is stored, so that is what comes back.
    EXPECT_EQ(Data(sim.ffs, 10), "0A");
    // Big strings keep their line breaks.
    EXPECT_EQ(Data(sim.ffs, 11), "PX0\r\nPC");
    int32_t id = 0, length = 0, type = 0;
    std::string data;
    bool status = false;
    // ReadItemInfo takes an entry number, not an item id: entry 1 is the second item added, the
    // string now 64 long.
    ASSERT_TRUE(sim.ffs.ReadItemInfo(1, id, length, type, data, status));
    EXPECT_EQ(length, 64);
    // Entry numbers run from 0 to n - 1, so 6 is one past the six items read.
    EXPECT_FALSE(sim.ffs.ReadItemInfo(6, id, length, type, data, status));
    EXPECT_EQ(sim.ffs.ErrorStr(), "Invalid item entry number specified");
}

TEST(FlashClient, ShortReadGivesTheLeadingItems)
{
    FlashSim sim;
    ASSERT_EQ(sim.initResult, "");
    sim.ReadDir();
    // Item 11 holds 3000 characters, so the file is far longer than the 200 bytes read below.
    ASSERT_TRUE(Save(sim, 0x301F4, {{"0", "3", "Title"}, {"1", "3", "prog.src"},
                                    {"2", "3", "1 Jan 2026, 10:00:00"}, {"11", "4", std::string(3000, 'c')}}));
    Reread(sim);
    sim.ffs.ResetCounts();
    int32_t n = 0;
    ASSERT_TRUE(sim.ffs.ReadFileShort(0x301F4, n, 200));
    // The image is a 4-byte count, then 12 header bytes plus data per item: "Title" takes 18,
    // "prog.src" 21 and the 20-character third string 33, which ends at byte 76. Item 11 runs past
    // byte 200, so three items are complete.
    EXPECT_EQ(n, 3);
    EXPECT_EQ(Data(sim.ffs, 1), "prog.src");
    EXPECT_EQ(sim.ffs.Counts().Read, 2); // 128 + 72 bytes
    // An id not in the directory fails before any read.
    EXPECT_FALSE(sim.ffs.ReadFileShort(0x3FFFF, n, 200));
    EXPECT_EQ(sim.ffs.ErrorStr(), FlashMsg::NotInDirectory);
}

TEST(FlashClient, OneSectorImageNeedsTwoFreeSectors)
{
    FlashSim sim;
    ASSERT_EQ(sim.initResult, "");
    // Starts from an empty directory, so the first file takes FirstFileAddress.
    ASSERT_TRUE(sim.ffs.NewDirectory()) << sim.ffs.ErrorStr();
    // Two small files of one sector each, then a gap of one sector.
    ASSERT_TRUE(Save(sim, 0x3000A, {{"0", "3", "gap"}}));
    ASSERT_TRUE(Save(sim, 0x3000B, {{"0", "3", "next"}}));
    // The first file's 20-byte image (4 + 12 + 4) takes one sector, so the second file starts one
    // sector later.
    EXPECT_EQ(Entry(sim.ffs, 0x3000B)->FileOffset, FirstFileAddress + 512);
    ASSERT_TRUE(sim.ffs.DeleteFile(0x3000A));
    // Deleting again fails, since the entry is no longer in use.
    EXPECT_FALSE(sim.ffs.DeleteFile(0x3000A));
    // 4 + 12 + 496 = 512 bytes, exactly one sector: it needs two and skips the gap.
    ASSERT_TRUE(Save(sim, 0x3000C, {{"11", "4", std::string(495, 'x')}}));
    // The free sector at FirstFileAddress is too small, so the file goes after the second file,
    // two sectors on.
    EXPECT_EQ(Entry(sim.ffs, 0x3000C)->FileOffset, FirstFileAddress + 1024);
    EXPECT_EQ(Entry(sim.ffs, 0x3000C)->FileLength, 512);
    // One byte less fits the gap.
    ASSERT_TRUE(Save(sim, 0x3000D, {{"11", "4", std::string(494, 'x')}}));
    // A 511-byte image needs one sector and takes the gap left by the deleted file.
    EXPECT_EQ(Entry(sim.ffs, 0x3000D)->FileOffset, FirstFileAddress);
    Reread(sim);
    // The deletion and the new length survive a re-read from flash.
    EXPECT_EQ(Entry(sim.ffs, 0x3000A), nullptr);
    EXPECT_EQ(Entry(sim.ffs, 0x3000D)->FileLength, 511);
}

TEST(FlashClient, FileSpanningTwoBlocks)
{
    FlashSim sim;
    ASSERT_EQ(sim.initResult, "");
    ASSERT_TRUE(sim.ffs.NewDirectory());
    // Starts 2 KB into block 1 and ends 1 KB into block 2.
    const std::string text(Block - 2048 - 16 + 1024, 'q');
    ASSERT_TRUE(Save(sim, 0x3000C, {{"11", "4", text.substr(1)}}));
    Reread(sim);
    const DirEntry *e = Entry(sim.ffs, 0x3000C);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->FileOffset / Block, 1);
    EXPECT_EQ((e->FileOffset + e->FileLength - 1) / Block, 2);
    sim.ffs.ResetCounts();
    int32_t n = 0;
    ASSERT_TRUE(sim.ffs.ReadFile(0x3000C, n)) << sim.ffs.ErrorStr();
    EXPECT_EQ(Data(sim.ffs, 11), text.substr(1));
    EXPECT_EQ(sim.ffs.Counts().Load, 1); // block 1 still loaded from the directory read
}

TEST(FlashClient, ReplacingReusesTheEntryAndLeavesTheOldImageUntilDone)
{
    FlashSim sim;
    ASSERT_EQ(sim.initResult, "");
    sim.ReadDir();
    ASSERT_TRUE(Save(sim, 0x3000A, {{"0", "3", "first version"}}));
    // Copied by value, for comparison after the next save.
    const DirEntry before = *Entry(sim.ffs, 0x3000A);
    const size_t entries = sim.ffs.Directory().size();
    // Snapshot of the whole flash before the replacement is written.
    const std::vector<uint8_t> oldFlash = sim.FlashImage();
    // The directory is not written here, so flash still lists the old image.
    ASSERT_TRUE(Save(sim, 0x3000A, {{"0", "3", "second version"}}, false));
    // The replacement reuses the file's entry instead of adding one.
    EXPECT_EQ(sim.ffs.Directory().size(), entries);
    const DirEntry after = *Entry(sim.ffs, 0x3000A);
    EXPECT_NE(after.FileOffset, before.FileOffset);
    // The old image is untouched while the directory still lists it.
    const std::vector<uint8_t> flash = sim.FlashImage();
    ASSERT_EQ(flash.size(), oldFlash.size());
    // The old image's bytes are compared with the snapshot over its whole length.
    EXPECT_TRUE(std::equal(flash.begin() + before.FileOffset, flash.begin() + before.FileOffset + before.FileLength,
                           oldFlash.begin() + before.FileOffset));
    // A re-read from flash sees the new version only after the directory is written.
    ASSERT_TRUE(sim.ffs.SaveDirectory());
    Reread(sim);
    int32_t n = 0;
    ASSERT_TRUE(sim.ffs.ReadFile(0x3000A, n));
    EXPECT_EQ(Data(sim.ffs, 0), "second version");
}

TEST(FlashClient, FullFlashAndUnbuildableImagesWriteNothing)
{
    FlashSim sim;
    ASSERT_EQ(sim.initResult, "");
    sim.ReadDir();
    ASSERT_TRUE(Save(sim, 0x3000A, {{"0", "3", "keep me"}}));
    const std::vector<DirEntry> before = sim.ffs.Directory();
    int64_t left = 0, total = 0;
    sim.ffs.SpaceLeft(left, total);
    // A big string takes one byte more than its text, and the image adds 16 header bytes, so this
    // item alone is 17 bytes over the space left.
    const std::string huge(static_cast<size_t>(left), 'h');
    // Each case is a save that must fail before touching flash, with the message it must give.
    struct Case {
        int32_t id;
        Items items;
        std::string message;
    } cases[] = {
        {0x3000B, {{"11", "4", huge}}, FlashMsg::NoSpace},
        {0x3000A, {{"11", "4", huge}}, FlashMsg::NoSpace}, // a replaced file stays listed
        {0x3000B, {{"0", "3", "t"}, {"5", "0", "x"}}, "Unable to save file: item 5 has the invalid type 0."},
        {0x3000A, {{"7", "1", "seven"}}, "Unable to save file: item 7 is an Integer item whose data is not a number."},
    };
    // In every case nothing may be written or erased, and each directory entry keeps its status
    // and offset; Counts is reset first, so only this save is counted.
    for (const Case &c : cases) {
        sim.ffs.ResetCounts();
        EXPECT_FALSE(Save(sim, c.id, c.items, false));
        EXPECT_EQ(sim.ffs.ErrorStr(), c.message);
        EXPECT_EQ(sim.ffs.Counts().Write + sim.ffs.Counts().Erase, 0);
        ASSERT_EQ(sim.ffs.Directory().size(), before.size());
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(sim.ffs.Directory()[i].FileStatus, before[i].FileStatus);
            EXPECT_EQ(sim.ffs.Directory()[i].FileOffset, before[i].FileOffset);
        }
    }
    // A file with no items is refused too.
    sim.ffs.NewFile();
    EXPECT_FALSE(sim.ffs.SaveFile(0x3000B));
}

TEST(FlashClient, DirectoryCountFromTheInstrumentIsChecked)
{
    FlashSim sim;
    ASSERT_EQ(sim.initResult, "");
    // count is written as the directory's first word; ok says whether the client must accept it,
    // and 120 is the largest accepted here.
    struct Case {
        uint32_t count;
        bool ok;
    } cases[] = {{0, true}, {120, true}, {121, false}, {0xFFFFFFFF, false}};
    for (const Case &c : cases) {
        // The port is closed while the flash image is rewritten, and then the simulator restarts
        // on it.
        sim.comm.ClosePort();
        std::vector<uint8_t> flash = sim.FlashImage();
        // The count is stored little-endian in the four bytes at DirBase.
        for (int i = 0; i < 4; ++i)
            flash[DirBase + i] = static_cast<uint8_t>(c.count >> (8 * i));
        ASSERT_TRUE(sim.WriteFlashImage(flash));
        ASSERT_EQ(sim.Restart(), "");
        sim.ffs.ResetCounts();
        int32_t n = -1;
        EXPECT_EQ(sim.ffs.ReadDirectory(n), c.ok) << c.count;
        // On a refused count, n is set to 0 rather than left at -1.
        EXPECT_EQ(n, c.ok ? static_cast<int32_t>(c.count) : 0);
        if (!c.ok)
            EXPECT_EQ(sim.ffs.ErrorStr(), FlashMsg::DirCorrupted);
        // For every count, the first 256 bytes come in two 128-byte reads. Only a count of 120
        // needs the remaining 1924 bytes, which take 16 more reads: 15 of 128 bytes and one of 4.
        // A refused count stops after the first 256 bytes.
        EXPECT_EQ(sim.ffs.Counts().Read, c.count == 120 ? 2 + 16 : 2); // 256 bytes, then 1924 once
    }
}

TEST(FlashClient, LinkFailuresGiveTheAccessMessage)
{
    FlashSim sim;
    ASSERT_EQ(sim.initResult, "");
    sim.ReadDir();
    sim.comm.SetConnectStatus(false); // every send is refused by the link
    int32_t n = 0;
    // Reads and directory saves add the operation in brackets to the access message; a file save
    // gives the message bare.
    EXPECT_FALSE(sim.ffs.ReadFile(FileIdUnitParameters, n));
    EXPECT_EQ(sim.ffs.ErrorStr(), std::string(FlashMsg::Access) + "(File Read)");
    EXPECT_FALSE(sim.ffs.SaveDirectory());
    EXPECT_EQ(sim.ffs.ErrorStr(), std::string(FlashMsg::Access) + "(Directory Save)");
    EXPECT_FALSE(Save(sim, 0x301F4, {{"0", "3", "x"}}, false));
    EXPECT_EQ(sim.ffs.ErrorStr(), FlashMsg::Access);
    EXPECT_EQ(Entry(sim.ffs, 0x301F4), nullptr); // a failed new file is not listed
}

TEST(FlashClient, FilesToAndFromDisk)
{
    FlashSim sim;
    ASSERT_EQ(sim.initResult, "");
    sim.ReadDir();
    const std::string apf = sim.Folder() + "/upd.apf";
    int32_t n = 0;
    // Writes the unit parameters file to disk as an APF file, which ReadApfFile parses back below.
    ASSERT_TRUE(sim.ffs.ReadFileToDisk(FileIdUnitParameters, n, apf)) << sim.ffs.ErrorStr();
    ApfFile file;
    std::string error;
    ASSERT_TRUE(ReadApfFile(apf, file, error));
    EXPECT_EQ(file.FileID, FileIdUnitParameters);
    EXPECT_EQ(static_cast<int32_t>(file.Items.size()), n);

    // A file id, an item count, then for each item a line of four comma-separated numbers and a
    // line of data; the checks below show that the item whose second field is 0 is dropped and the
    // one with -1 is kept.
    WriteText(sim.Folder() + "/p.apf", "196619\r\n2\r\n0,-1,3,5\r\nTitle\r\n1,0,3,3\r\nold\r\n");
    // Writes to the flash; the directory write follows separately.
    ASSERT_TRUE(sim.ffs.WriteFile(sim.Folder() + "/p.apf")) << sim.ffs.ErrorStr();
    ASSERT_TRUE(sim.ffs.SaveDirectory());
    Reread(sim);
    ASSERT_TRUE(sim.ffs.ReadFile(196619, n));
    EXPECT_EQ(n, 1); // the item not in use is not written
    EXPECT_EQ(Data(sim.ffs, 0), "Title");

    EXPECT_FALSE(sim.ffs.WriteFile(sim.Folder() + "/missing.apf"));
    EXPECT_EQ(sim.ffs.ErrorStr(), "Error in reading file info:  File not found");
    // A path inside a missing folder fails the disk write; only the start of the message is fixed.
    EXPECT_FALSE(sim.ffs.ReadFileToDisk(FileIdUnitParameters, n, sim.Folder() + "/no/such/dir/x.apf"));
    EXPECT_EQ(sim.ffs.ErrorStr().rfind("Error in saving file to disk:  ", 0), 0u);
}

TEST(FlashClient, SystemApplicationFromHexImage)
{
    FlashSim sim;
    ASSERT_EQ(sim.initResult, "");
    sim.ReadDir();
    const std::string hex = sim.Folder() + "/app.hex";
    // The hex text the application image is taken from; item 10 below must hold the data of its
    // first two lines, one after the other.
    WriteText(hex, "%1A600410001234567890ABCDEF\r\n%1A60041010FEDCBA9876543210\r\n%0A80041000\r\n");
    // Item 0 gets the title, item 1 the file name and item 2 a time stamp.
    ASSERT_TRUE(sim.ffs.WriteAppFile(0x10005, "Test App", "app.hex", hex)) << sim.ffs.ErrorStr();
    ASSERT_TRUE(sim.ffs.SaveDirectory());
    Reread(sim);
    int32_t n = 0;
    ASSERT_TRUE(sim.ffs.ReadFile(0x10005, n));
    EXPECT_EQ(Data(sim.ffs, 0), "Test App");
    EXPECT_EQ(Data(sim.ffs, 1), "app.hex");
    // The stamp is checked by form only: a one- or two-digit day, a three-letter month starting
    // with a capital, a four-digit year, a comma, then hh:mm:ss.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{1,2} [A-Z][a-z]{2} \\d{4}, \\d\\d:\\d\\d:\\d\\d$"))
                    .match(QString::fromStdString(Data(sim.ffs, 2)))
                    .hasMatch())
        << Data(sim.ffs, 2);
    EXPECT_EQ(Data(sim.ffs, 10), "1234567890ABCDEFFEDCBA9876543210");
    // A missing hex file gives the same message as a missing APF file.
    EXPECT_FALSE(sim.ffs.WriteAppFile(0x10005, "x", "y", sim.Folder() + "/none.hex"));
    EXPECT_EQ(sim.ffs.ErrorStr(), "Error in reading file info:  File not found");
}

// A replacement whose write is cut short by lost answers leaves the old file
// listed and readable.
TEST(FlashClient, InterruptedReplacementKeepsTheOldFile)
{
    FlashSim sim;
    ASSERT_EQ(sim.initResult, "");
    sim.ReadDir();
    ASSERT_TRUE(Save(sim, 0x3000A, {{"0", "3", "old title"}, {"11", "4", std::string(2000, 'o')}}));
    const DirEntry old = *Entry(sim.ffs, 0x3000A);

    // Lost answers time out sooner.
    WPPS("Packet", "RxTimeOut", "0.3", sim.Targets() + "mv31v4_comm.dat");
    // Up to 30 seeds are tried, stopping at the first whose losses cut the replacement short.
    bool interrupted = false;
    for (int seed = 1; seed <= 30 && !interrupted; ++seed) {
        // Lost answers may hit the connection or the directory read first: then
        // try other losses. Same seed, same losses.
        if (!sim.Restart({QStringLiteral("--fault"), QStringLiteral("drop=0.1,seed=%1").arg(seed)}).empty())
            continue;
        int32_t n = 0;
        if (!sim.ffs.ReadDirectory(n))
            continue;
        // A save that succeeds met no loss that stopped it, so the next seed is tried.
        if (Save(sim, 0x3000A, {{"0", "3", "new title"}, {"11", "4", std::string(6000, 'n')}}, false))
            continue;
        interrupted = true;
        EXPECT_EQ(sim.ffs.ErrorStr(), FlashMsg::Access);
        const DirEntry *e = Entry(sim.ffs, 0x3000A);
        ASSERT_TRUE(e);
        // After the failure, the client still lists the old image.
        EXPECT_EQ(e->FileOffset, old.FileOffset);
        EXPECT_EQ(e->FileLength, old.FileLength);
    }
    ASSERT_TRUE(interrupted);
    // Restarts with no fault option, so the final read is not disturbed.
    ASSERT_EQ(sim.Restart(), "");
    sim.ReadDir();
    int32_t n = 0;
    ASSERT_TRUE(sim.ffs.ReadFile(0x3000A, n)) << sim.ffs.ErrorStr();
    // The old title is read from flash, so the cut-short write did not replace it.
    EXPECT_EQ(Data(sim.ffs, 0), "old title");
}

// Operations started while the client waits for an answer (from a timer, as a
// user action would) are refused.
TEST(FlashClient, RefusesToStartWhileBusy)
{
    FlashSim sim;
    ASSERT_EQ(sim.initResult, "");
    sim.ReadDir();
    std::string dirMessage, diskMessage;
    bool wasBusy = false;
    // A zero-delay single shot runs only when the event loop turns, here while ReadFile waits for
    // the instrument's answer.
    QTimer::singleShot(0, [&] {
        wasBusy = sim.ffs.Busy();
        int32_t n = 0;
        // Both calls are refused, with different messages: ReadDirectory gives Pending, and
        // ReadFileToDisk gives AlreadyBusy.
        EXPECT_FALSE(sim.ffs.ReadDirectory(n));
        dirMessage = sim.ffs.ErrorStr();
        EXPECT_FALSE(sim.ffs.ReadFileToDisk(FileIdUnitParameters, n, sim.Folder() + "/x.apf"));
        diskMessage = sim.ffs.ErrorStr();
    });
    int32_t n = 0;
    // The outer read still completes despite the calls refused during it.
    ASSERT_TRUE(sim.ffs.ReadFile(FileIdUnitParameters, n)) << sim.ffs.ErrorStr();
    ASSERT_TRUE(wasBusy);
    EXPECT_EQ(dirMessage, FlashMsg::Pending);
    EXPECT_EQ(diskMessage, FlashMsg::AlreadyBusy);
    // Busy is cleared once the read returns.
    EXPECT_FALSE(sim.ffs.Busy());
}

// An instrument that stops answering (its line speed no longer matches):
// every command fails with the access message once the link times out.
TEST(FlashClient, SilentInstrumentFailsEachCommandAfterTheTimeout)
{
    FlashSim sim;
    ASSERT_EQ(sim.initResult, "");
    sim.ReadDir();
    // A short timeout keeps each failing case quick.
    sim.comm.SetRxPacketTimeout(0.3f);
    sim.comm.SendPacket("SPD0", false, nullptr, 0); // the instrument goes to 9600 baud, the host stays
    const std::string access = FlashMsg::Access;
    // Each case runs one operation against the silent instrument and names the message it must end
    // with.
    struct Case {
        const char *operation;
        std::function<bool()> run;
        std::string message;
    } cases[] = {
        {"ReadDirectory", [&] { int32_t n = 0; return sim.ffs.ReadDirectory(n); }, access + "(Directory Read)"},
        {"ReadFile", [&] { int32_t n = 0; return sim.ffs.ReadFile(FileIdUnitParameters, n); }, access + "(File Read)"},
        {"ReadFileShort", [&] { int32_t n = 0; return sim.ffs.ReadFileShort(FileIdUnitParameters, n, 200); },
         access + "(File Read)"},
        {"SaveFile", [&] { return Save(sim, 0x301F4, {{"0", "3", "x"}}, false); }, access},
        {"SaveDirectory", [&] { return sim.ffs.SaveDirectory(); }, access + "(Directory Save)"},
    };
    for (const Case &c : cases) {
        sim.ffs.SetReCache(true); // nothing answered from the cache
        EXPECT_FALSE(c.run()) << c.operation;
        EXPECT_EQ(sim.ffs.ErrorStr(), c.message) << c.operation;
        // Each failure must also clear Busy, or the next case would be refused as busy.
        EXPECT_FALSE(sim.ffs.Busy()) << c.operation;
    }
    // The failed save leaves no entry for the new file.
    EXPECT_EQ(Entry(sim.ffs, 0x301F4), nullptr);
    // Attaching again fails at the version query, since the instrument still does not answer at
    // the host's speed.
    sim.ffs.SetCommDevice(&sim.comm, sim.FfsFile());
    EXPECT_FALSE(sim.ffs.ConnectStatus());
    EXPECT_EQ(sim.ffs.ErrorStr().rfind("Error in reading device file system version:  ", 0), 0u) << sim.ffs.ErrorStr();
}

// A lost answer to the erase or the store of a block must not leave the block
// erased: it holds the directory and other files besides the one being saved.
TEST(FlashClient, LostEraseOrStoreAnswerLeavesTheBlockWhole)
{
    FlashSim sim;
    ASSERT_EQ(sim.initResult, "");
    sim.ReadDir();
    const std::vector<uint8_t> factory = sim.FlashImage();
    // The directory's first 256 bytes before any save; no save below writes the directory, so
    // these bytes must stay as they are.
    const std::vector<uint8_t> factoryDirectory(factory.begin() + DirBase, factory.begin() + DirBase + 256);
    WPPS("Packet", "RxTimeOut", "0.3", sim.Targets() + "mv31v4_comm.dat");
    // Counts saves that succeeded after an erase was retried.
    int lostAndMended = 0;
    for (int seed = 1; seed <= 30 && lostAndMended == 0; ++seed) {
        if (!sim.Restart({QStringLiteral("--fault"), QStringLiteral("drop=0.1,seed=%1").arg(seed)}).empty())
            continue;
        int32_t n = 0;
        if (!sim.ffs.ReadDirectory(n))
            continue;
        // Ten new small files per seed, each with its own id.
        for (int k = 0; k < 10; ++k) {
            sim.ffs.ResetCounts();
            const int32_t id = 0x301F4 + k;
            const bool saved = Save(sim, id, {{"0", "3", "beside the directory"}}, false);
            const clsFFS::CommandCounts counts = sim.ffs.Counts();
            if (!saved && counts.Erase > 1)
                break; // both tries lost: the block's state is unknown
            const std::vector<uint8_t> flash = sim.FlashImage();
            // Even after a lost answer, the directory bytes on flash must match the factory copy.
            ASSERT_TRUE(std::equal(factoryDirectory.begin(), factoryDirectory.end(), flash.begin() + DirBase))
                << "seed " << seed << " save " << k;
            if (saved) {
                // The new file lands in block 1, which it shares with the directory, so its save
                // erases and rewrites that block.
                ASSERT_EQ(Entry(sim.ffs, id)->FileOffset / Block, DirBase / Block); // the directory's block
                // More than one erase means a first answer was lost and the save still completed.
                if (counts.Erase > 1)
                    ++lostAndMended;
            }
        }
    }
    // At least one seed must have hit that case.
    EXPECT_GT(lostAndMended, 0);
    ASSERT_EQ(sim.Restart(), "");
    sim.ReadDir();
    int32_t n = 0;
    ASSERT_TRUE(sim.ffs.ReadFile(FileIdUnitParameters, n)) << sim.ffs.ErrorStr();
    // The factory file is still readable after the faults.
    EXPECT_EQ(Data(sim.ffs, 3), "SN000001");
}

// A directory base inside a block: the directory is written where it is read,
// not onto the file at the start of the block.
TEST(FlashClient, DirectoryBaseInsideABlock)
{
    FlashSim sim;
    ASSERT_EQ(sim.initResult, "");
    // The directory base is moved 2048 bytes into block 1.
    const std::string file = sim.EditedFfsFile({{"VER2", "DirBase", std::to_string(DirBase + 2048)}});
    sim.ffs.SetCommDevice(&sim.comm, file);
    ASSERT_EQ(sim.ffs.ErrorStr(), "");
    ASSERT_TRUE(sim.ffs.NewDirectory()) << sim.ffs.ErrorStr();
    ASSERT_TRUE(Save(sim, 0x3000A, {{"0", "3", "first in the block"}})) << sim.ffs.ErrorStr();
    // The first file is placed at the start of block 1, below the directory.
    EXPECT_EQ(Entry(sim.ffs, 0x3000A)->FileOffset, DirBase);
    // Attaches again with the same edited file, so the directory is read back from its moved base.
    sim.ffs.SetCommDevice(&sim.comm, file);
    sim.ReadDir();
    int32_t n = 0;
    ASSERT_TRUE(sim.ffs.ReadFile(0x3000A, n)) << sim.ffs.ErrorStr();
    EXPECT_EQ(Data(sim.ffs, 0), "first in the block");
}

namespace
{

// The cable pulled while a replacement is written: the write fails, and once
// the instrument is back the flash still lists and holds the old file.
TEST(FlashClient, PulledCableDuringAWriteFailsAndKeepsTheOldFile)
{
    FlashSim sim;
    ASSERT_EQ(sim.initResult, "");
    sim.ReadDir();
    ASSERT_TRUE(Save(sim, 0x3000A, {{"0", "3", "old title"}, {"11", "4", std::string(2000, 'o')}}));
    const DirEntry old = *Entry(sim.ffs, 0x3000A);
    int back = 0;
    // The second hook reconnects the simulator and counts its runs; the wait below expects one run
    // once the cable is back.
    sim.comm.SetLinkHooks({}, [&] {
        EXPECT_EQ(sim.Connect(), "");
        ++back;
    });

    // Writes counted before the replacement starts.
    const int64_t writesBefore = sim.ffs.Counts().Write;
    bool pulled = false;
    QTimer pull;
    // With interval 0, the timer fires each time the event loop turns during the save, and it
    // pulls the cable once five more writes have gone out.
    QObject::connect(&pull, &QTimer::timeout, [&] {
        if (!pulled && sim.ffs.Counts().Write >= writesBefore + 5) {
            pulled = true;
            EXPECT_TRUE(sim.comm.SimCable(false));
        }
    });
    pull.start(0);
    // The 20000-character item makes the image need more than five writes, which the check that
    // pulled is set confirms.
    EXPECT_FALSE(Save(sim, 0x3000A, {{"0", "3", "new title"}, {"11", "4", std::string(20000, 'n')}}, false));
    pull.stop();
    ASSERT_TRUE(pulled);
    EXPECT_EQ(sim.ffs.ErrorStr(), FlashMsg::Access);
    // After the pull, the link reports itself down.
    EXPECT_FALSE(sim.comm.ConnectStatus());
    const DirEntry *listed = Entry(sim.ffs, 0x3000A);
    ASSERT_TRUE(listed);
    // The client still lists the old image.
    EXPECT_EQ(listed->FileOffset, old.FileOffset);

    ASSERT_TRUE(sim.comm.SimCable(true));
    QElapsedTimer clock;
    clock.start();
    // Handles events for up to 10 seconds while waiting for the hook to run and the link to come
    // up.
    while (!(back == 1 && sim.comm.ConnectStatus()) && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_TRUE(sim.comm.ConnectStatus());
    // Re-reads from flash to show the old image is still listed and whole there.
    Reread(sim);
    const DirEntry *kept = Entry(sim.ffs, 0x3000A);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->FileOffset, old.FileOffset);
    EXPECT_EQ(kept->FileLength, old.FileLength);
    int32_t n = 0;
    ASSERT_TRUE(sim.ffs.ReadFile(0x3000A, n)) << sim.ffs.ErrorStr();
    EXPECT_EQ(Data(sim.ffs, 0), "old title");
    // The whole 2000-character item is intact.
    EXPECT_EQ(Data(sim.ffs, 11), std::string(2000, 'o'));
}

} // namespace
