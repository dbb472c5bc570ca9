/*
 * Drives the project commands (open, new, save, save-as and the save-before prompts) against a
 * FakeShellWindow. The fake records status text, dialogs and prompts and answers them from
 * scripted lists. Project, shell, watch and session state are process-wide, so SetUp resets each
 * of them in a scratch program folder before setting the project defaults, and TearDown drops the
 * folder override. Tests check both the in-memory project and the .prj text written to disk.
 * Several tests replace the window hooks to record the order in which NewProject calls them.
 */
#include "FakeShellWindow.h"
#include "Library.h"
#include "ProgramFolder.h"
#include "ProjectCommands.h"
#include "ProjectFile.h"
#include "ProjectSession.h"
#include "ShellState.h"
#include "TempFolder.h"
#include "TestApp.h"
#include "WatchState.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A program folder with the installed targets and a one-entry library catalogue.
class ProjectCommandsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Only the targets are copied; the catalogue gets a single TONE entry whose files are
        // never created.
        std::filesystem::copy(std::string(MV_SOURCE_DIR) + "/data/targets", prog.File("targets"),
                              std::filesystem::copy_options::recursive);
        prog.Write("lib/lib.dat", LibraryCatalogText({{"TONE", "tone.src", "tone.sym", "tone.def", "1.0", "MV-31",
                                                       "3.0"}}));
        OverrideProgramFolder(prog.Path());
        ResetShellState(prog.Path());
        // Filling all four recent slots with "-" lets a test see exactly which entries an open
        // adds.
        Shell().RecentProjects = {"-", "-", "-", "-"};
        Watch() = WatchState{};
        ResetProjectSession();
        // Defaults are set after every reset, so the default project path lies in the scratch
        // folder.
        ProjectDefaults();
    }
    void TearDown() override { OverrideProgramFolder(""); }

    // A saved project "demo" in folder Sub of the scratch folder.
    std::string WriteDemo(const std::string &Sub, const std::string &Extra = "")
    {
        // Writes two sources and a project that lists them, with program number 512, target MV-31
        // 4.00 and one watch entry. Extra is appended after the watch section, and the project
        // file's path is returned.
        prog.Write(Sub + "/main.src", "' main\r\n");
        prog.Write(Sub + "/more.src", "' more\r\n");
        return prog.Write(Sub + "/demo.prj", "[GENERAL]\r\nTitle=Demo\r\nProgramNumber= 512\r\n\r\n"
                                             "[SOURCE]\r\nNumber= 2\r\nSource1=main.src\r\nSource2=more.src\r\n\r\n"
                                             "[OPTIONS]\r\nTarget=MV-31\r\nVersion=4.00\r\n\r\n"
                                             "[WATCH]\r\nNumWatch=1\r\nWatch1= -1 | ?VN3 | three\r\n" +
                                                 Extra);
    }

    TempFolder prog;
    // Built anew for each test and registered as the main window the commands talk to.
    FakeShellWindow shell;
};

TEST_F(ProjectCommandsTest, DefaultsTakeTheTargetOfTheRecordIndex)
{
    EXPECT_EQ(Project().Name, "");
    EXPECT_EQ(Project().Path, prog.File("projects"));
    EXPECT_EQ(Project().Target, "MV-31");
    // Target and version come from the defaults, since no project file has been read.
    EXPECT_EQ(Project().Version, "3.20");
    EXPECT_EQ(Project().Sources, std::vector<std::string>{"[untitled]"});
    EXPECT_EQ(Shell().ProjectsFolder, Project().Path);
}

TEST_F(ProjectCommandsTest, OpenReadsTheProjectAndListsItFirst)
{
    Shell().RecentProjects = {"/a.prj", "/b.prj", "/c.prj", "/d.prj"};
    // Lib1 names a catalogued library, Lib2 one that is not in the catalogue.
    const std::string file = WriteDemo("p", "\r\n[LIBRARY]\r\nNumber= 2\r\nLib1=tone\r\nLib2=Gone\r\n");
    OpenProject(file);
    EXPECT_EQ(Project().Name, "demo");
    EXPECT_EQ(Project().Path, prog.File("p"));
    EXPECT_EQ(Project().Title, "Demo");
    EXPECT_EQ(Project().ProgramNumber, 512);
    EXPECT_FLOAT_EQ(Project().VtpVersion, 4.0f);
    EXPECT_EQ(Watch().Slots[0].QueryText, "?VN3");
    // The opened file goes first, and the oldest entry, /d.prj, drops out.
    EXPECT_EQ(Shell().RecentProjects, (std::array<std::string, 4>{file, "/a.prj", "/b.prj", "/c.prj"}));
    EXPECT_EQ(Shell().ProjectsFolder, prog.File("p"));
    EXPECT_EQ(shell.Panel1, "Loaded Project: " + file);
    EXPECT_EQ(shell.Panel2, "Ready");
    EXPECT_EQ(shell.Caption, "demo");
    EXPECT_TRUE(shell.ProjectEnabled);
    EXPECT_EQ(ProjectLibrary().UsedLibraryNames("|"), "tone");
    // The missing library is reported in a single prompt, while tone is still marked as used.
    ASSERT_EQ(shell.Prompts.size(), 1u);
    EXPECT_EQ(shell.Prompts[0].Title, "Load Project Libraries");
    EXPECT_EQ(shell.Prompts[0].Text, "One or more of the library files associated with this project are not "
                                     "present.  The libraries are: \nGone\n");
}

TEST_F(ProjectCommandsTest, OpeningAMissingFileKeepsTheCurrentProject)
{
    const std::string file = WriteDemo("p");
    OpenProject(file);
    shell.Prompts.clear();
    prog.Write("q/demo.old.prj", "[GENERAL]\r\nTitle=Other\r\n");
    shell.DialogAnswers = {prog.File("q/demo.old.prj")};
    // "-" makes OpenProject ask for a file in a dialog that starts in the current project's
    // folder.
    OpenProject("-");
    EXPECT_EQ(shell.DialogTitles, std::vector<std::string>{"Open Project File"});
    EXPECT_EQ(shell.DialogFolders[0], prog.File("p"));
    ASSERT_EQ(shell.Prompts.size(), 1u);
    EXPECT_EQ(shell.Prompts[0].Title, "Can't open file");
    // Picking q/demo.old.prj leads to an attempt on q/demo.prj, which was never written, so the
    // open fails with this message.
    EXPECT_EQ(shell.Prompts[0].Text, "File:  " + prog.File("q/demo.prj") + "  does not exist or can not be accessed.");
    EXPECT_EQ(Project().Name, "demo");
    EXPECT_EQ(Project().Title, "Demo");
    EXPECT_EQ(Project().Path, prog.File("p"));
}

TEST_F(ProjectCommandsTest, SavingAnUntitledProjectAlwaysAsksForAName)
{
    // The new project is named [untitled] and placed in the projects folder.
    NewProject();
    EXPECT_EQ(Project().Name, "[untitled]");
    EXPECT_EQ(shell.Panel1, "New Project:  " + prog.File("projects/[untitled].prj"));
    // Cancelled dialog: nothing is written.
    EXPECT_FALSE(SaveProject(false));
    EXPECT_EQ(shell.DialogTitles, std::vector<std::string>{"Save Project File"});
    EXPECT_EQ(Project().Name, "[untitled]");

    std::filesystem::create_directories(prog.File("mine"));
    shell.DialogAnswers = {prog.File("mine/first.prj")};
    ASSERT_TRUE(SaveProject(false));
    EXPECT_EQ(Project().Name, "first");
    EXPECT_EQ(Shell().RecentProjects[0], prog.File("mine/first.prj"));
    EXPECT_EQ(shell.Panel1, "Saved Project: " + prog.File("mine/first.prj"));
    EXPECT_FALSE(prog.Read("mine/first.prj").empty());

    // Saved once, Save no longer asks.
    EXPECT_TRUE(SaveProject(false));
    // Both dialog titles come from the first two saves; this save opens no dialog.
    EXPECT_EQ(shell.DialogTitles.size(), 2u);
}

TEST_F(ProjectCommandsTest, SaveAsIntoAnotherFolderCopiesTheSources)
{
    OpenProject(WriteDemo("p"));
    std::filesystem::create_directories(prog.File("copy"));
    shell.DialogAnswers = {prog.File("copy/renamed.prj")};
    // Save As into another folder copies the source files there and writes the new name and path
    // into the project file.
    ASSERT_TRUE(SaveProject(true));
    EXPECT_EQ(prog.Read("copy/main.src"), "' main\r\n");
    EXPECT_EQ(prog.Read("copy/more.src"), "' more\r\n");
    EXPECT_NE(prog.Read("copy/renamed.prj").find("Name=renamed\r\nPath=" + prog.File("copy") + "\r\n"),
              std::string::npos);
    EXPECT_EQ(Shell().ProjectsFolder, prog.File("copy"));
}

TEST_F(ProjectCommandsTest, SaveAsIntoTheSameFolderSpelledOtherwiseKeepsTheSources)
{
    OpenProject(WriteDemo("p"));
    // "p/./again.prj" names the project's own folder, so the sources stay in place and are not
    // copied over themselves.
    shell.DialogAnswers = {prog.File("p/./again.prj")};
    ASSERT_TRUE(SaveProject(true));
    EXPECT_EQ(prog.Read("p/main.src"), "' main\r\n");
    EXPECT_EQ(prog.Read("p/more.src"), "' more\r\n");
    EXPECT_FALSE(prog.Read("p/again.prj").empty());
}

TEST_F(ProjectCommandsTest, SavePromptAnswers)
{
    OpenProject(WriteDemo("p"));
    // Marking the project changed is what makes the commands ask before discarding it.
    Shell().ProjectChanged = true;
    Project().Title = "Changed";

    // Cancel in the new-project prompt stops NewProject and keeps demo open.
    shell.PromptAnswers = {PromptAnswer::Cancel};
    NewProject();
    ASSERT_EQ(shell.Prompts.size(), 1u);
    EXPECT_EQ(shell.Prompts[0].Title, "New Project");
    EXPECT_EQ(shell.Prompts[0].Text,
              "Do you wish to save the contents of project:  demo before starting a new project?");
    EXPECT_EQ(Project().Name, "demo"); // cancelled

    // Cancel in the exit prompt makes AskSaveOnExit return true.
    shell.PromptAnswers = {PromptAnswer::Cancel};
    EXPECT_TRUE(AskSaveOnExit());
    EXPECT_EQ(shell.Prompts.back().Text,
              "Do you wish to save the contents of project:  demo before exiting this program?");

    // Yes saves the changed title before the file is read again, so the reread project shows
    // "Changed" and is no longer marked changed.
    shell.PromptAnswers = {PromptAnswer::Yes};
    OpenProject(prog.File("p/demo.prj"));
    EXPECT_EQ(shell.Prompts.back().Title, "Open Project");
    EXPECT_EQ(Project().Title, "Changed"); // saved before re-reading
    EXPECT_FALSE(Shell().ProjectChanged);

    // Nothing changed: no prompt at all.
    const size_t shown = shell.Prompts.size();
    EXPECT_FALSE(AskSaveOnExit());
    EXPECT_EQ(shell.Prompts.size(), shown);
}

TEST_F(ProjectCommandsTest, SaveProjectWritesTheWatchStateAndLibraries)
{
    OpenProject(WriteDemo("p"));
    ASSERT_TRUE(ProjectLibrary().UseLibrary("TONE"));
    // Slot 4 is filled while slots 1 to 3 stay empty. The saved list counts two entries numbered 1
    // and 2, and the library line records the catalogue's source path.
    Watch().Slots[4] = {"Level", "?VN9", false};
    ASSERT_TRUE(SaveProject(false));
    const std::string text = prog.Read("p/demo.prj");
    EXPECT_NE(text.find("[LIBRARY]\r\nNumber= 1\r\nLib1=TONE\r\nLibFile1= 0@" + prog.File("lib/tone.src") + "\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("NumWatch=2\r\nWatch1= -1 | ?VN3 | three\r\nWatch2= 0 | ?VN9 | Level\r\n"),
              std::string::npos);
}

TEST_F(ProjectCommandsTest, NewProjectShowsTheSettingsBeforeOpeningTheSource)
{
    EnsureApp();
    OpenProject(WriteDemo("p"));
    Shell().ProgramLoaded = true;
    std::vector<std::string> calls;
    // Each hook records its name, so calls shows the order in which NewProject uses them.
    ProjectHooks().ClearSourceChanged = [&] { calls.push_back("clear"); };
    ProjectHooks().CloseSourceWindow = [&] { calls.push_back("close"); };
    ProjectHooks().ShowProjectSettings = [&] {
        calls.push_back("settings");
        // By the time the settings dialog opens, the new project's status text and project
        // enabling are already in place.
        EXPECT_EQ(shell.Panel1, "New Project:  " + prog.File("projects/[untitled].prj"));
        EXPECT_TRUE(shell.ProjectEnabled);
        // The dialog waits for the user: no hourglass over it.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // Marking the project changed here still ends with ProjectChanged false, as checked below.
        Shell().ProjectChanged = true;
        return true;
    };
    ProjectHooks().OpenSourceWindow = [&] { calls.push_back("open"); };
    NewProject();
    ProjectHooks() = ProjectWindowHooks{};
    EXPECT_EQ(calls, (std::vector<std::string>{"clear", "close", "settings", "open"}));
    EXPECT_EQ(Project().Name, "[untitled]");
    EXPECT_EQ(Project().Title, "[undefined]");
    EXPECT_EQ(Project().Path, prog.File("projects"));
    EXPECT_EQ(shell.Caption, "[untitled]");
    EXPECT_FALSE(Shell().ProjectChanged);
    // A new project also clears the loaded-program flag.
    EXPECT_FALSE(Shell().ProgramLoaded);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ProjectCommandsTest, CancelInNewProjectKeepsTheOpenProject)
{
    EnsureApp();
    const std::string file = WriteDemo("p");
    OpenProject(file);
    ASSERT_TRUE(ProjectLibrary().UseLibrary("TONE"));
    Shell().ProgramLoaded = true;
    Shell().SourceWindowOpen = true;
    std::vector<std::string> calls;
    // The close hook also clears SourceWindowOpen.
    ProjectHooks().CloseSourceWindow = [&] {
        calls.push_back("close");
        Shell().SourceWindowOpen = false;
    };
    ProjectHooks().ShowProjectSettings = [&] {
        calls.push_back("settings");
        Project().Title = "Edited in the dialog";
        // Returning false cancels the dialog, and its edit to the title must not survive.
        return false; // Cancel
    };
    ProjectHooks().OpenSourceWindow = [&] { calls.push_back("open"); };
    NewProject();
    ProjectHooks() = ProjectWindowHooks{};
    // No "clear" is recorded because this test leaves ClearSourceChanged unset; the source window
    // is reopened after the cancel.
    EXPECT_EQ(calls, (std::vector<std::string>{"close", "settings", "open"}));
    EXPECT_EQ(Project().Name, "demo");
    // Title, sources, libraries, folder, loaded flag, caption and status all return to those of
    // the open project.
    EXPECT_EQ(Project().Title, "Demo");
    EXPECT_EQ(Project().Sources, (std::vector<std::string>{"main.src", "more.src"}));
    EXPECT_EQ(ProjectLibrary().UsedLibraryNames("|"), "TONE");
    EXPECT_EQ(Shell().ProjectsFolder, prog.File("p"));
    EXPECT_TRUE(Shell().ProgramLoaded);
    EXPECT_EQ(shell.Caption, "demo");
    EXPECT_EQ(shell.Panel1, "Loaded Project: " + file);
}

} // namespace
