// The restore and the update against the simulated instrument, read back
// through the flash client.
#include "AppVersions.h"
#include "ApfFile.h"
#include "MaintenanceSim.h"
#include "MiscStuff.h"
#include "SystemRestore.h"
#include "SystemUpdate.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>

namespace
{
// Records what a procedure shows and answers its questions from a list.
struct FakeUi : MaintenanceUi {
    // Added keeps the data of each AddRow status in arrival order, and Captions keeps each caption
    // set, so a test can check both the first and the last.
    std::vector<std::string> Added, Captions;
    std::vector<std::string> Questions;
    std::vector<bool> Answers; // taken in order; No when used up
    std::vector<int> Progress;
    // Called with each added row as it arrives, so a test can act in the middle of a run, as the
    // stop test does when the directory row appears.
    std::function<void(const std::string &)> OnRow;
    struct Box {
        BoxKind Kind;
        std::string Title, Text;
    };
    std::vector<Box> Boxes;
    void StatusUpdate(int StatusID, const std::string &StatusData) override
    {
        // Only AddRow statuses are kept, and every other status ID is dropped.
        if (StatusID == AddRow) {
            Added.push_back(StatusData);
            if (OnRow)
                OnRow(StatusData);
        }
    }
    void ShowMessage(BoxKind Kind, const std::string &Title, const std::string &Text) override
    {
        Boxes.push_back({Kind, Title, Text});
    }
    bool AskYesNo(const std::string &Title, const std::string &) override
    {
        Questions.push_back(Title);
        // The n-th question gets Answers[n-1]. Once questions outnumber answers, the &&
        // short-circuits, so the vector is never indexed past its end and the answer is No. For
        // example, Answers {true} answers Yes to the first question and No to the second.
        const bool answer = Questions.size() <= Answers.size() && Answers[Questions.size() - 1];
        return answer;
    }
    void SetProgress(int Percent) override { Progress.push_back(Percent); }
    void SetCaption(const std::string &Caption) override { Captions.push_back(Caption); }
};

// Members are built in declaration order, so sim exists before s takes its main object, flash
// client, target list and folder.
struct Session {
    MaintenanceSim sim;
    MaintenanceSession s{sim.main, sim.ffs, sim.targets, sim.Folder(), {}};
};

// Identifier -> items of every file in the flash, read through the client.
std::map<int32_t, std::vector<FlashItem>> FlashFiles(MaintenanceSim &sim)
{
    std::map<int32_t, std::vector<FlashItem>> files;
    int32_t n = 0;
    // EXPECT rather than ASSERT, because gtest's fatal assertions only work in functions returning
    // void; on failure the map simply comes back short.
    EXPECT_TRUE(sim.AttachFlash());
    EXPECT_TRUE(sim.ffs.ReadDirectory(n)) << sim.ffs.ErrorStr();
    // The loop walks a copy of the directory, so each ReadFile on the same client cannot change
    // the list being iterated.
    for (const DirEntry &e : std::vector<DirEntry>(sim.ffs.Directory())) {
        int32_t items = 0;
        // Only entries with a nonzero FileStatus are read. A file that fails to read is left out
        // of the map, so the caller sees it as missing.
        if (e.FileStatus && sim.ffs.ReadFile(e.FileID, items))
            files[e.FileID] = sim.ffs.Items();
    }
    return files;
}

std::vector<FlashItem> ApfItems(const std::string &Path)
{
    ApfFile f;
    std::string error;
    // On a read failure the expectation records the path and error, and the returned item list is
    // whatever f held.
    EXPECT_TRUE(ReadApfFile(Path, f, error)) << Path << ": " << error;
    return f.Items;
}

// Compares in order on ID, type and data only, so the same items in a different order count as
// different.
bool SameItems(const std::vector<FlashItem> &a, const std::vector<FlashItem> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].ItemID != b[i].ItemID || a[i].ItemType != b[i].ItemType || a[i].ItemData != b[i].ItemData)
            return false;
    return true;
}

// Returns the first item with that ID, or null when there is none; the pointer is valid only while
// items lives.
const FlashItem *Item(const std::vector<FlashItem> &items, int32_t id)
{
    for (const FlashItem &i : items)
        if (i.ItemID == id)
            return &i;
    return nullptr;
}

// The flash as a full restore of the MV-31(b) leaves it: the application,
// Serial's unit parameters, the system and standard programs, nothing else.
void ExpectFactoryFiles(MaintenanceSim &sim, const std::string &Serial)
{
    const auto files = FlashFiles(sim);
    const std::string system = sim.SystemFolder(), standard = sim.StandardFolder();
    // ID 0x20000 must match Serial's .apf in the system folder.
    ASSERT_TRUE(files.count(0x20000));
    EXPECT_TRUE(SameItems(files.at(0x20000), ApfItems(system + Serial + ".apf")));
    // IDs 0x30001 to 0x3000C hold programs 1 to 12. Programs 1 to 9 come from SYSnn.apf in the
    // system folder and 10 to 12 from STDnn.apf in the standard folder; for example, n=10 checks
    // ID 0x3000A against standard/STD10.apf.
    for (int n = 1; n <= 12; ++n) {
        char name[16];
        // Names such as "SYS01.apf" are 9 characters plus the terminator, well within the 16-byte
        // buffer.
        std::snprintf(name, sizeof name, n < 10 ? "SYS%02d.apf" : "STD%02d.apf", n);
        ASSERT_TRUE(files.count(0x30000 + n)) << n;
        EXPECT_TRUE(SameItems(files.at(0x30000 + n), ApfItems((n < 10 ? system : standard) + name))) << n;
    }
    // The application file at 0x10000 must name M31_CODE.x as its source, while its code equals
    // the hex data of the M31_V420.x image.
    ASSERT_TRUE(files.count(0x10000));
    ASSERT_NE(Item(files.at(0x10000), ItemIdSourceName), nullptr);
    EXPECT_EQ(Item(files.at(0x10000), ItemIdSourceName)->ItemData, "M31_CODE.x");
    ASSERT_NE(Item(files.at(0x10000), ItemIdAppCode), nullptr);
    EXPECT_EQ(Item(files.at(0x10000), ItemIdAppCode)->ItemData, TekHexData(ReadText(system + "M31_V420.x")));
    // 14 = application + unit parameters + 12 programs, so any extra file in the flash makes the
    // count differ.
    EXPECT_EQ(files.size(), 14u);
}
} // namespace

TEST(SystemRestore, FullRestoreFromAnErasedFlashBringsTheFactoryFilesBack)
{
    Session t;
    ASSERT_TRUE(t.sim.Connect());
    ASSERT_TRUE(t.sim.AttachFlash());
    ASSERT_TRUE(t.sim.ffs.NewDirectory()) << t.sim.ffs.ErrorStr(); // every file gone
    FakeUi ui;
    SystemRestore restore(t.s, &ui);
    ASSERT_EQ(restore.SerialNumbers(), (std::vector<std::string>{"SN000001", "SN000002"}));
    EXPECT_EQ(restore.Run(SystemRestore::FullRestore, true, "SN000001", 1), SystemRestore::Outcome::Done);
    // The streamed message indexes Boxes[0] only when the expectation fails, which is exactly when
    // at least one box exists.
    EXPECT_TRUE(ui.Boxes.empty()) << ui.Boxes[0].Title << ": " << ui.Boxes[0].Text;
    // The restore must leave the link connected again.
    EXPECT_TRUE(t.sim.comm.ConnectStatus());
    ASSERT_FALSE(restore.Rows().Rows().empty());
    EXPECT_EQ(restore.Rows().Rows().back(), "Done.");
    EXPECT_EQ(ui.Progress.back(), 100);

    ExpectFactoryFiles(t.sim, "SN000001");
    const std::string system = t.sim.SystemFolder();
    // The working copies lived in a temporary folder, not among the installed files.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(system + "M31_CODE.x")));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(system + "UnitParamData.apf")));
}

namespace
{
// Every file and folder under Folder but the simulator's state, with size and time.
std::string Listing(const std::string &Folder)
{
    std::string out;
    QDirIterator it(QString::fromStdString(Folder), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    QStringList rows;
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        // Every path containing "/state" is skipped, since the simulator writes its state there
        // while the test runs.
        if (!f.filePath().contains(QStringLiteral("/state")))
            rows << f.filePath() + " " + QString::number(f.size()) + " " +
                        QString::number(f.lastModified().toMSecsSinceEpoch());
    }
    // Sorting makes the comparison independent of the iterator's order.
    rows.sort();
    return rows.join('\n').toStdString();
}
} // namespace

// An installed program folder (the package's marker in it) is never written:
// the unit parameter copy and the update's work go to the user's data folder.
TEST(SystemRestore, AnInstalledProgramFolderIsLeftAsItWas)
{
    Session t;
    QTemporaryDir home;
    // Saves the environment so the struct below can put it back when the test ends, including
    // after a failed ASSERT.
    const QByteArray oldHome = qgetenv("HOME"), oldData = qgetenv("XDG_DATA_HOME"),
                     oldConfig = qgetenv("XDG_CONFIG_HOME");
    // HOME points at a temporary folder and the XDG variables are cleared, so the user's config
    // and data folders resolve under it.
    qputenv("HOME", home.path().toLocal8Bit());
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CONFIG_HOME");
    // A variable that was unset before the test is unset again by the destructor, rather than
    // being set to an empty value.
    struct Restore {
        QByteArray home, data, config;
        ~Restore()
        {
            qputenv("HOME", home);
            if (data.isNull())
                qunsetenv("XDG_DATA_HOME");
            else
                qputenv("XDG_DATA_HOME", data);
            if (config.isNull())
                qunsetenv("XDG_CONFIG_HOME");
            else
                qputenv("XDG_CONFIG_HOME", config);
        }
    } restoreEnv{oldHome, oldData, oldConfig};
    QDir().mkpath(home.filePath(".config/mvatelier"));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(t.sim.Folder() + "/MvAt.ini"),
                            home.filePath(".config/mvatelier/MvAt.ini")));
    // The empty "installed" file is the package marker that makes the program folder count as
    // installed.
    WriteText(t.sim.Folder() + "/installed", "");
    // The instrument's own unit parameters, kept by the user: the restore takes them.
    std::vector<FlashItem> params = ApfItems(t.sim.SystemFolder() + "SN000001.apf");
    // Item 21 set to 2.5 tells these parameters apart from the installed SN000001 file after the
    // restore.
    AddFlashItem(params, 21, ItemFloat, "2.5");
    const QString userSystem = home.filePath(".local/share/mvatelier/projects/standard/system/");
    QDir().mkpath(userSystem);
    std::string error;
    // Stored as SN000003 in the user's data folder, so the serial list must include that folder,
    // as the next assert checks.
    ASSERT_TRUE(WriteApfFile((userSystem + "SN000003.apf").toStdString(), ApfFile{0x20000, params}, error));
    // Snapshot taken before connecting; the test ends by requiring the same listing.
    const std::string before = Listing(t.sim.Folder());

    ASSERT_TRUE(t.sim.Connect());
    FakeUi ui;
    SystemRestore restore(t.s, &ui);
    ASSERT_EQ(restore.SerialNumbers(), (std::vector<std::string>{"SN000001", "SN000002", "SN000003"}));
    EXPECT_EQ(restore.Run(SystemRestore::FullRestore, true, "SN000003", 1), SystemRestore::Outcome::Done);
    EXPECT_TRUE(ui.Boxes.empty()) << ui.Boxes[0].Title << ": " << ui.Boxes[0].Text;
    const auto files = FlashFiles(t.sim);
    ASSERT_TRUE(files.count(0x20000));
    // Item 21 with 2.5 in flash shows that the user's copy was the one written.
    EXPECT_EQ(Item(files.at(0x20000), 21)->ItemData, "2.5");

    FakeUi updateUi;
    SystemUpdate update(t.s, &updateUi);
    ASSERT_TRUE(update.Load());
    EXPECT_EQ(update.Run(), SystemUpdate::Outcome::Done) << update.Rows().Rows().back();
    // The update's work must happen under the user's system folder, not the program folder.
    EXPECT_TRUE(QString::fromStdString(update.WorkingFolder()).startsWith(userSystem));
    EXPECT_EQ(Listing(t.sim.Folder()), before);
}

TEST(SystemRestore, SingleActionsWriteTheirFilesAndReconnect)
{
    Session t;
    ASSERT_TRUE(t.sim.Connect());
    FakeUi ui;
    SystemRestore restore(t.s, &ui);
    // the unit parameters of another serial number replace the instrument's
    EXPECT_EQ(restore.Run(SystemRestore::UpdateParameters, true, "SN000002", 1), SystemRestore::Outcome::Done);
    // With false and an empty serial, the application written is the M31_V320.x image, as checked
    // below.
    EXPECT_EQ(restore.Run(SystemRestore::UpdateApplication, false, "", 1), SystemRestore::Outcome::Done);
    EXPECT_TRUE(ui.Boxes.empty());
    const auto files = FlashFiles(t.sim);
    EXPECT_TRUE(SameItems(files.at(0x20000), ApfItems(t.sim.SystemFolder() + "SN000002.apf")));
    EXPECT_EQ(Item(files.at(0x10000), ItemIdAppCode)->ItemData,
              TekHexData(ReadText(t.sim.SystemFolder() + "M31_V320.x")));
    // The record picks up the new serial number after the reconnect.
    EXPECT_EQ(t.sim.record.SerialNumber, "SN000002");
}

TEST(SystemRestore, NoImageForTheVariantOrNoSerialFilesEndQuietly)
{
    Session t;
    // The version list is replaced by one with only a MINVER=4 entry, under which both runs with
    // false end in NoImage.
    WriteText(t.sim.SystemFolder() + "appver.dat",
              "[GENERAL]\r\nNUMDEVICES=1\r\n[DEVICE1]\r\nNAME=MV-31\r\nMINVER=4\r\nVERSION=4.2\r\nFILE=M31_V420.x\r\n");
    FakeUi ui;
    SystemRestore restore(t.s, &ui);
    EXPECT_EQ(restore.Run(SystemRestore::UpdateApplication, false, "", 1), SystemRestore::Outcome::NoImage);
    EXPECT_EQ(restore.Run(SystemRestore::FullRestore, false, "SN000001", 1), SystemRestore::Outcome::NoImage);
    // Without any version list, the run with true has no image either.
    QFile::remove(QString::fromStdString(t.sim.SystemFolder() + "appver.dat"));
    EXPECT_EQ(restore.Run(SystemRestore::UpdateApplication, true, "", 1), SystemRestore::Outcome::NoImage);
    // NoImage ends quietly: none of the three runs shows a box.
    EXPECT_TRUE(ui.Boxes.empty());
    for (const char *sn : {"SN000001.apf", "SN000002.apf"})
        QFile::remove(QString::fromStdString(t.sim.SystemFolder() + sn));
    // With no serial files left, the list holds the single placeholder entry.
    EXPECT_EQ(restore.SerialNumbers(), std::vector<std::string>{"(none avail.)"});
}

TEST(SystemUpdate, EstimateAndChoiceOfImage)
{
    // 96000 at "9600" gives 2.5 minutes. A speed of "0" still yields a finite value, 19200.5,
    // rather than failing.
    EXPECT_EQ(SystemUpdate::MinutesText(SystemUpdate::EstimateMinutes(96000, "9600")), "2.5");
    EXPECT_EQ(SystemUpdate::MinutesText(SystemUpdate::EstimateMinutes(96000, "0")), "19200.5");
    // The second name has a trailing space and must still match an MV-31; the MV-44 entry never
    // matches.
    const std::vector<AppVersionEntry> entries{{"MV-31", 3, 3.2, "a.x"}, {"MV-31 ", 4, 4.2, "b.x"}, {"MV-44", 0, 9, "c.x"}};
    AppVersionEntry choice;
    // Version 4.1 gives b.x and 3.5 gives a.x, while 2.0 gives no choice at all.
    EXPECT_TRUE(ChooseUpdateImage(entries, "MV-31 Sim [4.10]", 4.1, choice));
    EXPECT_EQ(choice.File, "b.x");
    EXPECT_TRUE(ChooseUpdateImage(entries, "MV-31 Sim [3.50]", 3.5, choice));
    EXPECT_EQ(choice.File, "a.x");
    EXPECT_FALSE(ChooseUpdateImage(entries, "MV-31 Sim [2.00]", 2.0, choice));
    EXPECT_TRUE(ChooseRestoreImage(entries, false, choice));
    EXPECT_EQ(choice.File, "a.x");
}

TEST(SystemUpdate, KeepsUserProgramsAndUnitParameters)
{
    Session t;
    ASSERT_TRUE(t.sim.Connect());
    ASSERT_TRUE(t.sim.AttachFlash());
    int32_t n = 0;
    ASSERT_TRUE(t.sim.ffs.ReadDirectory(n));
    // a user program and changed calibration factors, as the instrument's own data
    const std::string user = t.sim.Folder() + "/user.apf";
    // A program in the .apf text layout with ID 196708 (0x30064) and two items; the update must
    // carry it across.
    WriteText(user, "196708\r\n2\r\n0,-1,3,7\r\nMy test\r\n11,-1,4,6\r\nX1ZS0\r\n");
    ASSERT_TRUE(t.sim.ffs.WriteFile(user)) << t.sim.ffs.ErrorStr();
    std::vector<FlashItem> params = ApfItems(t.sim.SystemFolder() + "SN000001.apf");
    // Item 21 set to 1.2345 marks these as the instrument's own parameters, which must survive the
    // update.
    AddFlashItem(params, 21, ItemFloat, "1.2345");
    ApfFile changed{0x20000, params};
    std::string error;
    ASSERT_TRUE(WriteApfFile(t.sim.Folder() + "/params.apf", changed, error));
    ASSERT_TRUE(t.sim.ffs.WriteFile(t.sim.Folder() + "/params.apf")) << t.sim.ffs.ErrorStr();
    ASSERT_TRUE(t.sim.ffs.SaveDirectory());
    const auto before = FlashFiles(t.sim);

    FakeUi ui;
    SystemUpdate update(t.s, &ui);
    ASSERT_TRUE(update.Load());
    // Both texts are indented by two spaces.
    EXPECT_EQ(update.CurrentText(), "  MV-31 Sim [4.10]");
    EXPECT_EQ(update.UpdateToText(), "  MV-31 Sim [4.20]");
    EXPECT_EQ(update.Run(), SystemUpdate::Outcome::Done) << update.Rows().Rows().back();
    EXPECT_TRUE(ui.Boxes.empty());
    EXPECT_EQ(update.Rows().Rows().back(), "File Update Complete.");
    // A successful update removes its working folder.
    EXPECT_FALSE(QDir(QString::fromStdString(update.WorkingFolder())).exists());
    EXPECT_TRUE(t.sim.comm.ConnectStatus());
    // the restarted instrument runs the new image and says so
    EXPECT_EQ(t.sim.record.SoftwareVersion, "MV-31 System [4.20]");
    EXPECT_EQ(update.CurrentText(), "  MV-31 Sim [4.20]");
    // Once the 4.2 image runs, the image is no longer newer.
    EXPECT_FALSE(update.ImageIsNewer());

    const auto after = FlashFiles(t.sim);
    std::string ids;
    // Lists every earlier ID, tagging those gone afterwards with "(lost)", for the failure
    // messages below.
    for (const auto &[id, items] : before)
        ids += std::to_string(id) + (after.count(id) ? " " : "(lost) ");
    ASSERT_EQ(after.size(), before.size()) << ids;
    ASSERT_TRUE(after.count(0x20000) && before.count(0x20000)) << ids;
    EXPECT_TRUE(SameItems(after.at(0x20000), before.at(0x20000)));
    EXPECT_EQ(Item(after.at(0x20000), 21)->ItemData, "1.2345");
    ASSERT_TRUE(after.count(196708));
    EXPECT_TRUE(SameItems(after.at(196708), before.at(196708)));
    // Standard programs 10 to 12 must be unchanged, while the application now names the 4.2 image
    // as its source.
    for (int n = 10; n <= 12; ++n)
        EXPECT_TRUE(SameItems(after.at(0x30000 + n), before.at(0x30000 + n))) << n;
    EXPECT_EQ(Item(after.at(0x10000), ItemIdSourceName)->ItemData, "M31_V420.x");
}

TEST(SystemUpdate, StopAnsweredNoContinuesAndYesHaltsWithAnErrorFile)
{
    Session t;
    ASSERT_TRUE(t.sim.Connect());
    // Yes then No on the same connection, so the No run also shows that a halted update leaves the
    // instrument usable.
    for (bool halt : {true, false}) {
        FakeUi ui;
        SystemUpdate update(t.s, &ui);
        ASSERT_TRUE(update.Load());
        // Only one answer is given, so any second question would get No.
        ui.Answers = {halt};
        // Stop is requested when the directory row appears, so the question always comes at the
        // same point.
        ui.OnRow = [&](const std::string &row) {
            if (row == "Reading flash file directory...")
                update.Stop();
        };
        const SystemUpdate::Outcome outcome = update.Run();
        // Exactly one question is asked in each run.
        ASSERT_EQ(ui.Questions, std::vector<std::string>{"Halt Update?"});
        ASSERT_GE(ui.Captions.size(), 2u);
        // The caption first shows the pending stop and is put back by the end in both branches.
        EXPECT_EQ(ui.Captions[0], "Update System Files  [Stop Update Pending...]");
        EXPECT_EQ(ui.Captions.back(), "Update System Files");
        if (halt) {
            EXPECT_EQ(outcome, SystemUpdate::Outcome::Halted);
            EXPECT_EQ(update.Rows().Rows().back(), "File update halted by user intervention.");
            std::string rows;
            for (const std::string &r : update.Rows().Rows())
                rows += r + "\r\n";
            // Error.txt holds every row, each ending in CR LF.
            EXPECT_EQ(ReadText(update.WorkingFolder() + "Error.txt"), rows);
            EXPECT_EQ(update.Rows().Rows().size(), 3u); // halted after reading the directory
        } else {
            EXPECT_EQ(outcome, SystemUpdate::Outcome::Done);
            EXPECT_EQ(update.Rows().Rows().back(), "File Update Complete.");
        }
    }
}

TEST(SystemUpdate, MissingVersionListOrImageChangesNothing)
{
    Session t;
    ASSERT_TRUE(t.sim.Connect());
    const auto before = FlashFiles(t.sim);
    {
        // The version list is renamed aside rather than deleted, and renamed back so the second
        // block finds it.
        QFile::rename(QString::fromStdString(t.sim.SystemFolder() + "appver.dat"),
                      QString::fromStdString(t.sim.SystemFolder() + "appver.old"));
        FakeUi ui;
        SystemUpdate update(t.s, &ui);
        EXPECT_FALSE(update.Load());
        // The missing list is Load's only added row, and it leaves the target text empty.
        EXPECT_EQ(ui.Added, std::vector<std::string>{"Version information not available.  Update can not proceed."});
        EXPECT_EQ(update.UpdateToText(), "");
        QFile::rename(QString::fromStdString(t.sim.SystemFolder() + "appver.old"),
                      QString::fromStdString(t.sim.SystemFolder() + "appver.dat"));
    }
    {
        // With the 4.2 image gone, Load still succeeds but Run fails with a single box naming the
        // missing file.
        QFile::remove(QString::fromStdString(t.sim.SystemFolder() + "M31_V420.x"));
        FakeUi ui;
        SystemUpdate update(t.s, &ui);
        ASSERT_TRUE(update.Load());
        EXPECT_EQ(update.Run(), SystemUpdate::Outcome::Failed);
        ASSERT_EQ(ui.Boxes.size(), 1u);
        EXPECT_EQ(ui.Boxes[0].Title, "Error in Updating System Files");
        EXPECT_NE(ui.Boxes[0].Text.find("M31_V420.x"), std::string::npos);
        EXPECT_EQ(update.Rows().Rows().back().rfind("Error:  ", 0), 0u);
    }
    // Neither failure may change any file in the flash.
    const auto after = FlashFiles(t.sim);
    ASSERT_EQ(after.size(), before.size());
    for (const auto &[id, items] : before)
        EXPECT_TRUE(SameItems(after.at(id), items)) << id;
}

TEST(SystemUpdate, NoUnitParameterFileStopsBeforeTheFlashChanges)
{
    Session t;
    ASSERT_TRUE(t.sim.Connect());
    ASSERT_TRUE(t.sim.AttachFlash());
    int32_t n = 0;
    ASSERT_TRUE(t.sim.ffs.ReadDirectory(n));
    // Deleting 0x20000 and saving the directory leaves the flash without unit parameters.
    ASSERT_TRUE(t.sim.ffs.DeleteFile(0x20000) && t.sim.ffs.SaveDirectory()) << t.sim.ffs.ErrorStr();
    const auto before = FlashFiles(t.sim);
    FakeUi ui;
    SystemUpdate update(t.s, &ui);
    ASSERT_TRUE(update.Load());
    EXPECT_EQ(update.Run(), SystemUpdate::Outcome::Failed);
    EXPECT_EQ(update.Rows().Rows().back(), "Error:  Unable to locate Unit Parameter Data file.");
    // The failure still writes a non-empty Error.txt into the working folder.
    EXPECT_FALSE(ReadText(update.WorkingFolder() + "Error.txt").empty());
    // Every file must be unchanged, since the run stops before the flash is written.
    const auto after = FlashFiles(t.sim);
    ASSERT_EQ(after.size(), before.size());
    for (const auto &[id, items] : before) {
        ASSERT_TRUE(after.count(id)) << id;
        EXPECT_TRUE(SameItems(after.at(id), items)) << id;
    }
}

TEST(SystemRestore, AFailedFullRestoreSaysWhatToDoAndRunsAgain)
{
    Session t;
    ASSERT_TRUE(t.sim.Connect());
    const QString file = QString::fromStdString(t.sim.StandardFolder() + "STD12.apf");
    // Moving STD12.apf away makes the standard-program step fail; it is renamed back for the
    // second run.
    ASSERT_TRUE(QFile::rename(file, file + ".away"));
    FakeUi ui;
    SystemRestore restore(t.s, &ui);
    EXPECT_EQ(restore.Run(SystemRestore::FullRestore, true, "SN000001", 1), SystemRestore::Outcome::Failed);
    ASSERT_GE(ui.Boxes.size(), 2u); // the script's own message may come first
    // The failure and the advice are the last two boxes, and any earlier box is ignored.
    const auto &failure = ui.Boxes[ui.Boxes.size() - 2], &advice = ui.Boxes.back();
    EXPECT_EQ(failure.Title, "Full System Restore");
    // The failure text must start with the script's name.
    EXPECT_EQ(failure.Text.rfind("SR_WriteStandard.acx:  ", 0), 0u) << failure.Text;
    EXPECT_EQ(advice.Title, "Full System Restore");
    EXPECT_NE(advice.Text.find("Run \"Full System Restore (all files)\" again"), std::string::npos);
    EXPECT_EQ(restore.Rows().Rows().back().rfind("Error:  ", 0), 0u);

    ASSERT_TRUE(QFile::rename(file + ".away", file));
    // Clears the boxes so the second run is judged by its own.
    ui.Boxes.clear();
    EXPECT_EQ(restore.Run(SystemRestore::FullRestore, true, "SN000001", 1), SystemRestore::Outcome::Done);
    EXPECT_TRUE(ui.Boxes.empty());
    // A second full run, started from the failed state, brings every factory file back.
    ExpectFactoryFiles(t.sim, "SN000001");
}

// An earlier run's working folder may hold the only copies of the user's files:
// it is moved aside whole, and none of its programs comes back into the flash.
TEST(SystemUpdate, AnEarlierWorkingFolderIsKeptAsideAndNotWrittenBack)
{
    Session t;
    ASSERT_TRUE(t.sim.Connect());
    // TempSN000001 in the system folder is the working folder an earlier update would have left.
    const std::string earlier = t.sim.SystemFolder() + "TempSN000001/";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(earlier)));
    // Parameters with item 21 set to 7.7777, and a program with ID 196807 (0x300C7, that is
    // 0x30000 + 199).
    const std::string params = "131072\r\n1\r\n21,-1,2,7\r\n7.7777\r\n";
    const std::string program = "196807\r\n1\r\n0,-1,3,8\r\nDeleted\r\n";
    WriteText(earlier + "UPDF.apf", params);
    WriteText(earlier + "upf_199.apf", program);
    WriteText(earlier + "Error.txt", "earlier rows\r\n");

    FakeUi ui;
    SystemUpdate update(t.s, &ui);
    ASSERT_TRUE(update.Load());
    ASSERT_EQ(update.Run(), SystemUpdate::Outcome::Done) << update.Rows().Rows().back();

    // Exactly one folder must be kept, named with an 8-digit and a 6-digit date-time suffix.
    const QStringList kept =
        QDir(QString::fromStdString(t.sim.SystemFolder()))
            .entryList({QStringLiteral("TempSN000001-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(kept.size(), 1) << kept.join(' ').toStdString();
    EXPECT_TRUE(QRegularExpression("^TempSN000001-\\d{8}-\\d{6}$").match(kept[0]).hasMatch())
        << kept[0].toStdString();
    const std::string aside = t.sim.SystemFolder() + kept[0].toStdString() + "/";
    // The moved files keep their contents.
    EXPECT_EQ(ReadText(aside + "UPDF.apf"), params);
    EXPECT_EQ(ReadText(aside + "upf_199.apf"), program);
    EXPECT_EQ(ReadText(aside + "Error.txt"), "earlier rows\r\n");
    const std::vector<std::string> &rows = update.Rows().Rows();
    // One row must name the kept folder.
    EXPECT_NE(std::find(rows.begin(), rows.end(),
                        "  The files of an earlier update were kept in " + kept[0].toStdString() + "."),
              rows.end());

    const auto after = FlashFiles(t.sim);
    // Neither the earlier program nor its parameter value 7.7777 may reach the flash.
    EXPECT_EQ(after.count(0x30000 + 199), 0u);
    EXPECT_NE(Item(after.at(0x20000), 21)->ItemData, "7.7777");
}
