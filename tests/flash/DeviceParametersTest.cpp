// The copy of the unit parameter data kept on disk per serial number.
#include "ApfFile.h"
#include "DeviceParameters.h"
#include "DeviceUi.h"
#include "FlashSim.h"
#include "INIdata.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {
// Keeps only status panel updates; the other callbacks do nothing.
struct StatusLog : DeviceUi {
    std::vector<std::pair<int, std::string>> status;
    void ShowMessage(BoxKind, const std::string &, const std::string &) override {}
    void EnableForConnection(bool) override {}
    void StatusUpdate(int StatusID, const std::string &StatusData) override { status.emplace_back(StatusID, StatusData); }
    void SetCommActivity(int) override {}
};
} // namespace

TEST(DeviceParameters, SavedOncePerSerialNumber)
{
    FlashSim sim;
    ASSERT_EQ(sim.initResult, "");
    StatusLog ui;
    const std::string expected = sim.Folder() + "/projects/standard/system/SN000001.apf";
    // The first read saves the parameter file under projects/standard/system, named after the
    // serial number, and returns that path.
    EXPECT_EQ(ReadDeviceParameters(sim.ffs, sim.comm, sim.FfsFile(), sim.Folder(), &ui), expected);
    // Each step reports under status ID 10001, and a final empty text clears the panel.
    const std::vector<std::pair<int, std::string>> steps = {
        {10001, "Read Device Parameters:  Initialize"},   {10001, "Read Device Parameters:  Get flash directory"},
        {10001, "Read Device Parameters:  Get flash file"}, {10001, "Read Device Parameters:  Save to disk"},
        {10001, ""}};
    EXPECT_EQ(ui.status, steps);
    ApfFile file;
    std::string error;
    ASSERT_TRUE(ReadApfFile(expected, file, error));
    // 131072 is 0x20000, and item 3 of that file holds the serial number.
    EXPECT_EQ(file.FileID, 131072);
    bool serialFound = false;
    for (const FlashItem &item : file.Items)
        serialFound |= item.ItemID == 3 && item.ItemData == "SN000001";
    EXPECT_TRUE(serialFound);

    // An existing copy is kept as it is.
    WriteText(expected, "kept");
    // A null interface is accepted, and an existing copy makes the call return an empty path
    // without writing.
    EXPECT_EQ(ReadDeviceParameters(sim.ffs, sim.comm, sim.FfsFile(), sim.Folder(), nullptr), "");
    std::string text;
    ReadWholeFile(expected, text);
    EXPECT_EQ(text, "kept");

    // A failing step ends it silently and clears the panel.
    StatusLog failing;
    sim.comm.SetConnectStatus(false);
    EXPECT_EQ(ReadDeviceParameters(sim.ffs, sim.comm, sim.FfsFile(), sim.Folder(), &failing), "");
    // With the link down only one step is shown before the panel is cleared.
    ASSERT_EQ(failing.status.size(), 2u);
    EXPECT_EQ(failing.status.back().second, "");
}

TEST(DeviceParameters, SerialNumberFromTheInstrumentMustBeAPlainName)
{
    // Spaces and hyphens are allowed; an empty name, dot names, slashes, backslashes, colons and
    // tabs are refused.
    struct Case {
        const char *serial;
        bool usable;
    } cases[] = {{"SN000001", true}, {"A-17 b", true}, {"", false}, {"..", false}, {".", false},
                 {"../x", false}, {"a\\b", false}, {"C:x", false}, {"a\tb", false}};
    for (const Case &c : cases)
        EXPECT_EQ(SerialNumberUsableAsFileName(c.serial), c.usable) << c.serial;

    // The simulator reports a serial that would climb out of the projects folder.
    FlashSim sim({QStringLiteral("--serial"), QStringLiteral("../../escaped")});
    ASSERT_EQ(sim.initResult, "");
    EXPECT_EQ(ReadDeviceParameters(sim.ffs, sim.comm, sim.FfsFile(), sim.Folder(), nullptr), "");
    bool readSerial = false; // the file was read; only the name was refused
    for (const FlashItem &item : sim.ffs.Items())
        readSerial |= item.ItemID == 3 && item.ItemData == "../../escaped";
    EXPECT_TRUE(readSerial);
    // No file appears where the climbing name would lead.
    EXPECT_FALSE(std::filesystem::exists(sim.Folder() + "/projects/escaped.apf"));
}
