/*
 * Tests the project-file writer and reader. ProjectFileText renders a ProjectRecord, a WatchState
 * and the library names and paths as sectioned text with CRLF line ends. WriteProjectFile stores
 * that text at the project's location and returns an empty string on success. ReadProjectFile
 * parses a file back, filling absent keys with defaults and keeping counts within bounds. Two
 * builders give a fixed project and a watch state with a gap between its slots, so the expected
 * text can be compared byte for byte. Files live in a TempFolder that is removed when each test
 * ends.
 */
#include "ProjectFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace {

// Sets most options away from the reader's defaults checked in MissingKeysTakeTheirDefaults, so a
// value that fell back to its default would fail the round trip. For example, StopOnFirst is false
// against a default of true, MaxErrorCount is 7 against 20, StartVTP is 3 against 2 and
// ProgramNumber is 501 against 500.
ProjectRecord TwoSourceProject(const std::string &Folder)
{
    ProjectRecord p;
    p.Name = "demo";
    p.Path = Folder;
    p.Title = "Dial tone check";
    p.ProgramNumber = 501;
    p.Target = "MV-31";
    p.Version = "2.0";
    p.Sources = {"main.src", "tones.src"};
    p.Symbols = {"extra.sym"};
    p.StartProcess = "Begin";
    p.SystemAccess = true;
    p.Debug = false;
    p.StopOnFirst = false;
    p.MaxErrorCount = 7;
    p.ResetBeforeRun = false;
    p.RunWithLauncher = true;
    p.StartVTP = 3;
    return p;
}

// Slots 1 and 2 stay empty between slot 0 and slot 3, so the writer has a gap to close when it
// numbers the watches.
WatchState TwoWatches()
{
    WatchState w;
    w.Left = 120;
    w.Top = 240;
    w.Width = 5000;
    w.Height = 3000;
    w.Slots[0] = {"Counter", "?VN12", true};
    w.Slots[3] = {"Name", "?VS2", false};
    return w;
}

TEST(ProjectFile, WritesTheExactLayout)
{
    // Library names and paths arrive as '|'-joined strings. Each name becomes LibN, and each path
    // becomes LibFileN with a " 0@" prefix. True writes as -1 and false as 0. ProgramNumber and
    // the Number counts carry a leading space, while OPTIONS values do not. Slots 0 and 3 come out
    // as Watch1 and Watch2, each as flag | query | display name.
    const std::string text =
        ProjectFileText(TwoSourceProject("/p/demo"), TwoWatches(), "TONE|dtmf", "/prog/lib/tone.src|/prog/lib/dtmf.src");
    EXPECT_EQ(text, "[GENERAL]\r\n"
                    "Name=demo\r\n"
                    "Path=/p/demo\r\n"
                    "Title=Dial tone check\r\n"
                    "ProgramNumber= 501\r\n"
                    "\r\n"
                    "[SOURCE]\r\n"
                    "Number= 2\r\n"
                    "Source1=main.src\r\n"
                    "Source2=tones.src\r\n"
                    "\r\n"
                    "[SYMBOL]\r\n"
                    "Number= 1\r\n"
                    "Symbol1=extra.sym\r\n"
                    "\r\n"
                    "[LIBRARY]\r\n"
                    "Number= 2\r\n"
                    "Lib1=TONE\r\n"
                    "Lib2=dtmf\r\n"
                    "LibFile1= 0@/prog/lib/tone.src\r\n"
                    "LibFile2= 0@/prog/lib/dtmf.src\r\n"
                    "\r\n"
                    "[OPTIONS]\r\n"
                    "Target=MV-31\r\n"
                    "Version=2.0\r\n"
                    "Debug=0\r\n"
                    "StartVTP=3\r\n"
                    "StartProcess=Begin\r\n"
                    "SystemAccess=-1\r\n"
                    "StopOnFirst=0\r\n"
                    "MaxErrorCount=7\r\n"
                    "ResetBeforeRun=0\r\n"
                    "RunWithLauncher=-1\r\n"
                    "\r\n"
                    "[WATCH]\r\n"
                    "WinPos= 120 | 240 | 5000 | 3000\r\n"
                    "NumWatch=2\r\n"
                    "Watch1= -1 | ?VN12 | Counter\r\n"
                    "Watch2= 0 | ?VS2 | Name\r\n");
}

TEST(ProjectFile, EmptyListsAndLibraryWithoutSource)
{
    // With both lists cleared, SOURCE and SYMBOL keep their headers and write "Number= 0" with no
    // entries.
    ProjectRecord p = TwoSourceProject("/p");
    p.Sources.clear();
    p.Symbols.clear();
    // A library the catalogue lacks has a name but no source path.
    const std::string text = ProjectFileText(p, WatchState{}, "GONE", "");
    // The empty path string adds no LibFile line, so LIBRARY ends right after Lib1 and the blank
    // line leads straight into OPTIONS.
    EXPECT_NE(text.find("[SOURCE]\r\nNumber= 0\r\n\r\n[SYMBOL]\r\nNumber= 0\r\n\r\n"), std::string::npos);
    EXPECT_NE(text.find("[LIBRARY]\r\nNumber= 1\r\nLib1=GONE\r\n\r\n[OPTIONS]"), std::string::npos);
}

TEST(ProjectFile, RoundTripKeepsEverySetting)
{
    TempFolder dir;
    const ProjectRecord written = TwoSourceProject(dir.Path());
    // Empty library strings leave LIBRARY with no entries. The returned error text must be empty
    // for the read below to mean anything.
    ASSERT_EQ(WriteProjectFile(written, TwoWatches(), "", ""), "");

    ProjectRecord read;
    WatchState watch;
    // ProjectFilePath derives the file location from the record's Path and Name, so the read uses
    // the same place the write chose.
    ReadProjectFile(ProjectFilePath(written), read, watch);
    EXPECT_EQ(read.Title, written.Title);
    EXPECT_EQ(read.ProgramNumber, written.ProgramNumber);
    EXPECT_EQ(read.Target, written.Target);
    EXPECT_EQ(read.Version, written.Version);
    EXPECT_EQ(read.Sources, written.Sources);
    EXPECT_EQ(read.Symbols, written.Symbols);
    EXPECT_EQ(read.StartProcess, written.StartProcess);
    EXPECT_EQ(read.SystemAccess, written.SystemAccess);
    EXPECT_EQ(read.Debug, written.Debug);
    EXPECT_EQ(read.StopOnFirst, written.StopOnFirst);
    EXPECT_EQ(read.MaxErrorCount, written.MaxErrorCount);
    EXPECT_EQ(read.ResetBeforeRun, written.ResetBeforeRun);
    EXPECT_EQ(read.RunWithLauncher, written.RunWithLauncher);
    EXPECT_EQ(read.StartVTP, written.StartVTP);
    EXPECT_EQ(watch.Left, 120);
    EXPECT_EQ(watch.Height, 3000);
    EXPECT_EQ(watch.Slots[0].QueryText, "?VN12");
    EXPECT_TRUE(watch.Slots[0].Enabled);
    // The gap before the second watch is closed when written.
    EXPECT_EQ(watch.Slots[1].DisplayName, "Name");
    EXPECT_FALSE(watch.Slots[1].Enabled);
    // Watch2 in the file fills slot 1, so slot 3 comes back empty.
    EXPECT_EQ(watch.Slots[3].QueryText, "");
}

TEST(ProjectFile, MissingKeysTakeTheirDefaults)
{
    TempFolder dir;
    // Lower-case names, LF line ends and no OPTIONS section.
    const std::string file = dir.Write("old.prj", "[general]\ntitle=Old\n[source]\nnumber=2\nsource1=a.src\n");
    ProjectRecord p;
    WatchState w;
    // Slot 5 is filled before the read. Its clearing shows that the read resets the watch state
    // even though this file has no WATCH section.
    w.Slots[5].QueryText = "?VN1";
    ReadProjectFile(file, p, w);
    EXPECT_EQ(p.Title, "Old");
    EXPECT_EQ(p.ProgramNumber, 500);
    // The file says Number=2 but holds only source1. The list keeps its two entries, and the
    // missing one becomes "[unknown]" instead of shortening the list.
    EXPECT_EQ(p.Sources, (std::vector<std::string>{"a.src", "[unknown]"}));
    EXPECT_TRUE(p.Symbols.empty());
    EXPECT_EQ(p.Target, "[unknown]");
    EXPECT_EQ(p.Version, "[unknown]");
    EXPECT_FALSE(p.Debug);
    EXPECT_EQ(p.StartVTP, 2);
    EXPECT_EQ(p.StartProcess, "[unknown]");
    EXPECT_TRUE(p.StopOnFirst);
    EXPECT_EQ(p.MaxErrorCount, 20);
    EXPECT_TRUE(p.ResetBeforeRun);
    EXPECT_TRUE(p.RunWithLauncher);
    EXPECT_EQ(w.Slots[5].QueryText, "");
    EXPECT_EQ(w.Width, 4700);
}

TEST(ProjectFile, AbsurdCountsAreBounded)
{
    TempFolder dir;
    // The source count is far larger than any real list, and the symbol count is negative.
    const std::string file =
        dir.Write("big.prj", "[SOURCE]\r\nNumber= 2000000000\r\nSource1=a.src\r\n[SYMBOL]\r\nNumber=-3\r\n");
    ProjectRecord p;
    WatchState w;
    ReadProjectFile(file, p, w);
    // Never more entries than the file has lines.
    EXPECT_EQ(p.Sources.size(), 6u);
    EXPECT_EQ(p.Sources[0], "a.src");
    EXPECT_EQ(p.Sources[1], "[unknown]");
    // A negative count gives an empty list, not an error.
    EXPECT_TRUE(p.Symbols.empty());
}

TEST(ProjectFile, WritingIntoAMissingFolderReportsAnError)
{
    TempFolder dir;
    // The project path names a folder that does not exist, so writing the file fails and
    // WriteProjectFile returns a non-empty error text.
    ProjectRecord p = TwoSourceProject(dir.File("no-such-folder"));
    EXPECT_NE(WriteProjectFile(p, WatchState{}, "", ""), "");
}

} // namespace
