// The flash explorer window on the simulated instrument: the tree, loading,
// saving, deleting, properties and closing while it reads.
#include "ApfFile.h"
#include "ExplorerTree.h"
#include "INIdata.h"
#include "ExplorerFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Reads the explorer's status bar label, which the tests use to check what a node click or a
// refresh reported.
std::string Status(const frmExplorer &e) { return e.findChild<QLabel *>("stbInfo")->text().toStdString(); }

// Writes an APF file holding three items: item 0 is the title as a type 3 String, item 1 the
// source name "L.src" as a String, and item 11 a type 4 BigStr. The caller's path is returned, so
// one call can make the file and hand its path on. A write failure is recorded as a non-fatal
// failure, so the test still goes on.
std::string WriteApf(const std::string &Path, int32_t FileID, const std::string &Title)
{
    ApfFile file;
    file.FileID = FileID;
    file.Items = {MakeFlashItem(0, 3, Title), MakeFlashItem(1, 3, "L.src"), MakeFlashItem(11, 4, "PX1")};
    std::string error;
    EXPECT_TRUE(WriteApfFile(Path, file, error)) << error;
    return Path;
}

// Returns "(none)" when the item is missing, so a lost item shows up as a readable mismatch in the
// expectation.
std::string ItemData(const std::vector<FlashItem> &Items, int32_t ItemID)
{
    for (const FlashItem &i : Items)
        if (i.ItemID == ItemID)
            return i.ItemData;
    return "(none)";
}

// One simulator serves both views, and each Open builds a new explorer on it. In user view the
// system programs (0x30000+5, +2) and the operating system files (0x10000, 0x20000) are left out.
// In system view they sit under the SPF and OS groups.
TEST(Explorer, TreeInUserAndSystemView)
{
    ExplorerSim x;
    struct Case {
        int32_t id;
        const char *user;   // parent in user view ("" absent)
        const char *system; // parent in system view
    };
    // An empty user parent means the file must not be in the user view's tree at all.
    const Case cases[] = {
        {0x30000 + 5, "", "SPF"},  {0x30000 + 2, "", "SPF"},  {0x30000 + 10, "UPF", "UPF"},
        {0x30000 + 12, "UPF", "UPF"}, {0x30000 + 500, "UPF", "UPF"}, {0x30000 + 511, "UPF", "UPF"},
        {0x10000, "", "OS"},       {0x20000, "", "OS"},
    };
    for (bool system : {false, true}) {
        x.Open(system);
        const auto parents = x.Parents();
        EXPECT_EQ(parents.at("UPF"), "Root");
        // The SPF and OS group nodes exist only in system view. NoFiles never appears while the
        // flash holds files.
        EXPECT_EQ(parents.count("SPF"), system ? 1u : 0u);
        EXPECT_EQ(parents.count("OS"), system ? 1u : 0u);
        EXPECT_EQ(parents.count("NoFiles"), 0u);
        for (const Case &c : cases) {
            const std::string want = system ? c.system : c.user;
            const auto found = parents.find(Key(c.id));
            // A key missing from the tree maps to an empty string, so "absent" is compared the
            // same way as a parent key.
            EXPECT_EQ(found == parents.end() ? std::string() : found->second, want)
                << std::hex << c.id << (system ? " system view" : " user view");
        }
        // A user program node shows its title, three spaces and its program number: 500 for
        // 0x30000+500.
        EXPECT_EQ(x.Text(Key(0x30000 + 500)), "User Program 500   500");
        EXPECT_EQ(x.Text("Root"), "MV-31 Sim  [SN000001]");
        // Sorted by text.
        auto texts = x.ChildTexts("UPF");
        // Fifteen children: the twelve user programs 500 to 511 plus the three factory programs
        // 10, 11 and 12.
        EXPECT_EQ(texts.size(), 15u);
        EXPECT_TRUE(std::is_sorted(texts.begin(), texts.end()));
        // After a refresh the status line starts with the free space report.
        EXPECT_EQ(Status(*x.explorer).rfind("Free space: ", 0), 0u) << Status(*x.explorer);
    }
    // The flash and run commands are on again.
    EXPECT_TRUE(x.main.ExplorerOn);
    // The last busy call must switch busy off, so the refresh always hands the commands back.
    EXPECT_EQ(x.main.BusyCalls.back(), false);
}

// A file node reports its source name and time, while the root node reports free and total space
// as the flash file system itself gives them.
TEST(Explorer, NodeClicksShowSourceOrFreeSpace)
{
    ExplorerSim x;
    x.Open();
    ASSERT_TRUE(x.Select(Key(0x30000 + 503)));
    EXPECT_EQ(Status(*x.explorer), "Source:  U503.src    3 Dec 2026, 10:13:00");
    ASSERT_TRUE(x.Select("Root"));
    int64_t left = 0, total = 0;
    x.sim.ffs.SpaceLeft(left, total);
    EXPECT_EQ(Status(*x.explorer), "Free space: " + std::to_string(left) + " bytes,       Out of a total of: " +
                                       std::to_string(total) + " bytes.");
}

// Each case spoils a fresh simulator in its own way. Both an empty directory and an unreadable one
// must give the single "(no files)" node and an empty UPF group. The status text tells the two
// apart: free space for the empty one, the corruption message for the other.
TEST(Explorer, NoFilesWhenEmptyOrUnreadable)
{
    struct Case {
        const char *name;
        std::function<void(ExplorerSim &)> spoil;
        const char *status;
    };
    const Case cases[] = {
        {"initialised", [](ExplorerSim &x) { ASSERT_TRUE(x.sim.ffs.NewDirectory()); }, "Free space: "},
        {"corrupted count",
         [](ExplorerSim &x) {
             // Directory count 500 at the directory's address (block 1).
             x.sim.ffs.NewFile();
             // Writes the count 500 at the directory's address in block 1, low byte first (0x01F4
             // = 500).
             auto image = x.sim.FlashImage();
             image[131072] = 0xF4;
             image[131073] = 0x01;
             // Both restarts must report no error. The altered image is written between them, so
             // the explorer opened next reads the spoiled count.
             ASSERT_EQ(x.sim.Restart(), "");
             ASSERT_TRUE(x.sim.WriteFlashImage(image));
             ASSERT_EQ(x.sim.Restart(), "");
         },
         "Flash directory is corrupted"},
    };
    for (const Case &c : cases) {
        ExplorerSim x;
        c.spoil(x);
        x.Open(true);
        const auto parents = x.Parents();
        EXPECT_EQ(parents.count("NoFiles"), 1u) << c.name;
        EXPECT_EQ(x.Text("NoFiles"), "(no files)");
        EXPECT_EQ(x.ChildTexts("UPF").size(), 0u) << c.name;
        EXPECT_NE(Status(*x.explorer).find(c.status), std::string::npos) << c.name << ": " << Status(*x.explorer);
    }
}

// Each case uses a fresh simulator. System files are refused in user view with a "System File
// Access" box and nothing is written. In system view, and for a new user file (0x30000+520), the
// load goes ahead without any question. An existing user file (505) is overwritten only when the
// overwrite question is answered Yes.
TEST(Explorer, LoadRefusesSystemFilesInUserViewAndAsksBeforeOverwriting)
{
    struct Case {
        int32_t id;
        bool systemView;
        bool answerYes;
        const char *box;     // title of the box seen ("" none)
        bool written;
    };
    const Case cases[] = {
        {0x10001, false, true, "System File Access", false},
        {0x30000 + 5, false, true, "System File Access", false},
        {0x10001, true, true, "", true},
        {0x30000 + 520, false, true, "", true},  // new file: no question
        {0x30000 + 505, false, false, "Save File to Flash", false},
        {0x30000 + 505, false, true, "Save File to Flash", true},
    };
    for (const Case &c : cases) {
        ExplorerSim x;
        frmExplorer &e = x.Open(c.systemView);
        const std::string path = WriteApf(x.Folder() + "/load.apf", c.id, "Loaded Title");
        // The answerer is created after Open and WriteApf, so it counts only the boxes raised by
        // the load itself.
        BoxAnswerer boxes(c.answerYes);
        EXPECT_EQ(e.gui_LoadFileToFlash(path), c.written) << std::hex << c.id;
        ASSERT_EQ(boxes.Seen.size(), std::string(c.box).empty() ? 0u : 1u) << std::hex << c.id;
        if (!boxes.Seen.empty()) {
            EXPECT_EQ(boxes.Seen[0].Title, c.box);
            if (c.id == 0x30000 + 505)
                EXPECT_EQ(boxes.Seen[0].Text, "You are about to overwrite the file:  \r\n\r\nUser Program 505\r\n\r\n"
                                              "Do you wish to continue?");
        }
        std::vector<FlashItem> items;
        const bool exists = x.ReadBack(c.id, items);
        if (c.written) {
            EXPECT_TRUE(exists);
            EXPECT_EQ(ItemData(items, 0), "Loaded Title");
            // The tree check runs only when the file is visible in the current view. GroupForFile
            // returning Hidden for user view means the file is never listed there.
            if (c.systemView || GroupForFile(c.id, false) != ExplorerGroup::Hidden)
                EXPECT_NE(x.Text(Key(c.id)), "(absent)"); // the tree was refreshed
        } else if (exists) {
            EXPECT_NE(ItemData(items, 0), "Loaded Title");
        }
    }
}

// The text does not form a valid APF file. Loading it must show the error box, leave the flash
// image unchanged byte for byte, and still turn the explorer commands back on.
TEST(Explorer, DamagedApfIsRefusedAndNothingIsWritten)
{
    ExplorerSim x;
    frmExplorer &e = x.Open();
    const std::string path = x.Folder() + "/damaged.apf";
    WriteText(path, "196618\r\n3\r\n0,-1,3,5\r\nAB");
    const auto before = x.sim.FlashImage();
    BoxAnswerer boxes;
    EXPECT_FALSE(e.gui_LoadFileToFlash(path));
    ASSERT_EQ(boxes.Seen.size(), 1u);
    EXPECT_EQ(boxes.Seen[0].Title, "Error in Saving File to Flash");
    EXPECT_EQ(x.sim.FlashImage(), before);
    EXPECT_EQ(x.main.ExplorerOn, true);
}

// The explorer is opened in system view so that 0x20000 is in the tree and can be selected. A
// system file's question adds a warning line after its title. Only a Yes answer removes the file
// from the flash and the tree.
TEST(Explorer, DeleteAsksAndDeletesOnYesOnly)
{
    struct Case {
        int32_t id;
        bool yes;
        const char *question;
    };
    const Case cases[] = {
        {0x30000 + 507, false, "Are you sure you want to delete the file:\r\n\r\nUser Program 507"},
        {0x30000 + 507, true, "Are you sure you want to delete the file:\r\n\r\nUser Program 507"},
        {0x20000, true,
         "Are you sure you want to delete the SYSTEM FILE:\r\n\r\nUnit Parameter Data\r\n\r\n"
         "The system may be adversely affected."},
    };
    for (const Case &c : cases) {
        ExplorerSim x;
        frmExplorer &e = x.Open(true);
        ASSERT_TRUE(x.Select(Key(c.id)));
        BoxAnswerer boxes(c.yes);
        e.gui_DeleteFile(0);
        ASSERT_EQ(boxes.Seen.size(), 1u);
        EXPECT_EQ(boxes.Seen[0].Title, "Delete File");
        EXPECT_EQ(boxes.Seen[0].Text, c.question);
        std::vector<FlashItem> items;
        EXPECT_EQ(x.ReadBack(c.id, items), !c.yes) << std::hex << c.id;
        EXPECT_EQ(x.Text(Key(c.id)) == "(absent)", c.yes);
        // Deleting one file must leave the others in place.
        EXPECT_TRUE(x.ReadBack(0x30000 + 500, items)); // the others stay
    }
}

// With a group node selected instead of a file, each command shows one box and does nothing else.
TEST(Explorer, CommandsWithoutSelectionSaySo)
{
    ExplorerSim x;
    frmExplorer &e = x.Open();
    ASSERT_TRUE(x.Select("UPF"));
    BoxAnswerer boxes;
    e.gui_DeleteFile(0);
    e.gui_SaveFileToDisk(0, "");
    ASSERT_EQ(boxes.Seen.size(), 2u);
    EXPECT_EQ(boxes.Seen[0].Title, "Delete Flash File");
    EXPECT_EQ(boxes.Seen[1].Title, "Read Program File...");
    EXPECT_EQ(boxes.Seen[1].Text, "Click the mouse on the program file to save to disk.");
}

// The recorded dialog title carries the suggested disk name U502.apf, made from the source name
// U502.src.
TEST(Explorer, SaveOneFileAsksForAPathNamedAfterTheSource)
{
    ExplorerSim x;
    frmExplorer &e = x.Open();
    ASSERT_TRUE(x.Select(Key(0x30000 + 502)));
    const std::string path = x.Folder() + "/one.apf";
    // The queued path is taken as the dialog's answer. Once the queue is empty the fake dialog
    // cancels, which the second save below relies on.
    x.main.DialogAnswers = {path};
    e.gui_SaveFileToDisk(0, "");
    ASSERT_EQ(x.main.DialogTitles.size(), 1u);
    EXPECT_EQ(x.main.DialogTitles[0], "Save Flash File to:|U502.apf");
    ApfFile file;
    std::string error;
    ASSERT_TRUE(ReadApfFile(path, file, error)) << error;
    EXPECT_EQ(file.FileID, 0x30000 + 502);
    EXPECT_EQ(ItemData(file.Items, 0), "User Program 502");
    // Cancelling the dialog writes nothing.
    QFile::remove(QString::fromStdString(path));
    e.gui_SaveFileToDisk(0, "");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
}

// Type 0 lists the user programs, type 1 the standard programs 10 to 12, and type 2 both. A
// U500.apf already on disk with the text "old" triggers the overwrite question only for types that
// include program 500.
TEST(Explorer, SaveAllByTypeAndOverwriteQuestion)
{
    struct Case {
        int type;
        bool yes;                 // answer to the overwrite question for U500.apf
        std::vector<std::string> expected;
    };
    std::vector<std::string> user, standard = {"STD10.apf", "STD11.apf", "STD12.apf"};
    for (int n = 500; n < 512; ++n)
        user.push_back("U" + std::to_string(n) + ".apf");
    std::vector<std::string> all = user;
    all.insert(all.end(), standard.begin(), standard.end());
    const Case cases[] = {{0, true, user}, {1, true, standard}, {2, false, all}};
    for (const Case &c : cases) {
        ExplorerSim x;
        frmExplorer &e = x.Open();
        const QString out = QString::fromStdString(x.Folder()) + "/saved";
        QDir().mkpath(out);
        // The save-all dialog writes into this folder, away from the simulator's other files.
        e.ProgramFolderPath = out.toStdString();
        WriteText(out.toStdString() + "/U500.apf", "old");
        std::vector<std::string> listed;
        // The handler is set before the command because the dialog is modal and blocks the call.
        // It picks the type, records the names the list shows, and presses Save.
        OnNextDialog("frmSaveAllFiles", [&](QWidget *d) {
            auto *type = d->findChild<QComboBox *>("cmbType");
            EXPECT_EQ(type->count(), 3);
            type->setCurrentIndex(c.type);
            auto *list = d->findChild<QTreeWidget *>("lstFiles");
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                listed.push_back(list->topLevelItem(i)->text(0).toStdString());
            d->findChild<QPushButton *>("cmdSave")->click();
        });
        BoxAnswerer boxes(c.yes);
        e.gui_SaveFileToDisk(-1, "");
        // Every file of the type is on disk (U500.apf was there before).
        std::vector<std::string> names;
        for (const QString &f : QDir(out).entryList({"*.apf"}, QDir::Files, QDir::Name))
            names.push_back(f.toStdString());
        std::vector<std::string> expected = c.expected;
        // U500.apf is always on disk, since the test put it there before saving.
        if (std::find(expected.begin(), expected.end(), "U500.apf") == expected.end())
            expected.push_back("U500.apf");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected) << "type " << c.type;
        // The dialog's list holds only the files of the chosen type.
        EXPECT_EQ(listed.size(), c.expected.size());
        const bool asked = c.type != 1;
        ASSERT_EQ(boxes.Seen.size(), asked ? 1u : 0u);
        if (asked) {
            EXPECT_EQ(boxes.Seen[0].Title, "Save Program:  User Program 500");
            EXPECT_EQ(boxes.Seen[0].Text.rfind("The file:  U500.apf already exists in the directory:  ", 0), 0u);
        }
        std::string text;
        ReadWholeFile(out.toStdString() + "/U500.apf", text);
        // The old text survives unless the question was asked and answered Yes. For example, type
        // 2 is asked and answered No, so "old" stays.
        EXPECT_EQ(text == "old", !asked || !c.yes) << "type " << c.type;
        EXPECT_EQ(x.main.State, "Ready");
    }
}

// A single system view explorer serves every case. The System tab is enabled only for the root
// node. The Edit button stays hidden because the system files setting is off. The file identifier
// is shown in hex: 301F8 is 0x30000+504.
TEST(Explorer, PropertiesOfRootAndFiles)
{
    struct Case {
        std::string key;
        const char *caption;
        const char *line; // one of the list lines, "" none
        bool systemTab;
    };
    const Case cases[] = {
        {"Root", "Device:      ", "Flash Memory Size:         1048576  Bytes", true},
        {Key(0x30000 + 504), "File Title:       User Program 504", "Source File:              U504.src",
         false},
        {Key(0x30000 + 504), "File Title:       User Program 504", "File Identifier:            301F8",
         false},
        // the program number as the tree shows it beside the title
        {Key(0x30000 + 504), "File Title:       User Program 504", "Program Number:         504", false},
        {Key(0x20000), "File Title:       Unit Parameter Data", "Item 0000:      Unit Parameter Data", false},
    };
    ExplorerSim x;
    frmExplorer &e = x.Open(true);
    for (const Case &c : cases) {
        ASSERT_TRUE(x.Select(c.key));
        std::string caption;
        std::vector<std::string> lines;
        bool systemTab = false, edit = true;
        OnNextDialog("frmExplorerProp", [&](QWidget *d) {
            caption = d->findChild<QLabel *>("labProp")->text().toStdString();
            auto *list = d->findChild<QListWidget *>("lstProp");
            for (int i = 0; i < list->count(); ++i)
                lines.push_back(list->item(i)->text().toStdString());
            auto *tabs = d->findChild<QTabWidget *>("tabMain");
            systemTab = tabs->isTabEnabled(1);
            edit = d->findChild<QPushButton *>("cmdEdit")->isVisibleTo(d);
            d->findChild<QPushButton *>("cmdOK")->click();
        });
        e.gui_ShowProperties();
        EXPECT_EQ(caption.rfind(c.caption, 0), 0u) << caption;
        // The line only has to appear somewhere in the list, not at a set position.
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << c.key << ": " << c.line;
        EXPECT_EQ(systemTab, c.systemTab);
        EXPECT_FALSE(edit); // system files setting off
    }
}

// Clicking the setting in the root's properties turns the system files setting on. The open
// explorer switches to system view, and the SPF group appears.
TEST(Explorer, AccessSystemFilesSettingSwitchesTheView)
{
    ExplorerSim x;
    frmExplorer &e = x.Open(false);
    ASSERT_TRUE(x.Select("Root"));
    OnNextDialog("frmExplorerProp", [](QWidget *d) {
        d->findChild<QCheckBox *>("chkSystemFiles")->click();
        d->findChild<QPushButton *>("cmdOK")->click();
    });
    e.gui_ShowProperties();
    EXPECT_TRUE(frmExplorer::SystemFilesSetting());
    EXPECT_TRUE(e.SystemView);
    EXPECT_EQ(x.Parents().count("SPF"), 1u);
    // With the setting on, a file's properties offer the editor.
    ASSERT_TRUE(x.Select(Key(0x30000 + 500)));
    bool edit = false;
    OnNextDialog("frmExplorerProp", [&](QWidget *d) {
        edit = d->findChild<QPushButton *>("cmdEdit")->isVisibleTo(d);
        d->findChild<QPushButton *>("cmdOK")->click();
    });
    e.gui_ShowProperties();
    EXPECT_TRUE(edit);
    // The setting is returned as a reference shared by every explorer, so it is reset here to keep
    // it from leaking into later tests.
    frmExplorer::SystemFilesSetting() = false;
}

// Closing while the refresh reads must be refused at first. The refresh then stops after the entry
// it is reading and leaves the flash file system idle, and the window goes away later.
TEST(Explorer, CloseDuringRefreshWaitsForTheCurrentEntry)
{
    ExplorerSim x;
    frmExplorer &e = x.Open();
    QPointer<frmExplorer> window(&e);
    // The close box is pressed as the third program file appears.
    bool pressed = false, closedAtOnce = true;
    // The explorer is the connection's context, so the lambda is disconnected once the window is
    // destroyed.
    QObject::connect(x.Tree()->model(), &QAbstractItemModel::rowsInserted, &e, [&] {
        if (!pressed && x.ChildTexts("UPF").size() == 3) {
            pressed = true;
            closedAtOnce = e.close();
        }
    });
    e.gui_Refresh();
    ASSERT_TRUE(pressed);
    EXPECT_FALSE(closedAtOnce);
    EXPECT_EQ(x.ChildTexts("UPF").size(), 3u); // stopped at the next entry
    EXPECT_FALSE(x.sim.ffs.Busy());
    // The QPointer becomes null once the window has been deleted. The wait allows up to 20 seconds
    // for that.
    QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 20000);
}

// The print text is the tree as shown: the root, then the groups indented by one tab and their
// files by two, with each line ending in CRLF.
TEST(Explorer, PrintTextFollowsTheTree)
{
    ExplorerSim x;
    frmExplorer &e = x.Open();
    const std::string text = e.gui_GetPrintText();
    EXPECT_EQ(text.rfind("MV-31 Sim  [SN000001]\r\n\tUser Program Files\r\n\t\t", 0), 0u) << text;
    EXPECT_NE(text.find("\t\tUser Program 511   511\r\n"), std::string::npos);
    // Collapsing the User Program Files group, the root's first child, drops its files from the
    // text while the group line stays.
    x.Tree()->topLevelItem(0)->child(0)->setExpanded(false);
    EXPECT_EQ(e.gui_GetPrintText(), "MV-31 Sim  [SN000001]\r\n\tUser Program Files\r\n");
}

} // namespace
