/*
 * Runs the whole compile command on copies of the installed targets, libraries and sample projects
 * in a temporary program folder. SetUp points the program folder and shell state there and resets
 * the watch and project session. It also routes the compiler status list into statusList, so each
 * compile's lines can be read back in order. Tests open a sample, call Compile, and check the
 * status lines, the shell panels and prompts, and the flash file written beside the project.
 * TearDown restores the default hooks and folder.
 */
#include "ApfFile.h"
#include "BuildCommands.h"
#include "FakeShellWindow.h"
#include "ProgramFolder.h"
#include "ProjectCommands.h"
#include "ProjectSession.h"
#include "ShellState.h"
#include "TempFolder.h"
#include "WatchState.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// A program folder with the installed targets and libraries and a copy of
// the sample projects, the compiler status list kept in a vector.
class CompileCommandTest : public testing::Test {
protected:
    void SetUp() override
    {
        // MV_SOURCE_DIR is defined at build time and points at the source tree that holds the data
        // folders.
        const std::string data = std::string(MV_SOURCE_DIR) + "/data/";
        for (const char *folder : {"targets", "lib", "projects"})
            fs::copy(data + folder, prog.File(folder), fs::copy_options::recursive);
        OverrideProgramFolder(prog.Path());
        ResetShellState(prog.Path());
        Watch() = WatchState{};
        ResetProjectSession();
        ProjectDefaults();
        // The clear hook empties the vector, so after each Compile it holds only that compile's
        // lines; the size checks rely on this.
        ProjectHooks().ClearCompilerStatus = [this] { statusList.clear(); };
        ProjectHooks().AddCompilerStatus = [this](const std::string &Line) { statusList.push_back(Line); };
    }
    void TearDown() override
    {
        ProjectHooks() = ProjectWindowHooks{};
        OverrideProgramFolder("");
    }

    std::string Sample(const std::string &Name) const
    {
        return prog.File("projects/standard/" + Name + "/" + Name + ".prj");
    }

    TempFolder prog;
    FakeShellWindow shell;
    std::vector<std::string> statusList;
};

// A compile with no errors gives four status lines. The flash file holds four items, the last of
// which is the object file's bytes.
TEST_F(CompileCommandTest, ErrorFreeCompileListsSizesAndPacksTheProgram)
{
    OpenProject(Sample("dialtone"));
    ASSERT_EQ(Project().Name, "dialtone");
    Compile(0);
    ASSERT_EQ(statusList.size(), 4u);
    EXPECT_EQ(statusList[0], "Compiling...No Errors.");
    EXPECT_EQ(statusList[1].rfind("Program size:    ", 0), 0u) << statusList[1];
    EXPECT_EQ(statusList[3].rfind("Variable Space:  Global Process:  ", 0), 0u) << statusList[3];
    EXPECT_EQ(shell.Panel1, "Done");
    EXPECT_EQ(shell.Panel2, "Ready");

    ApfFile apf;
    std::string error;
    ASSERT_TRUE(ReadApfFile(ApfFilePath(Project()), apf, error)) << error;
    EXPECT_EQ(apf.FileID, 196608 + 510);
    ASSERT_EQ(apf.Items.size(), 4u);
    EXPECT_EQ(apf.Items[0].ItemData, "Dial tone sample");
    EXPECT_EQ(apf.Items[1].ItemData, "dialtone.obc");
    // Only the length is compared, since the date depends on the clock (21 characters, as in the
    // sample text).
    EXPECT_EQ(apf.Items[2].ItemData.size(), std::string("12 Dec 2026, 22:05:09").size());
    EXPECT_EQ(apf.Items[3].ItemType, 4);
    EXPECT_EQ(apf.Items[3].ItemData, prog.Read("projects/standard/dialtone/dialtone.obc"));
    // The project was saved first, with the installed library path.
    EXPECT_NE(prog.Read("projects/standard/dialtone/dialtone.prj").find("LibFile1= 0@" + prog.File("lib/tones.src")),
              std::string::npos);
}

TEST_F(CompileCommandTest, CompileErrorsAreListedAndLeaveNoFlashFile)
{
    OpenProject(Sample("counter"));
    Compile(0);
    ASSERT_TRUE(fs::exists(ApfFilePath(Project())));

    prog.Write("projects/standard/counter/tick.src", "SUB TICK(NUMERIC S)\r\n    S = \r\nEND SUB\r\n");
    Compile(0);
    EXPECT_FALSE(fs::exists(ApfFilePath(Project())));
    ASSERT_EQ(statusList.size(), 2u);
    EXPECT_EQ(statusList[0], "Compiling...1 Error."); // not "Done" above an error
    EXPECT_EQ(statusList[1].rfind("Line:  0002,  Error:  ", 0), 0u) << statusList[1];
    EXPECT_NE(statusList[1].find("  -  Source: tick.src"), std::string::npos) << statusList[1];
    EXPECT_EQ(shell.Panel1, "Compiler Errors");
    EXPECT_EQ(shell.Panel2, "Ready");
}

// With StopOnFirst off, both undeclared assignments are reported, each as error 1031 on its own
// line.
TEST_F(CompileCommandTest, ContinueModeListsEveryError)
{
    OpenProject(Sample("counter"));
    Project().StopOnFirst = false;
    prog.Write("projects/standard/counter/tick.src", "SUB TICK(NUMERIC S)\r\n    Q = 1\r\n    R = 2\r\nEND SUB\r\n");
    Compile(0);
    ASSERT_EQ(statusList.size(), 3u);
    EXPECT_EQ(statusList[0], "Compiling...2 Errors.");
    EXPECT_EQ(statusList[1].rfind("Line:  0002,  Error:  1031", 0), 0u) << statusList[1];
    EXPECT_EQ(statusList[2].rfind("Line:  0003,  Error:  1031", 0), 0u) << statusList[2];
}

// The project version 2.5 is below the TONES library's 3.00. The project file stays byte for byte
// the same and no status line appears, so the check runs before saving and compiling.
TEST_F(CompileCommandTest, LibraryMismatchStopsBeforeSaving)
{
    OpenProject(Sample("dialtone"));
    const std::string before = prog.Read("projects/standard/dialtone/dialtone.prj");
    Project().Version = "2.5";
    Compile(0);
    ASSERT_EQ(shell.Prompts.size(), 1u);
    EXPECT_EQ(shell.Prompts[0].Title, "Project Library Mismatch");
    EXPECT_EQ(shell.Prompts[0].Text, "Unsuppported Library:\nThe specified library: TONES\n"
                                     "requires the following device version: 3.00\n"
                                     "and can not be used with this device version: 2.5");
    EXPECT_EQ(prog.Read("projects/standard/dialtone/dialtone.prj"), before);
    EXPECT_TRUE(statusList.empty());
}

TEST_F(CompileCommandTest, UnsavedProjectIsNotCompiled)
{
    NewProject();
    Compile(0); // the save dialog is cancelled
    EXPECT_EQ(shell.DialogTitles, std::vector<std::string>{"Save Project File"});
    EXPECT_TRUE(statusList.empty());
    EXPECT_EQ(shell.Panel2, "Ready");
}

// The compile itself succeeds, but with no device the version check then refuses, so no program is
// loaded.
TEST_F(CompileCommandTest, CompileAndRunNeedsACapableDevice)
{
    OpenProject(Sample("counter"));
    Compile(2); // no device: the version check refuses
    ASSERT_FALSE(shell.Prompts.empty());
    EXPECT_EQ(shell.Prompts.back().Title, "Incompatible Versions");
    EXPECT_FALSE(Shell().ProgramLoaded);
    EXPECT_EQ(statusList[0], "Compiling...No Errors.");
}

} // namespace
