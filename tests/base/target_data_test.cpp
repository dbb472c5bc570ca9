/*
 * Reads the target list and each target's communication, property, flash and VTP data files from
 * the source tree, and checks that their values lie in the ranges the readers of those files
 * accept. ReadTargets turns the numbered Device sections of targets.dat into Target records, and
 * every test walks that list, opening only the file of the kind it checks. ReadProperties scans a
 * property file's raw text for its record block and reports each malformed record as a failure
 * while it builds the name table. The tests only read, and each one reads the target list afresh.
 */
#include "INIdata.h"
#include "LeadingNumber.h"
#include "MiscStuff.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

// The installed target data must be readable by every reader of these files.
namespace {

// Every file name from targets.dat is appended to this path, so it must end in a slash.
const std::string kTargets = std::string(MV_SOURCE_DIR) + "/data/targets/";

// One Device section of targets.dat: name, version, the four data file names relative to kTargets,
// and Type, read with "-1" passed as its default.
struct Target {
    std::string name, version, comm, hal, ffs, vtp;
    int64_t type;
};

std::vector<Target> ReadTargets()
{
    const std::string list = kTargets + "targets.dat";
    std::vector<Target> targets;
    // Sections are numbered from Device1 up to the Number count, so a count of 3 reads Device1,
    // Device2 and Device3; sections past the count are never read.
    const int64_t count = LeadingInteger(GPPS("TARGETS", "Number", "0", list));
    for (int64_t n = 1; n <= count; ++n) {
        const std::string s = "Device" + std::to_string(n);
        targets.push_back({GPPS(s, "Name", "", list), GPPS(s, "Version", "", list), GPPS(s, "COMM", "", list),
                           GPPS(s, "HAL", "", list), GPPS(s, "FFS", "", list), GPPS(s, "VTP", "", list),
                           LeadingInteger(GPPS(s, "Type", "-1", list))});
    }
    return targets;
}

// One property record's type, access and system columns and its min and max limits.
struct Property {
    std::string type, access, system;
    double min, max;
};

// The records after "[HOPDATA]": a heading line, then NumHops records in index order.
std::map<std::string, Property> ReadProperties(const std::string &path, std::vector<std::string> &names)
{
    // The expected record count comes from NumHops; the whole file is then read as text, and
    // NumHops decides how many lines after the heading are taken.
    const int64_t count = LeadingInteger(GPPS("GENERAL", "NumHops", "0", path));
    std::string text = TempFolder::Read(path);
    std::istringstream in(text);
    std::string line;
    // getline keeps the carriage return of CRLF lines, so the marker is matched with its trailing
    // \r; if the marker is absent the loop consumes the whole stream, no record is read, and the
    // final count check reports it.
    while (std::getline(in, line) && line != "[HOPDATA]\r") {
    }
    std::getline(in, line); // column heading
    std::map<std::string, Property> table;
    // The loop stops after count records or at the end of the text, whichever comes first, so a
    // short file leaves names shorter than count.
    for (int64_t i = 1; i <= count && std::getline(in, line); ++i) {
        EXPECT_TRUE(!line.empty() && line.back() == '\r') << path << " record " << i;
        line.pop_back();
        // A max index of 7 yields at most eight fields (index, two name parts, type, access,
        // system, min, max); anything after an eighth comma is dropped.
        std::vector<std::string> f = ParseFields(line, ',', 7);
        EXPECT_EQ(f.size(), 8u) << line;
        // A record with the wrong field count ends the scan, so later records go unchecked and the
        // count check fails as well.
        if (f.size() != 8)
            break;
        // Records must be numbered 1, 2, 3 and so on, in file order.
        EXPECT_EQ(LeadingInteger(f[0]), i) << line;
        // The key joins the second and third fields with a dot, so SYSTEM and SOFTID give
        // SYSTEM.SOFTID, the form the tests look up.
        const std::string name = f[1] + "." + f[2];
        // emplace returns false for a name already present and keeps the first record's values;
        // the duplicate is still appended to names.
        EXPECT_TRUE(table.emplace(name, Property{f[3], f[4], f[5], LeadingNumber(f[6]), LeadingNumber(f[7])}).second)
            << "duplicate " << name;
        names.push_back(name);
        EXPECT_TRUE(f[3] == "FLOATING" || f[3] == "STRING") << line;
        EXPECT_TRUE(f[4] == "READONLY" || f[4] == "WRITEONLY" || f[4] == "READWRITE") << line;
        EXPECT_TRUE(f[5] == "YES" || f[5] == "NO") << line;
        // Equal limits pass; only a min above its max fails.
        EXPECT_LE(LeadingNumber(f[6]), LeadingNumber(f[7])) << line;
    }
    EXPECT_EQ(static_cast<int64_t>(names.size()), count) << path;
    return table;
}

TEST(TargetData, ListHasTheFourTargets)
{
    std::vector<Target> targets = ReadTargets();
    // A multimap, because MV-31 is listed twice.
    std::multimap<std::string, double> versions;
    for (const Target &t : targets)
        versions.emplace(t.name, LeadingNumber(t.version));
    // The ASSERT ends the test before std::next(lo) could be dereferenced with fewer than two
    // MV-31 entries.
    ASSERT_EQ(versions.count("MV-31"), 2u);
    auto [lo, hi] = versions.equal_range("MV-31");
    // One MV-31 entry must have a version below 4 and the other 4 or above, so 3.20 together with
    // 4.00 passes.
    EXPECT_LT(std::min(lo->second, std::next(lo)->second), 4.0);
    EXPECT_GE(std::max(lo->second, std::next(lo)->second), 4.0);
    EXPECT_EQ(versions.count("MV-4410"), 1u);
    EXPECT_EQ(versions.count("MV-6620"), 1u);
    // All four data files of each target must exist as regular files under kTargets.
    for (const Target &t : targets)
        for (const std::string &file : {t.comm, t.hal, t.ffs, t.vtp})
            EXPECT_TRUE(std::filesystem::is_regular_file(kTargets + file)) << t.name << " " << file;
}

TEST(TargetData, CommunicationFilesPassVerification)
{
    for (const Target &t : ReadTargets()) {
        const std::string f = kTargets + t.comm;
        SCOPED_TRACE(f);
        EXPECT_EQ(UpperText(GPPS("Initialize", "Method", "", f)), "BREAK");
        const int64_t port = LeadingInteger(GPPS("Initialize", "PortNum", "0", f));
        EXPECT_TRUE(port >= 1 && port <= 4);
        EXPECT_FALSE(GPPS("Initialize", "TestCmd", "", f).empty());
        EXPECT_GT(LeadingInteger(GPPS("Initialize", "TestRxLength", "0", f)), 0);
        EXPECT_FALSE(GPPS("Initialize", "NameQuery", "", f).empty());
        const int64_t delimiter = LeadingInteger(GPPS("Packet", "DelimChar", "0", f));
        // The delimiter must be a non-zero single-byte value.
        EXPECT_TRUE(delimiter > 0 && delimiter <= 255);
        const int64_t maxTx = LeadingInteger(GPPS("Packet", "MaxTxLength", "0", f));
        EXPECT_TRUE(maxTx >= 300 && maxTx <= 2048) << "a 128-byte flash write must fit";
        const double timeout = LeadingNumber(GPPS("Packet", "RxTimeOut", "0", f));
        EXPECT_TRUE(timeout > 0 && timeout <= 20);
        // SpeedMax 4 matches Baud0 to Baud4, which must be exactly these five rates in this order.
        EXPECT_EQ(LeadingInteger(GPPS("CommSpeed", "SpeedMax", "0", f)), 4);
        const char *bauds[] = {"9600", "19200", "38400", "57600", "115200"};
        for (int n = 0; n <= 4; ++n) {
            EXPECT_EQ(GPPS("CommSpeed", "Baud" + std::to_string(n), "", f), bauds[n]);
            EXPECT_FALSE(GPPS("CommSpeed", "Speed" + std::to_string(n), "", f).empty());
        }
    }
}

TEST(TargetData, PropertyTablesLoadWhole)
{
    for (const Target &t : ReadTargets()) {
        const std::string f = kTargets + t.hal;
        SCOPED_TRACE(f);
        const int64_t numHops = LeadingInteger(GPPS("GENERAL", "NumHops", "0", f));
        EXPECT_TRUE(numHops > 0 && numHops < 1000);
        EXPECT_FALSE(GPPS("GENERAL", "HopVrs", "", f).empty());
        EXPECT_FALSE(GPPS("GENERAL", "GetHopVrsCmd", "", f).empty());
        std::vector<std::string> names;
        std::map<std::string, Property> table = ReadProperties(f, names);
        // The ASSERT guards names[9]; the lookups cannot insert defaults because every entry in
        // names came from table.
        ASSERT_GE(names.size(), 10u);
        // The first record must be a readable string, and the tenth a writable floating value.
        EXPECT_EQ(table[names[0]].type, "STRING");
        EXPECT_NE(table[names[0]].access, "WRITEONLY");
        EXPECT_EQ(table[names[9]].type, "FLOATING");
        EXPECT_NE(table[names[9]].access, "READONLY");
        std::vector<std::string> needed = {"SYSTEM.SOFTID", "SYSTEM.HALID", "SYSTEM.FFSID", "SYSTEM.VTPID",
                                           "SYSTEM.UNITID"};
        // Type 0 targets need the PARAM properties and all others the FILE ones, so a target whose
        // Type fell back to -1 counts as the latter.
        if (t.type == 0)
            needed.insert(needed.end(), {"SYSTEM.PARAMID", "SYSTEM.PARAMGETSTR"});
        else
            needed.insert(needed.end(), {"FILE.IDHIGH", "FILE.IDLOW", "FILE.ITEMID", "FILE.ITEMSTRING"});
        // MV-31 additionally needs these four properties.
        if (t.name == "MV-31")
            needed.insert(needed.end(), {"TONEA.FREQ", "MEASURE.LEVEL", "TELINT.HOOKDETECT", "IO.GETBIT"});
        for (const std::string &name : needed)
            EXPECT_TRUE(table.count(name)) << name;
    }
}

TEST(TargetData, FlashGeometryIsUsable)
{
    for (const Target &t : ReadTargets()) {
        const std::string f = kTargets + t.ffs;
        SCOPED_TRACE(f);
        EXPECT_FALSE(GPPS("GENERAL", "VerCmd", "", f).empty());
        const int64_t versions = LeadingInteger(GPPS("GENERAL", "NumVersions", "0", f));
        EXPECT_GE(versions, 1);
        for (int64_t v = 1; v <= versions; ++v) {
            const std::string s = "VER" + std::to_string(v);
            const int64_t flashSize = LeadingInteger(GPPS(s, "FlashSize", "0", f));
            const int64_t sector = LeadingInteger(GPPS(s, "SectorSize", "0", f));
            const int64_t maxFiles = LeadingInteger(GPPS(s, "MaxFiles", "0", f));
            const int64_t dirBase = LeadingInteger(GPPS(s, "DirBase", "0", f));
            // A block is 16 times FlashSize. FlashSize 4096 gives a block of 65536, and DirBase
            // 65536 then passes all three checks: 65536 % 65536 is 0, it is not below one block,
            // and 65536 + 2048 stays within eight blocks (524288).
            const int64_t block = flashSize * 16;
            // The ASSERT keeps block non-zero before it is used as a divisor for dirBase.
            ASSERT_GT(flashSize, 0);
            EXPECT_GT(sector, 0);
            EXPECT_EQ(block % sector, 0);
            EXPECT_TRUE(maxFiles > 0 && maxFiles <= 127);
            EXPECT_EQ(dirBase % block, 0) << "the directory is written from its block's start";
            EXPECT_GE(dirBase, block) << "block 0 is reserved";
            // The 2048 bytes from DirBase must end within the first eight blocks.
            EXPECT_LE(dirBase + 2048, block * 8);
        }
    }
}

TEST(TargetData, VtpLimitsAreSet)
{
    for (const Target &t : ReadTargets()) {
        const std::string f = kTargets + t.vtp;
        SCOPED_TRACE(f);
        const double vtpVersion = LeadingNumber(GPPS("GENERAL", "VersionNum", "0", f));
        if (t.name == "MV-31")
            EXPECT_EQ(vtpVersion, LeadingNumber(t.version) < 4 ? 3 : 4);
        for (const char *key : {"Labels", "Size", "LocalVar", "GlobalVar", "String", "GlobalVarOffset"})
            EXPECT_GT(LeadingInteger(GPPS("DATA", key, "0", f)), 0) << key;
        // Size also has an upper bound, beyond the positive check above.
        EXPECT_LT(LeadingInteger(GPPS("DATA", "Size", "0", f)), 100000);
    }
}

} // namespace
