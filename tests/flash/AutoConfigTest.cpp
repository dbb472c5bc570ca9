// Auto-config scripts run against the simulated instrument.
#include "ApfFile.h"
#include "AutoConfig.h"
#include "FlashOpsUi.h"
#include "FlashSim.h"
#include "FlashWriteOps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {
// Records every call from both interfaces; busy adds one for SetBusy(true) and takes one away for
// SetBusy(false), so a final 0 shows each busy period was ended, and answer is returned to every
// yes/no question.
struct UiLog : FlashOpsUi, AutoConfigProgress {
    std::vector<std::string> status, boxes, commands, results;
    std::vector<int> percents;
    bool answer = true;
    int busy = 0;
    void SetStatus(const std::string &Text) override { status.push_back(Text); }
    void ShowMessage(BoxKind, const std::string &Title, const std::string &Text) override
    {
        boxes.push_back(Title + ": " + Text);
    }
    bool AskYesNo(const std::string &, const std::string &) override { return answer; }
    void SetBusy(bool On) override { busy += On ? 1 : -1; }
    void ShowCommand(const std::string &Line) override { commands.push_back(Line); }
    void ShowProgress(int Percent) override { percents.push_back(Percent); }
    void ShowStatus(const std::string &Status) override { results.push_back(Status); }
};

// True only for a directory entry that is in use and has the given ID.
bool Listed(const clsFFS &ffs, int32_t id)
{
    for (const DirEntry &e : ffs.Directory())
        if (e.FileStatus && e.FileID == id)
            return true;
    return false;
}

// Text of a program file with a single item, item 0, holding the title.
std::string Apf(int32_t id, const std::string &title)
{
    ApfFile f;
    f.FileID = id;
    f.Items = {MakeFlashItem(0, ItemString, title)};
    return FormatApf(f);
}

// Connects the file system to the simulated device again and rereads the directory, so the checks
// see what was saved on the flash.
void Reread(FlashSim &sim)
{
    sim.ffs.SetCommDevice(&sim.comm, sim.FfsFile());
    sim.ReadDir();
}
} // namespace

// Relative names join the script folder without doubling a slash, backslashes become slashes, and
// a leading slash, backslash or drive letter keeps the path absolute.
TEST(AutoConfig, PathsRelativeToTheScriptFolder)
{
    struct Case {
        const char *folder, *path, *resolved;
    } cases[] = {
        {"/cfg", "user\\prog.apf", "/cfg/user/prog.apf"},
        {"/cfg/", "prog.apf", "/cfg/prog.apf"},
        {"/cfg", "/abs/prog.apf", "/abs/prog.apf"},
        {"/cfg", "\\abs\\prog.apf", "/abs/prog.apf"},
        {"/cfg", "D:\\prog.apf", "D:/prog.apf"},
        {"/cfg", "x", "/cfg/x"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AutoConfigScript::ResolvePath(c.folder, c.path), c.resolved) << c.path;
}

TEST(AutoConfig, ScriptRunsAllFiveCommands)
{
    FlashSim sim;
    ASSERT_EQ(sim.initResult, "");
    const std::string folder = sim.Folder() + "/cfg";
    const std::string elsewhere = sim.Folder() + "/elsewhere";
    WriteText(folder + "/user/a.apf", Apf(0x3000A, "Program A"));
    WriteText(elsewhere + "/b.apf", Apf(0x3000B, "Program B"));
    WriteText(folder + "/c.apf", Apf(0x3000C, "Program C"));
    WriteText(folder + "/app.hex", "%1A600410001234567890ABCDEF\r\n");
    std::filesystem::create_directories(folder + "/out");
    const std::string script = folder + "/setup.acx";
    // Nine lines mixing case, spaces around the bars, a last line ending in LF only, a REM line
    // and a blank line; the IDs 0x3000A to 0x3000C are 0x30000 plus the program numbers 10 to 12,
    // and 196618 is 0x3000A.
    WriteText(script, "initflash\r\n"
                      "WRITEFILE | user\\a.apf\r\n"
                      "WriteFile|" + elsewhere + "/b.apf\r\n"
                      "WRITEFILE|c.apf\r\n"
                      "REM a comment line is skipped\r\n"
                      "\r\n"
                      "WRITEAPP|2|Primary App|app.hex\r\n"
                      "READFILE|196618|out/a_back.apf\r\n"
                      "deletefile | 12 | 15\n");
    UiLog ui;
    AutoConfigScript run(sim.ffs, ui, ui);
    ASSERT_TRUE(run.Run(script)) << run.Failure();
    EXPECT_EQ(ui.busy, 0);
    EXPECT_TRUE(ui.boxes.empty());
    // Every line, the REM and blank ones included, is echoed and reports OK.
    ASSERT_EQ(ui.commands.size(), 9u);
    EXPECT_EQ(ui.commands[1], "WRITEFILE | user\\a.apf");
    EXPECT_EQ(ui.results, std::vector<std::string>(9, "OK"));
    EXPECT_EQ(ui.percents.front(), 0);
    // The second value is 9, the length of "initflash", times 100 over the script size, rounded
    // down by integer division.
    EXPECT_EQ(ui.percents[1], 100 * 9 / static_cast<int>(std::filesystem::file_size(script)));
    EXPECT_LT(ui.percents.back(), 100);
    // Saving the directory is the last step of the run.
    EXPECT_EQ(ui.status.back(), "Updating directory information...");

    Reread(sim); // the directory reached the flash
    EXPECT_TRUE(Listed(sim.ffs, 0x3000A));
    EXPECT_TRUE(Listed(sim.ffs, 0x3000B));
    EXPECT_FALSE(Listed(sim.ffs, 0x3000C)); // program 12 deleted
    // WRITEAPP number 2 lands as file 0x10002.
    EXPECT_TRUE(Listed(sim.ffs, 0x10002));
    // 0x20000 is 131072, a file present on the simulated flash before INITFLASH.
    EXPECT_FALSE(Listed(sim.ffs, 0x20000)); // the flash was initialised
    ApfFile back;
    std::string error;
    ASSERT_TRUE(ReadApfFile(folder + "/out/a_back.apf", back, error)) << error;
    EXPECT_EQ(FormatApf(back), Apf(0x3000A, "Program A"));
    int32_t n = 0;
    ASSERT_TRUE(sim.ffs.ReadFile(0x10002, n));
    // Item 1 of the application file holds the hex file name given on the WRITEAPP line.
    EXPECT_EQ(sim.ffs.Items()[1].ItemData, "app.hex");
}

TEST(AutoConfig, FailingLineStopsTheScriptButTheDirectoryIsSaved)
{
    FlashSim sim;
    ASSERT_EQ(sim.initResult, "");
    sim.ReadDir();
    ASSERT_TRUE(Listed(sim.ffs, 0x20000));
    const std::string folder = sim.Folder() + "/cfg";
    WriteText(folder + "/late.apf", Apf(0x301F4, "never written"));
    // The first line deletes 131072, which is 0x20000; the second is invalid, so the run stops
    // there and the WRITEFILE after it never runs.
    WriteText(folder + "/s.acx", "DELETEFILE|131072\r\nDELETEFILE|0\r\nWRITEFILE|late.apf\r\n");
    UiLog ui;
    AutoConfigScript run(sim.ffs, ui, ui);
    EXPECT_FALSE(run.Run(folder + "/s.acx"));
    EXPECT_EQ(run.Failure(), "Invalid command line.");
    // Only the two lines that ran report a result.
    EXPECT_EQ(ui.results, (std::vector<std::string>{"OK", "Invalid command line."}));
    Reread(sim);
    EXPECT_FALSE(Listed(sim.ffs, 0x20000)); // the deletion before the failure reached the flash
    EXPECT_FALSE(Listed(sim.ffs, 0x301F4));
}

TEST(AutoConfig, LineMessages)
{
    FlashSim sim;
    ASSERT_EQ(sim.initResult, "");
    sim.ReadDir();
    const std::string folder = sim.Folder() + "/cfg";
    WriteText(folder + "/bad.apf", "196618\r\n1\r\n0,-1,0,1\r\nx\r\n"); // an item of type 0
    UiLog ui;
    AutoConfigScript run(sim.ffs, ui, ui);
    // A missing script gives a message box and false, while an empty one runs no lines and
    // succeeds.
    ASSERT_TRUE(run.Interpret(folder + "/none.acx") == false);
    EXPECT_EQ(ui.boxes.back(), "Error in executing auto-config file.: File not found");
    WriteText(folder + "/empty.acx", "");
    EXPECT_TRUE(run.Interpret(folder + "/empty.acx"));
    // ExecuteLine returns the message for one line, empty on success; DELETEFILE refuses a lone 0,
    // a negative number and more than two numbers, READFILE needs an ID and a path, WRITEFILE
    // exactly one path and WRITEAPP a number, title and hex file. Wrong arguments give the
    // invalid-line message, whereas a value or file that fails while running, such as number
    // 70000, a missing file or the item of type 0, gives that step's save or read message; an
    // unknown command also returns empty.
    struct Case {
        std::string line, message;
    } cases[] = {
        {"DELETEFILE|0", "Invalid command line."},
        {"DELETEFILE", "Invalid command line."},
        {"DELETEFILE|1|2|3", "Invalid command line."},
        {"DELETEFILE|-4|9", "Invalid command line."},
        {"DELETEFILE|1|2|3|4|5|6|7|8|9|10|11|12|13", "Invalid command line."},
        {"READFILE|131072", "Invalid command line."},
        {"READFILE|999|x.apf", "Error in reading file from flash."},
        {"WRITEFILE", "Invalid command line."},
        {"WRITEFILE|a|b", "Invalid command line."},
        {"WRITEFILE|missing.apf", "Error in saving file to flash."},
        {"WRITEFILE|bad.apf", "Error in saving file to flash."},
        {"WRITEAPP|1|title", "Invalid command line."},
        {"WRITEAPP|70000|title|app.hex", "Error in saving system file to flash."},
        {"WRITEAPP|3|title|missing.hex", "Error in saving system file to flash."},
        {"SOMETHING|1", ""},
        {"DELETEFILE|99999|99999", ""}, // files that do not exist are passed over
    };
    run.Interpret(folder + "/empty.acx"); // sets the script folder
    for (const Case &c : cases)
        EXPECT_EQ(run.ExecuteLine(c.line), c.message) << c.line;
    // Busy stays balanced even across the failing lines.
    EXPECT_EQ(ui.busy, 0);
}

TEST(AutoConfig, ScriptPathWithBackslashes)
{
    FlashSim sim;
    ASSERT_EQ(sim.initResult, "");
    const std::string folder = sim.Folder() + "/cfg";
    WriteText(folder + "/sub/a.apf", Apf(0x3000A, "Program A"));
    // The script's own path is turned to backslashes below, and the relative name inside it must
    // still resolve against that folder.
    WriteText(folder + "/s.acx", "WRITEFILE|sub\\a.apf\r\n");
    std::string script = folder + "/s.acx";
    std::replace(script.begin(), script.end(), '/', '\\');
    UiLog ui;
    AutoConfigScript run(sim.ffs, ui, ui);
    ASSERT_TRUE(run.Run(script)) << run.Failure();
    EXPECT_EQ(ui.results, std::vector<std::string>{"OK"});
    EXPECT_TRUE(Listed(sim.ffs, 0x3000A));
}

TEST(FlashWrites, OverwriteQuestionAndDirectoryUpdate)
{
    FlashSim sim;
    ASSERT_EQ(sim.initResult, "");
    sim.ReadDir();
    const std::string path = sim.Folder() + "/p.apf";
    WriteText(path, Apf(0x301F4, "User program"));
    UiLog ui;
    int asked = 0;
    // Stands in for the directory lookup: it counts its calls, supplies a title and reports only
    // 0x301F4 as already present, which leads to the overwrite question.
    const FileTitleLookup listed = [&](int32_t id, std::string &title) {
        ++asked;
        title = "Old title";
        return id == 0x301F4;
    };
    ui.answer = false;
    // Answering no ends the write before the file reaches the flash.
    EXPECT_EQ(WriteProgramFileToFlash(sim.ffs, ui, path, listed, true), FlashWriteResult::Declined);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(Listed(sim.ffs, 0x301F4));
    ui.answer = true;
    EXPECT_EQ(WriteProgramFileToFlash(sim.ffs, ui, path, listed, true), FlashWriteResult::Done);
    // Both attempts read the disk file first; only the accepted one saves the file and then the
    // directory.
    EXPECT_EQ(ui.status, (std::vector<std::string>{"Reading file " + path + "...", "Done", "Reading file " + path + "...",
                                                   "Saving file to flash memory...", "Updating directory information...",
                                                   "Done"}));
    EXPECT_EQ(ui.busy, 0);
    Reread(sim); // saved with the directory
    EXPECT_TRUE(Listed(sim.ffs, 0x301F4));

    // A missing disk file fails with a message box, here with no lookup given.
    EXPECT_EQ(WriteProgramFileToFlash(sim.ffs, ui, sim.Folder() + "/none.apf", nullptr, false),
              FlashWriteResult::DiskError);
    EXPECT_EQ(ui.boxes.back(), "Error in Saving File to Flash: File not found");
    // 65536 is refused as a system file number.
    EXPECT_EQ(WriteSystemApplication(sim.ffs, ui, "t", 65536, path, "p.apf"), FlashWriteResult::BadNumber);
    EXPECT_EQ(ui.busy, 0);
}
