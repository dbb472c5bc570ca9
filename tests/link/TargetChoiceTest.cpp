// The target list and the choice of target version by the device name.
#include "InitDeviceConnection.h"
#include "TargetList.h"

#include "INIdata.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Builds entries that carry only a name and a version string. All other fields keep their
// defaults.
std::vector<TargetEntry> Targets(std::initializer_list<std::pair<const char *, const char *>> list)
{
    std::vector<TargetEntry> out;
    for (auto [name, version] : list) {
        TargetEntry t;
        t.Name = name;
        t.Version = version;
        out.push_back(t);
    }
    return out;
}

// The chosen index is the nearest version at or below the one in brackets in the device name,
// among entries of the same name. Example: device 1.25 with 1.00, 1.20 and 1.30 gives index 1
// (1.20).
TEST(TargetChoice, NearestVersionAtOrBelowTheDevice)
{
    struct Row {
        const char *device;
        std::vector<TargetEntry> targets;
        // current is returned unchanged when no entry qualifies.
        int current, chosen;
    } rows[] = {
        {"MV-31 Sim [1.25]", Targets({{"MV-31", "1.00"}, {"MV-31", "1.20"}, {"MV-31", "1.30"}}), 0, 1},
        {"MV-31 Sim [1.25]", Targets({{"MV-31", "1.30"}, {"MV-31", "1.20"}, {"MV-31", "1.20"}}), 0, 1},
        {"MV-31 Sim [1.25]", Targets({{"MV-31", "1.20"}, {"MV-31", "1.20"}}), 1, 0},
        {"MV-31 Sim [1.20]", Targets({{"MV-31", "1.2005"}, {"MV-31", "1.00"}}), 1,
         0}, // within 0.001 counts as equal
        {"MV-31 Sim [0.50]", Targets({{"MV-31", "1.00"}, {"MV-31", "1.20"}}), 1, 1}, // none qualifies
        {"MV-31 Sim [4.10]", Targets({{"MV-4410", "4.00"}, {"MV-31", "3.20"}, {"MV-31", "4.00"}}), 1, 2},
        {"MV-31", Targets({{"MV-31", "0"}, {"MV-31", "1.00"}}), 1, 0}, // no version: 0
        {"MV-31 [150]", Targets({{"MV-31", "1.00"}, {"MV-31", "2.00"}}), 0,
         0}, // differences of 99 and more never count
    };
    // Row notes: among equal versions the first index wins, even over current 1 in the third row.
    // The MV-4410 entry is passed over because of its name. Device [150] is 149 and 148 above the
    // targets, and both differences are too large, so current 0 stays.
    for (const Row &r : rows)
        EXPECT_EQ(ChooseTargetVersion(r.targets, r.device, r.current), r.chosen) << r.device;
}

// A missing file is expected to give one placeholder entry, so callers never see an empty list.
TEST(TargetList, ReadsEntriesAndNeverComesBackEmpty)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("targets.dat")).toStdString();
    auto missing = ReadTargetList(path);
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].Name, "(unknown)");
    EXPECT_EQ(missing[0].Version, "0.00");
    EXPECT_EQ(missing[0].HalFile, "");

    // Number=2 declares two devices, but [Device2] is empty, so the second entry is expected to
    // come back as the "(unknown)" placeholder.
    WriteFileReplacing(path,
                       "[TARGETS]\r\nNumber=2\r\n[Device1]\r\nName=MV-31\r\nVersion=4.00\r\nCOMM=c.dat\r\n"
                       "HAL=h.dat\r\nFFS=f.dat\r\nVTP=v.dat\r\nType=1\r\n[Device2]\r\n");
    auto list = ReadTargetList(path);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Name, "MV-31");
    // TypeCode is read from the Type= key as a number.
    EXPECT_EQ(list[0].TypeCode, 1);
    EXPECT_EQ(list[0].VtpFile, "v.dat");
    EXPECT_EQ(list[1].Name, "(unknown)");
}

} // namespace
