// The shell's rules without windows: command line, placement, settings file,
// command enabling and the texts of the small dialogs.
#include "CommandEnabling.h"
#include "CommandLine.h"
#include "ControlPanelChoice.h"
#include "CstatusLine.h"
#include "DeviceConnection.h"
#include "DeviceInfoText.h"
#include "FileDialogFilter.h"
#include "INIdata.h"
#include "PortMap.h"
#include "ProgramSettings.h"
#include "RecentRows.h"
#include "TargetDisplayText.h"
#include "WatchSection.h"
#include "WindowArrangement.h"
#include "WindowPlacement.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One row of the switch table: the raw command line, the three switch flags expected, and the
// resolved script path.
struct SwitchCase {
    const char *line;
    bool hop, acx, end;
    const char *path;
};

TEST(CommandLine, SwitchesAndScriptPath)
{
    // Switches match in any case. A relative script path is joined to "/prog", with backslashes
    // turned into slashes and a leading backslash dropped. A drive path or an absolute path is
    // kept exactly as given, and the "/hop" or "/end" inside it is not taken as a switch. "/ACX"
    // with no path does not set Acx.
    const SwitchCase cases[] = {
        {"", false, false, false, ""},
        {"/hop", true, false, false, ""},
        {"/END /Hop", true, false, true, ""},
        {"/ACX demo.acx", false, true, false, "/prog/demo.acx"},
        {"/ACX", false, false, false, ""},  // nothing after the switch
        {"/ACX ", false, false, false, ""}, // only the separating blank
        {"/END /ACX cfg\\setup.acx", false, true, true, "/prog/cfg/setup.acx"},
        {"/acx \\demo.acx", false, true, false, "/prog/demo.acx"},
        {"/ACX C:\\cfg\\demo.acx", false, true, false, "C:\\cfg\\demo.acx"},
        {"/ACX /tmp/hop/end/x.acx", false, true, false, "/tmp/hop/end/x.acx"},
        // The path keeps its case and runs to the end of the line, but for a
        // trailing "/END" of its own.
        {"/ACX My Demo.ACX", false, true, false, "/prog/My Demo.ACX"},
        {"/ACX My Demo.ACX /END", false, true, true, "/prog/My Demo.ACX"},
        {"/ACX demo.acx  /end ", false, true, true, "/prog/demo.acx"},
        {"/ACX demo/END", false, true, false, "/prog/demo/END"},
        {"/ACX /END", false, false, true, ""},
    };
    for (const SwitchCase &c : cases) {
        SCOPED_TRACE(c.line);
        // "/prog" is the program folder that relative script paths are joined to.
        const StartupSwitches s = ParseCommandLine(c.line, "/prog");
        EXPECT_EQ(s.Hop, c.hop);
        EXPECT_EQ(s.Acx, c.acx);
        EXPECT_EQ(s.End, c.end);
        EXPECT_EQ(s.AcxPath, c.path);
    }
}

TEST(CommandLine, ProjectFileArgument)
{
    // An argument counts as the project if it ends in ".prj", in any case, with something before
    // the extension. The argument right after "/ACX" is skipped as its script.
    const struct {
        std::vector<std::string> args;
        std::string project;
    } cases[] = {
        {{"/home/u/MvAtelier/counter/counter.prj"}, "/home/u/MvAtelier/counter/counter.prj"},
        {{"/HOP", "my project.PRJ"}, "my project.PRJ"},
        {{"/END"}, ""},
        {{".prj"}, ""},
        {{"counter.prj.bak"}, ""},
        // The script of /ACX is not a project, whatever its name.
        {{"/ACX", "x.prj"}, ""},
        {{"a.prj", "/ACX", "x.acx"}, "a.prj"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ProjectFileArgument(c.args), c.project) << (c.args.empty() ? "" : c.args[0]);
}

// Values are in twips against a 15000 by 10000 screen. Unset values, or any over the screen, give
// the default 3000, 2000, 9000, 6000, which is 0.2 and 0.6 of the screen. A 2400 by 999 size is
// too small and gets the default size but keeps its position. State 2 opens maximized, and state 1
// (minimized) opens normal.
TEST(WindowPlacement, StoredValuesAreLimitedToTheScreen)
{
    struct Case {
        int left, top, width, height, state;
        Placement expected;
    } cases[] = {
        {-1, -1, -1, -1, 0, {3000, 2000, 9000, 6000, false}},
        {100, 200, 2500, 1000, 0, {100, 200, 2500, 1000, false}},
        {100, 200, 2400, 999, 0, {100, 200, 9000, 6000, false}},
        {15001, 10001, 15001, 10001, 0, {3000, 2000, 9000, 6000, false}},
        {15000, 10000, 15000, 10000, 2, {15000, 10000, 15000, 10000, true}},
        {0, 0, 5000, 4000, 1, {0, 0, 5000, 4000, false}}, // minimized opens normal
    };
    for (const Case &c : cases) {
        const Placement p = LimitPlacement(c.left, c.top, c.width, c.height, c.state, 15000, 10000);
        EXPECT_EQ(p.Left, c.expected.Left);
        EXPECT_EQ(p.Top, c.expected.Top);
        EXPECT_EQ(p.Width, c.expected.Width);
        EXPECT_EQ(p.Height, c.expected.Height);
        EXPECT_EQ(p.Maximized, c.expected.Maximized);
    }
    // 0.2 and 0.6 of an odd screen size are rounded to whole twips.
    const Placement odd = LimitPlacement(-5, -5, 0, 0, 0, 14403, 10797);
    EXPECT_EQ(odd.Left, 2881);
    EXPECT_EQ(odd.Width, 8642);
    EXPECT_EQ(odd.Top, 2159);
    EXPECT_EQ(odd.Height, 6478);
}

TEST(WindowPlacement, TwipsAndPixels)
{
    // There are 1440 twips to an inch, so 1400 twips at 96 dpi is 93.33 pixels, read as 93, and
    // 100 pixels at 120 dpi is 1200 twips. The loop checks that whole pixel counts survive the
    // round trip.
    EXPECT_EQ(PixelsFromTwips(1440, 96), 96);
    EXPECT_EQ(PixelsFromTwips(1400, 96), 93);
    EXPECT_EQ(TwipsFromPixels(96, 96), 1440);
    EXPECT_EQ(TwipsFromPixels(100, 120), 1200);
    for (int px : {0, 1, 17, 640, 1919})
        EXPECT_EQ(PixelsFromTwips(TwipsFromPixels(px, 96), 96), px);
}

// Each test gets its own temporary folder, which QTemporaryDir removes along with the fixture.
class SettingsFile : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    std::string Path(const char *name) const { return dir.filePath(name).toStdString(); }
};

TEST_F(SettingsFile, MissingFileGivesDefaults)
{
    // With no file, every value takes its default, and each recent slot is "-".
    const ProgramSettings s = ReadProgramSettings(Path("none.ini"));
    EXPECT_EQ(s.Left, -1);
    EXPECT_EQ(s.State, 0);
    EXPECT_TRUE(s.InHelp);
    EXPECT_EQ(s.Port, 1);
    EXPECT_EQ(s.NomSpeed, 3);
    EXPECT_EQ(s.TargetID, 0);
    for (const std::string &r : s.Recent)
        EXPECT_EQ(r, "-");
}

TEST_F(SettingsFile, WrittenWholeInOrderAndReadBack)
{
    ProgramSettings s;
    s.Left = 120;
    s.Top = 240;
    s.Width = 9000;
    s.Height = 6000;
    s.State = 2;
    s.InHelp = false;
    s.Port = 4;
    s.NomSpeed = 2;
    s.TargetID = 1;
    s.Recent = {"/p/a.prj", "/p/b.prj", "-", "-"};
    WatchState watch;
    watch.Slots[0] = {"Count", "V1:5", true};
    PortMap ports = DefaultPortMap();
    ports.Devices[3] = "sim:2:/tmp/state";
    const std::string path = Path("MvAt.ini");
    // The settings, the watch slots and the port map all go into one file and are read back by
    // three separate readers.
    ASSERT_TRUE(WriteProgramSettings(path, s, watch, ports));

    std::string text;
    ASSERT_TRUE(ReadWholeFile(path, text));
    // The file uses CRLF line ends, writes InHelp as 0, and puts the sections in the order
    // GENERAL, DEVICE, RECENT, WATCH with a blank line between them. Only this head is compared
    // exactly, because watch and port lines follow it.
    const std::string head = "[GENERAL]\r\nLeft=120\r\nTop=240\r\nWidth=9000\r\nHeight=6000\r\nState=2\r\n"
                             "InHelp=0\r\n\r\n[DEVICE]\r\nPort=4\r\nNomSpeed=2\r\nTargetID=1\r\n\r\n"
                             "[RECENT]\r\nProject1=/p/a.prj\r\nProject2=/p/b.prj\r\nProject3=-\r\nProject4=-\r\n"
                             "\r\n[WATCH]\r\n";
    EXPECT_EQ(text.substr(0, head.size()), head);

    const ProgramSettings back = ReadProgramSettings(path);
    EXPECT_EQ(back.Left, 120);
    EXPECT_EQ(back.Height, 6000);
    EXPECT_EQ(back.State, 2);
    EXPECT_FALSE(back.InHelp);
    EXPECT_EQ(back.Port, 4);
    EXPECT_EQ(back.NomSpeed, 2);
    EXPECT_EQ(back.TargetID, 1);
    EXPECT_EQ(back.Recent, s.Recent);
    WatchState watchBack;
    ReadWatchSection(path, watchBack);
    EXPECT_EQ(watchBack.Slots[0].QueryText, "V1:5");
    EXPECT_EQ(ReadPortMap(path).Devices[3], "sim:2:/tmp/state");
}

// The port map's own writer replaces [PORTS] only (every copy of it), keeps the
// rest, creates a missing file and leaves a file it cannot replace alone.
TEST_F(SettingsFile, PortMapReplacesOnlyItsSection)
{
    PortMap map = DefaultPortMap();
    map.Devices = {"/dev/ttyACM0", "sim:2", "sim:3", "sim:1"};
    // The expected section: one PortN line per device in order, then TraceFrames=0.
    const std::string section =
        "[PORTS]\r\nPort1=/dev/ttyACM0\r\nPort2=sim:2\r\nPort3=sim:3\r\nPort4=sim:1\r\nTraceFrames=0\r\n";
    // Three cases. With no file, the file is created holding the section alone. After another
    // section, the new one is appended after a blank line. With two copies, the lower-case
    // "[ports]" with LF ends is replaced in place and the later "[PORTS]" is removed, while the
    // rest is kept and rewritten with CRLF.
    const struct {
        const char *Before;
        std::string After;
    } cases[] = {
        {nullptr, section},
        {"[GENERAL]\r\nLeft=1\r\n", "[GENERAL]\r\nLeft=1\r\n\r\n" + section},
        {"[ports]\nPort1=x\n\n[RECENT]\nProject1=-\n[PORTS]\nPort2=y\n",
         section + "\r\n[RECENT]\r\nProject1=-\r\n"},
    };
    for (const auto &c : cases) {
        const std::string path = Path("MvAt.ini");
        // The file is removed so each case starts from its own Before text.
        QFile::remove(QString::fromStdString(path));
        if (c.Before)
            ASSERT_TRUE(WriteFileReplacing(path, c.Before));
        ASSERT_TRUE(WritePortMap(path, map));
        std::string text;
        ASSERT_TRUE(ReadWholeFile(path, text));
        EXPECT_EQ(text, c.After) << (c.Before ? c.Before : "(no file)");
        EXPECT_EQ(ReadPortMap(path).Devices, map.Devices);
    }
    // A folder cannot be replaced as a file, so the writer reports failure.
    EXPECT_FALSE(WritePortMap(dir.path().toStdString(), map)); // a folder
}

TEST_F(SettingsFile, KeysMatchInAnyCaseAndNumbersByTheirLeadingPart)
{
    const std::string path = Path("MvAt.ini");
    // Section and key names match in any case. A number is read from its leading part and rounded,
    // so "300.6" gives 301, "3x" gives 3, and "abc" gives 0.
    ASSERT_TRUE(WriteFileReplacing(path, "[general]\r\nLEFT=300.6\r\nwidth=abc\r\n[Device]\r\nport=3x\r\n"));
    const ProgramSettings s = ReadProgramSettings(path);
    EXPECT_EQ(s.Left, 301);
    EXPECT_EQ(s.Width, 0);
    EXPECT_EQ(s.Port, 3);
}

// The enabling routines: each sets exactly what its rule names.
TEST(CommandEnabling, StartStateAndRules)
{
    CommandEnabling e;
    // These commands are on in a fresh object.
    for (Cmd c : {Cmd::NewProject, Cmd::OpenProject, Cmd::RecentProjects, Cmd::Exit, Cmd::DataWatch,
                  Cmd::FlashFiles, Cmd::CommLink, Cmd::RunFlashProgram, Cmd::ResetDevice, Cmd::TileVertically,
                  Cmd::About, Cmd::InitButton})
        EXPECT_TRUE(e.IsEnabled(c)) << static_cast<int>(c);
    // These commands start off.
    for (Cmd c : {Cmd::SaveProject, Cmd::SaveAsSource, Cmd::LoadProgramIntoFlash, Cmd::Refresh, Cmd::Cut,
                  Cmd::Find, Cmd::ProjectSettings, Cmd::Compile, Cmd::LoadRun, Cmd::Stop, Cmd::PrintButton})
        EXPECT_FALSE(e.IsEnabled(c)) << static_cast<int>(c);

    struct Step {
        const char *what;
        std::function<void(CommandEnabling &)> apply;
        std::vector<std::pair<Cmd, bool>> expect;
    };
    // All steps act in order on the same object, so each expectation also depends on the steps
    // before it. Source focus turns on the toolbar buttons but leaves the Cut menu entry off, and
    // the Edit menu call here enables Find and Replace while Cut, SelectAll and FindNext stay off.
    const std::vector<Step> steps = {
        {"connected, no project", [](CommandEnabling &x) { x.ForConnection(true, false); },
         {{Cmd::SaveProject, false}, {Cmd::Compile, false}, {Cmd::ProjectSettings, false},
          {Cmd::LoadRun, false}, {Cmd::Stop, true}, {Cmd::Immediate, true}}},
        {"project opened", [](CommandEnabling &x) { x.ForProject(true, true); },
         {{Cmd::SaveProject, true}, {Cmd::Compile, true}, {Cmd::CompileLoadRun, true}, {Cmd::LoadRun, true},
          {Cmd::LoadProgramIntoFlash, true}}},
        {"connection lost", [](CommandEnabling &x) { x.ForConnection(false, true); },
         {{Cmd::LoadRun, false}, {Cmd::Stop, false}, {Cmd::DataWatch, false}, {Cmd::Compile, true}}},
        {"busy", [](CommandEnabling &x) { x.ForBusy(true, true); },
         {{Cmd::Stop, false}, {Cmd::InitButton, false}, {Cmd::LoadRun, false}}},
        // Busy enabling ignores the connection.
        {"not busy", [](CommandEnabling &x) { x.ForBusy(false, true); },
         {{Cmd::Stop, true}, {Cmd::StopAll, true}, {Cmd::LoadRun, true}, {Cmd::InitButton, true},
          {Cmd::DataWatch, false}}},
        {"explorer", [](CommandEnabling &x) { x.ForExplorer(true); },
         {{Cmd::Refresh, true}, {Cmd::DeleteFileFromFlash, true}, {Cmd::PrintFlashListing, true},
          {Cmd::PrintButton, false}}},
        {"source", [](CommandEnabling &x) { x.ForSource(true); },
         {{Cmd::SaveAsSource, true}, {Cmd::PrintSource, true}, {Cmd::CutButton, false}}},
        {"source focus", [](CommandEnabling &x) { x.ForSourceFocus(true); },
         {{Cmd::CutButton, true}, {Cmd::FindButton, true}, {Cmd::PrintButton, true}, {Cmd::Cut, false}}},
        {"edit menu", [](CommandEnabling &x) { x.ForEditMenu(false, true, false); },
         {{Cmd::Cut, false}, {Cmd::SelectAll, false}, {Cmd::Find, true}, {Cmd::Replace, true},
          {Cmd::FindNext, false}}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.apply(e);
        for (const auto &[cmd, on] : step.expect)
            EXPECT_EQ(e.IsEnabled(cmd), on) << static_cast<int>(cmd);
    }
}

TEST(CommandEnabling, ToolbarKeysIgnoreCase)
{
    // Keys match in any case, but only whole keys: "Load" matches nothing and gives an empty
    // optional rather than LoadRun.
    EXPECT_EQ(ToolbarCommand("loadrun"), Cmd::LoadRun);
    EXPECT_EQ(ToolbarCommand("PRINT"), Cmd::PrintButton);
    EXPECT_EQ(ToolbarCommand("Reset"), Cmd::ResetDevice);
    EXPECT_FALSE(ToolbarCommand("Load").has_value());
}

TEST(ControlPanelChoice, ModelAndAnswers)
{
    // The model is the text up to the first blank; with a leading blank the whole text comes back
    // unchanged. ControlPanelType compares case-sensitively, giving 1 and 3 for known models and 0
    // otherwise. An answer may have a leading blank, and "4", empty or non-digit answers give no
    // model.
    EXPECT_EQ(DeviceModel("MV-31 Test Set [4.10]"), "MV-31");
    EXPECT_EQ(DeviceModel("MV-4410"), "MV-4410");
    EXPECT_EQ(DeviceModel(" MV-31 x"), " MV-31 x");
    EXPECT_EQ(ControlPanelType("MV-31"), 1);
    EXPECT_EQ(ControlPanelType("MV-6620"), 3);
    EXPECT_EQ(ControlPanelType("mv-31"), 0);
    EXPECT_EQ(ModelForAnswer("2"), "MV-4410");
    EXPECT_EQ(ModelForAnswer(" 3"), "MV-6620");
    EXPECT_EQ(ModelForAnswer("4"), "");
    EXPECT_EQ(ModelForAnswer(""), "");
    EXPECT_EQ(ModelForAnswer("x"), "");
}

// Builds one entry per status, all of one model name; the first entry has version "3.00" and the
// rest "4.25".
std::vector<TargetEntry> Targets(std::initializer_list<int> statuses)
{
    std::vector<TargetEntry> list;
    int n = 0;
    for (int st : statuses) {
        TargetEntry t;
        t.Name = "MV-31";
        t.Version = n == 0 ? "3.00" : "4.25";
        t.DisplayStatus = st;
        list.push_back(t);
        ++n;
    }
    return list;
}

TEST(TargetDisplay, ConnectedSearchingAndNone)
{
    const int line = 200;
    // Status 1 on the second entry shows it as connected: its "4.25" is shortened to "4.xx", and
    // the third line is the connected name minus the model. With line = 200, the rows sit at 45,
    // 345 (45+200+100) and 605 (45+400+160).
    auto connected = TargetDisplayTexts(Targets({0, 1}), "MV-31 Test Set [4.30]", line);
    ASSERT_EQ(connected.size(), 3u);
    EXPECT_EQ(connected[0].Text, "Connected To:");
    EXPECT_EQ(connected[0].Y, 45);
    EXPECT_EQ(connected[1].Text, "MV-31  -  Version:  4.xx");
    EXPECT_TRUE(connected[1].Bold);
    EXPECT_EQ(connected[1].X, 700);
    EXPECT_EQ(connected[1].Y, 45 + line + 100);
    EXPECT_EQ(connected[2].Text, "Test Set [4.30]");
    EXPECT_EQ(connected[2].Y, 45 + 2 * line + 160);

    // A status of 2 gives the one "Searching..." line, all zeros give the not-connected note at
    // 900, 400, and an empty list gives two lines ending in "(none supported)".
    auto searching = TargetDisplayTexts(Targets({2, 0}), "", line);
    ASSERT_EQ(searching.size(), 1u);
    EXPECT_EQ(searching[0].Text, "Searching...");

    auto none = TargetDisplayTexts(Targets({0, 0}), "", line);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].Text, "(not connected to any device)");
    EXPECT_EQ(none[0].X, 900);
    EXPECT_EQ(none[0].Y, 400);

    auto empty = TargetDisplayTexts({}, "", line);
    ASSERT_EQ(empty.size(), 2u);
    EXPECT_EQ(empty[1].Text, "(none supported)");

    // Only the part before the first dot is kept, followed by ".xx"; a text with no dot, or one
    // starting with a dot, comes back unchanged.
    EXPECT_EQ(ShortTargetVersion("1.25"), "1.xx");
    EXPECT_EQ(ShortTargetVersion(".5"), ".5");
    EXPECT_EQ(ShortTargetVersion("7"), "7");
    EXPECT_EQ(ShortTargetVersion("10.2.1"), "10.xx");
}

TEST(TargetDisplay, CodeWordIsComparedWhole)
{
    // The word is compared whole and case-sensitively, and the empty string does not match.
    EXPECT_TRUE(IsCodeWord("qelmor"));
    EXPECT_FALSE(IsCodeWord("QELMOR"));
    EXPECT_FALSE(IsCodeWord("xqelmor"));
    EXPECT_FALSE(IsCodeWord(""));
}

TEST(RecentRows, NamesPathsAndEmptySlots)
{
    // A 60-character folder: "/" and 59 letters.
    const std::string folder60 = "/" + std::string(59, 'f');
    // The name drops the folder and everything from its first dot and gains a leading blank, so
    // "demo.old.prj" shows as " demo". A folder longer than the limit is cut to 55 characters plus
    // "...". Both "-" and "" mark an unused slot.
    const auto rows = RecentRowsFor({folder60 + "/demo.old.prj", "/work/b.prj", "-", ""});
    EXPECT_TRUE(rows[0].Used);
    EXPECT_EQ(rows[0].NameText, " demo");
    EXPECT_EQ(rows[0].PathText, folder60.substr(0, 55) + "...");
    EXPECT_EQ(rows[1].PathText, "/work");
    EXPECT_FALSE(rows[2].Used);
    EXPECT_FALSE(rows[3].Used);
    EXPECT_FALSE(AnyRecentProject({"-", "-", "-", "-"}));
    EXPECT_TRUE(AnyRecentProject({"-", "-", "-", "x.prj"}));
}

TEST(DialogTexts, DeviceInformationLines)
{
    DeviceConnection d;
    d.Name = "MV-31";
    d.SerialNumber = "";
    // Eleven tab-aligned lines. An empty serial number shows as nothing, an unset date shows
    // "(unknown)", and the fourth line is an empty separator.
    const auto lines = DeviceInfoLines(d);
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[0], "  Name:\t\tMV-31");
    EXPECT_EQ(lines[1], "  Serial No.:\t");
    EXPECT_EQ(lines[2], "  Last Cal. Date:\t(unknown)");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[10], "  Unit ID:\t(unknown)");
}

TEST(FileDialogFilter, BarFiltersBecomeQtFilters)
{
    // Bar-separated label and pattern pairs are joined with ";;", and "*.*" becomes "*". An empty
    // filter gives All Files, a label without patterns in brackets gets them appended with ";"
    // turned into blanks, and FirstQtFilter returns only the first label.
    EXPECT_EQ(QtFileFilter("Project Files (*.prj)|*.prj|All Files (*.*)|*.*"),
              "Project Files (*.prj);;All Files (*)");
    EXPECT_EQ(QtFileFilter(""), "All Files (*)");
    EXPECT_EQ(QtFileFilter("Images|*.hex;*.tek"), "Images (*.hex *.tek)");
    EXPECT_EQ(FirstQtFilter("Auto-Config Files (*.acx)|*.acx|All Files (*.*)|*.*"), "Auto-Config Files (*.acx)");
}

TEST(CompilerStatusLine, ClickTargets)
{
    // A line points to a source when it names one after "Source:"; blanks around the name are
    // trimmed but inner ones kept. The number comes from "Line:" with its leading zeros dropped
    // ("0012" gives 12), or 0 when there is no Line part. The number starts at -1 so the test can
    // see it being written.
    struct Case {
        const char *line;
        bool points;
        const char *file;
        int number;
    } cases[] = {
        {"Line:  0012,  Error:  1021  -  The program line's syntax is invalid for this keyword.  -  Source: main.src",
         true, "main.src", 12},
        {"Line:  0000,  Error:  1000  -  Can not locate data files  -  (project command file)", false, "", 0},
        {"Compiling...No Errors.", false, "", 0},
        {"Source:  lib file.src ", true, "lib file.src", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        std::string file;
        int number = -1;
        EXPECT_EQ(StatusLineSource(c.line, file, number), c.points);
        if (c.points) {
            EXPECT_EQ(file, c.file);
            EXPECT_EQ(number, c.number);
        }
    }
}

TEST(WindowArrangement, TilesCoverTheAreaWithoutOverlap)
{
    // For each direction and count, every rectangle lies inside 800 by 600 and the areas add up to
    // the whole area.
    for (bool horizontally : {true, false})
        for (int count : {1, 2, 3, 4, 5, 7}) {
            SCOPED_TRACE(count);
            const auto rects = TileRects(count, 800, 600, horizontally);
            ASSERT_EQ(static_cast<int>(rects.size()), count);
            long area = 0;
            for (const WindowRect &r : rects) {
                area += static_cast<long>(r.Width) * r.Height;
                EXPECT_GE(r.X, 0);
                EXPECT_GE(r.Y, 0);
                EXPECT_LE(r.X + r.Width, 800);
                EXPECT_LE(r.Y + r.Height, 600);
            }
            EXPECT_EQ(area, 800L * 600L);
        }
    const auto strips = TileRects(2, 800, 600, true);
    EXPECT_EQ(strips[0], (WindowRect{0, 0, 800, 300}));
    EXPECT_EQ(strips[1], (WindowRect{0, 300, 800, 300}));
    // Icons are 160 by 30 and start at the bottom-left corner, at y = 600−30 = 570. Two fit across
    // the width of 350, so the third starts the next row up at x 0, y 540.
    const auto icons = IconRects(3, 350, 600, 160, 30);
    EXPECT_EQ(icons[0], (WindowRect{0, 570, 160, 30}));
    EXPECT_EQ(icons[2], (WindowRect{0, 540, 160, 30}));
}

} // namespace
