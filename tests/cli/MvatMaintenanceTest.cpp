// boot, restore and update from the command line on a simulated instrument (a
// sim: port, so the instrument can be switched off and on for the boot loader).
#include "ApfFile.h"
#include "CliTestSupport.h"

#include <QDir>
#include <QMap>

#include <gtest/gtest.h>

using namespace cli_test;

namespace {

// Folder of installed system files, next to the built binaries, holding the image and the
// parameter files used below.
const QString SystemFolder = QString(MV_BIN_DIR) + "/projects/standard/system/";

// Fixture whose mvat calls all go through a "sim:" port on its own temporary state folder; Port is
// virtual so a subclass can choose another simulated model.
class MvatMaintenance : public ::testing::Test
{
protected:
    // Hides cli_test::Mvat and prepends --port; the qualified call is needed, or this would call
    // itself.
    Outcome Mvat(const QStringList &Args) const { return cli_test::Mvat(QStringList{"--port", Port()} + Args); }
    virtual QString Port() const { return "sim:1:" + state_.path(); }
    // First tab-separated field of each "flash ls" line, i.e. the file ids.
    QStringList FileIds() const
    {
        QStringList ids;
        for (const QString &line : Lines(Mvat({"flash", "ls"}).out))
            ids << line.section('\t', 0, 0);
        return ids;
    }
    // The items of flash file Id, read to disk; empty when it cannot be read.
    std::vector<FlashItem> Items(const QString &Id) const
    {
        // Copies the file into the work folder and parses it; a file with no items also comes back
        // empty, so callers treat empty as unreadable.
        const QString path = work_.filePath(Id + ".apf");
        ApfFile file;
        std::string error;
        if (Mvat({"flash", "get", Id, path}).status != 0 || !ReadApfFile(path.toStdString(), file, error))
            return {};
        return file.Items;
    }
    // Declared before stopper_, so its path exists when stopper_ is built, and it is destroyed
    // after stopper_ has run.
    QTemporaryDir state_, work_;
    SimStopper stopper_{state_.path()}; // flash ls and get leave their simulator on
};

// Equal only when both lists have the same length and each position has the same id, type and
// data; order matters.
bool SameItems(const std::vector<FlashItem> &A, const std::vector<FlashItem> &B)
{
    if (A.size() != B.size())
        return false;
    for (size_t i = 0; i < A.size(); ++i)
        if (A[i].ItemID != B[i].ItemID || A[i].ItemType != B[i].ItemType || A[i].ItemData != B[i].ItemData)
            return false;
    return true;
}

TEST_F(MvatMaintenance, BootSendsTheImageAndRunsIt)
{
    // Progress lines on stderr show the transfer reaching 100 % and the program being started.
    const Outcome r = Mvat({"boot", SystemFolder + "M31_V420.x"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("File Transfer:  100 %\n")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("Execute Program:  OK\n")) << r.err.toStdString();
}

// A file that is no image is refused before the unit is switched off and on.
TEST_F(MvatMaintenance, BootChecksTheImageFirst)
{
    // A plain text file with an image's extension is refused with status 2 before any power cycle.
    const QString notImage = WriteText(work_.filePath("notes.x"), "these are notes\n");
    const Outcome r = Mvat({"boot", notImage});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "mvat: \"" + notImage + "\" is no application image (Extended Tektronix hex records)\n");
}

TEST_F(MvatMaintenance, RestoreWritesProgramsBackAndUpdateKeepsUserData)
{
    // Saves the items of three programs; the ASSERT makes sure each could be read.
    std::map<QString, std::vector<FlashItem>> programs;
    for (const char *id : {"3000A", "3000B", "3000C"})
        ASSERT_FALSE((programs[id] = Items(id)).empty()) << id;
    // 3000A to 3000C is an inclusive range, so 3000B is removed as well.
    ASSERT_EQ(Mvat({"flash", "rm", "3000A", "3000C"}).status, 0);
    ASSERT_FALSE(FileIds().contains("3000B"));
    // --action 4 writes the programs back; each must match the saved items exactly.
    const Outcome restore = Mvat({"restore", "--action", "4"});
    EXPECT_EQ(restore.status, 0) << restore.err.toStdString();
    EXPECT_TRUE(restore.err.contains("Done.\n"));
    for (const auto &[id, items] : programs)
        EXPECT_TRUE(SameItems(Items(id), items)) << id.toStdString();

    // FileID 0x30000 + 100 is 0x30064, read back below as "30064".
    ApfFile user{0x30000 + 100, {MakeFlashItem(0, 3, "My test"), MakeFlashItem(11, 4, "X1ZS0")}};
    std::string error;
    const QString path = work_.filePath("user.apf");
    ASSERT_TRUE(WriteApfFile(path.toStdString(), user, error)) << error;
    ASSERT_EQ(Mvat({"flash", "put", path}).status, 0);
    const std::vector<FlashItem> parameters = Items("20000");
    ASSERT_FALSE(parameters.empty());
    // update must leave both the user program and parameter file 20000 as they were.
    const Outcome update = Mvat({"update"});
    EXPECT_EQ(update.status, 0) << update.err.toStdString();
    EXPECT_TRUE(update.err.contains("File Update Complete.\n")) << update.err.toStdString();
    EXPECT_TRUE(SameItems(Items("30064"), user.Items));
    EXPECT_TRUE(SameItems(Items("20000"), parameters));
}

// Without --serial the connected unit's own parameter file is written.
TEST_F(MvatMaintenance, RestoreTakesTheConnectedUnitsSerialNumber)
{
    // Without --serial the parameter file written to 20000 must equal SN000001.apf, the connected
    // unit's serial number.
    const Outcome r = Mvat({"restore", "--action", "2"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("Done.\n")) << r.err.toStdString();
    ApfFile installed;
    std::string error;
    ASSERT_TRUE(ReadApfFile((SystemFolder + "SN000001.apf").toStdString(), installed, error)) << error;
    EXPECT_TRUE(SameItems(Items("20000"), installed.Items));

    // Each bad combination exits 2 with a single stderr line, including a serial with no parameter
    // file.
    for (const QStringList &args : {QStringList{"restore", "--action", "7"}, QStringList{"restore", "--variant", "c"},
                                    QStringList{"restore", "--action", "5"}, QStringList{"update", "now"},
                                    QStringList{"boot", "/no/such/image.x"},
                                    QStringList{"restore", "--action", "2", "--serial", "SN999999"}}) {
        const Outcome bad = Mvat(args);
        EXPECT_EQ(bad.status, 2) << args.join(' ').toStdString();
        EXPECT_EQ(bad.err.count('\n'), 1) << bad.err.toStdString();
    }
    // The refusal lists the serial numbers that have a parameter file.
    const Outcome other = Mvat({"restore", "--action", "2", "--serial", "SN999999"});
    EXPECT_TRUE(other.err.contains("one of: SN000001, SN000002")) << other.err.toStdString();
}

// The installed system files are an MV-31's: every action refuses another
// model before writing anything.
class MvatRestoreOtherModel : public MvatMaintenance
{
protected:
    // Model 2 of the simulator; since Mvat calls Port(), every call in this fixture goes to that
    // instrument.
    QString Port() const override { return "sim:2:" + state_.path(); }
};

TEST_F(MvatRestoreOtherModel, EveryActionRefusesAndWritesNothing)
{
    // JSON listing compared byte for byte after each refused action.
    const Outcome before = Mvat({"--json", "flash", "ls"});
    ASSERT_EQ(before.status, 0) << before.err.toStdString();
    // Actions 0 to 4 each exit 1, name the model mismatch, never reach the "Turn on the unit"
    // prompt and leave the listing unchanged.
    for (const char *action : {"0", "1", "2", "3", "4"}) {
        const Outcome r = Mvat({"restore", "--action", action, "--serial", "SN000001"});
        EXPECT_EQ(r.status, 1) << action << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("The installed system files are the MV-31's; the instrument is an MV-4410.  "
                                   "Nothing was written.\n"))
            << action << ": " << r.err.toStdString();
        EXPECT_FALSE(r.err.contains("Turn on the unit")) << r.err.toStdString();
        EXPECT_EQ(Mvat({"--json", "flash", "ls"}).out, before.out) << action;
    }
    const Outcome info = Mvat({"info"});
    EXPECT_TRUE(info.out.contains("Target: MV-4410 ")) << info.out.toStdString();
    // Naming --model MV-31 explicitly is refused the same way, with status 1.
    const Outcome named = Mvat({"restore", "--model", "MV-31"});
    EXPECT_EQ(named.status, 1);
    EXPECT_TRUE(named.err.contains("--model MV-31 but the instrument is an MV-4410")) << named.err.toStdString();
}

// On a pseudo-terminal nobody switches the unit: the boot says what to do and
// gives up after --power-timeout, leaving the flash as it was.
TEST(MvatPowerOn, BootAndRestoreGiveUpAfterThePowerTimeout)
{
    // A plain simulator, not a "sim:" port, so no power cycle can happen here.
    SimInstrument sim;
    ASSERT_TRUE(sim.Ready());
    const Outcome before = sim.Mvat({"--json", "flash", "ls"});
    ASSERT_EQ(before.status, 0);
    // --power-timeout 1 gives the unit one second to report its boot loader.
    const QStringList cases[] = {
        {"boot", SystemFolder + "M31_V420.x", "--power-timeout", "1"},
        {"restore", "--power-timeout", "1"},
    };
    // Each case prints the prompt and the hint, gives up with status 1 and never reaches
    // "Establish Communications".
    for (const QStringList &args : cases) {
        const Outcome r = sim.Mvat(args);
        EXPECT_EQ(r.status, 1) << args.join(' ').toStdString() << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("Turn on the unit:  \nmvat: switch the instrument off and on within 1 s; for mvsim "
                                   "on a pseudo-terminal write \"restart\" to its standard input\n"))
            << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("The unit did not report its boot loader within 1 s of \"Turn on the unit\"."))
            << r.err.toStdString();
        EXPECT_FALSE(r.err.contains("Establish Communications")) << r.err.toStdString();
    }
    // The flash listing must be identical to the one taken before either attempt.
    const Outcome after = sim.Mvat({"--json", "flash", "ls"});
    EXPECT_EQ(after.status, 0) << after.err.toStdString();
    EXPECT_EQ(after.out, before.out);
}

} // namespace
