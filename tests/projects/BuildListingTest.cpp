/*
 * Checks plain helpers used around a build. These turn compiler error text into listing lines and
 * choose compile option letters. Others take the bracketed version from a device ID and compare
 * it, check the model before the version, list the steps each program action sends, and parse a
 * flash program number. Each test gives fixed inputs and compares against literal results, with no
 * windows or files.
 */
#include "BuildListing.h"
#include "DeviceVersion.h"
#include "ProgramActions.h"

#include <gtest/gtest.h>

namespace {

TEST(BuildListing, ErrorFileLinesInOrder)
{
    const auto lines = ErrorListingLines(
        " 1021 | The program line's syntax is invalid for this keyword. | L=12,F=main.src\r\n"
        " 1000 | Can not locate data files for the target:  MV-99 | (project command file)\r\n"
        " 53 | File not found | Source: /p/a.src\n");
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Line:  0012,  Error:  1021  -  The program line's syntax is invalid for this keyword.  -  "
                         "Source: main.src",
                         "Line:  0000,  Error:  1000  -  Can not locate data files for the target:  MV-99  -  "
                         "(project command file)",
                         "Line:  0000,  Error:  53  -  File not found  -  Source: /p/a.src"}));
    EXPECT_TRUE(ErrorListingLines("").empty());
}

TEST(BuildListing, CompileOptions)
{
    EXPECT_EQ(CompileOptionText(true), "D");
    EXPECT_EQ(CompileOptionText(false), "CD");
}

// The version is the text between the first brackets. A missing, empty or unclosed bracket gives
// "0", which passes here only against project version "0" or "[unknown]".
TEST(DeviceVersion, ComparesTheBracketedVersion)
{
    struct Case {
        const char *SoftId;
        const char *ProjectVersion;
        const char *Text;
        bool AtLeast;
    } cases[] = {
        {"MV31 SYS [2.10] 2026", "2.0", "2.10", true},
        {"MV31 SYS [2.0]", "2.0", "2.0", true},
        {"MV31 SYS [1.9]", "2.0", "1.9", false},
        {"MV31 SYS 2.0", "2.0", "0", false},
        {"MV31 SYS 2.0", "0", "0", true},
        {"[]", "1", "0", false},
        {"[3.0", "1", "0", false},
        {"(unknown)", "[unknown]", "0", true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DeviceVersionText(c.SoftId), c.Text) << c.SoftId;
        EXPECT_EQ(DeviceVersionAtLeast(c.SoftId, c.ProjectVersion), c.AtLeast) << c.SoftId;
    }
}

// A project for another model is refused naming both models, whatever the
// versions; the version check holds for the same model and an unknown one.
TEST(DeviceVersion, ModelIsCheckedBeforeTheVersion)
{
    struct Case {
        const char *Model, *SoftId, *Target, *Version, *Title;
    } cases[] = {
        {"MV-4410", "MV-4410 System [2.20]", "MV-31", "4.00", "Incompatible Device"},
        {"MV-6620", "MV-6620 System [9.10]", "MV-31", "4.00", "Incompatible Device"},
        {"MV-31", "MV-31 System [3.30]", "MV-31", "4.00", "Incompatible Versions"},
        {"", "(unknown)", "MV-31", "4.00", "Incompatible Versions"},
        {"mv-31 ", "MV-31 System [4.10]", "MV-31", "4.00", ""},
        {"", "MV-31 System [4.10]", "MV-31", "4.00", ""},
    };
    for (const Case &c : cases) {
        const DeviceFit fit = CheckDeviceFit(c.Model, c.SoftId, c.Target, c.Version);
        EXPECT_EQ(fit.Title, c.Title) << c.Model << " " << c.SoftId;
        // Ok() holds exactly when Title is empty.
        EXPECT_EQ(fit.Ok(), *c.Title == 0) << c.Model;
        if (std::string(c.Title) == "Incompatible Device") {
            EXPECT_NE(fit.Message.find(c.Model), std::string::npos) << fit.Message;
            EXPECT_NE(fit.Message.find(c.Target), std::string::npos) << fit.Message;
        }
        if (std::string(c.Title) == "Incompatible Versions")
            EXPECT_EQ(fit.Message, IncompatibleVersionsMessage());
    }
}

// The 3 and 42 passed to ProgramActionSteps reappear as arguments in the steps of actions 2, 4 and
// 7. Actions 5 and 8 give no steps.
TEST(ProgramActions, StepsOfEachAction)
{
    using S = ProgramStep;
    const std::vector<S> none;
    struct Case {
        int Action;
        std::vector<S> Steps;
    } cases[] = {
        {1, {{S::MemoryRun}}},
        {2, {{S::Control, 6, 3}}},
        {3, {{S::Control, 6, 0}, {S::WaitEvents, 0, 0, 0, 200}}},
        {4, {{S::Control, 2, 3, 42}}},
        {5, none},
        {6, {{S::Control, 6, 0}, {S::Control, 2, 1, 1}}},
        {7, {{S::Control, 6, 0}, {S::Control, 2, 2, 2}, {S::WaitBusy, 0, 0, 0, 250}, {S::Control, 2, 1, 3}}},
        {8, none},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ProgramActionSteps(c.Action, 3, 42), c.Steps) << c.Action;
}

// Reads the leading integer, skipping leading spaces and stopping at the first non-digit ("12.7x"
// gives 12). Null, empty or non-numeric text gives 0.
TEST(ProgramActions, FileNumberAnswers)
{
    EXPECT_EQ(FlashProgramNumberFromAnswer(""), 0);
    EXPECT_EQ(FlashProgramNumberFromAnswer(nullptr), 0);
    EXPECT_EQ(FlashProgramNumberFromAnswer("12.7x"), 12);
    EXPECT_EQ(FlashProgramNumberFromAnswer(" 501"), 501);
    EXPECT_EQ(FlashProgramNumberFromAnswer("abc"), 0);
    EXPECT_EQ(ProgramFileId(500), 197108);
}

} // namespace
