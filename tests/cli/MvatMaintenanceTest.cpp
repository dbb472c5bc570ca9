// boot, restore and update from the command line on a simulated MV-31 (a sim:
// port, so the instrument can be switched off and on for the boot loader).
#include "ApfFile.h"
#include "CliTestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace cli_test;

namespace {

const QString SystemFolder = QString(MV_BIN_DIR) + "/projects/standard/system/";

class MvatMaintenance : public ::testing::Test
{
protected:
    Outcome Mvat(const QStringList &Args) const { return cli_test::Mvat(QStringList{"--port", Port()} + Args); }
    QString Port() const { return "sim:1:" + state_.path(); }
    QStringList FileIds() const
    {
        QStringList ids;
        for (const QString &line : Lines(Mvat({"flash", "ls"}).out))
            ids << line.section('\t', 0, 0);
        return ids;
    }
    QTemporaryDir state_, work_;
};

TEST_F(MvatMaintenance, BootSendsTheImageAndRunsIt)
{
    const Outcome r = Mvat({"boot", SystemFolder + "M31_V420.x"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("File Transfer:  100 %\n")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("Execute Program:  OK\n")) << r.err.toStdString();
}

TEST_F(MvatMaintenance, RestoreWritesProgramsBackAndUpdateKeepsUserData)
{
    ASSERT_EQ(Mvat({"flash", "rm", "3000A", "3000C"}).status, 0);
    ASSERT_FALSE(FileIds().contains("3000B"));
    const Outcome restore = Mvat({"restore", "--action", "4"});
    EXPECT_EQ(restore.status, 0) << restore.err.toStdString();
    EXPECT_TRUE(restore.err.contains("Done.\n"));
    const QStringList restored = FileIds();
    for (const char *id : {"3000A", "3000B", "3000C"})
        EXPECT_TRUE(restored.contains(id)) << id;

    ApfFile user{0x30000 + 100, {MakeFlashItem(0, 3, "My test"), MakeFlashItem(11, 4, "X1ZS0")}};
    std::string error;
    const QString path = work_.filePath("user.apf");
    ASSERT_TRUE(WriteApfFile(path.toStdString(), user, error)) << error;
    ASSERT_EQ(Mvat({"flash", "put", path}).status, 0);
    const Outcome update = Mvat({"update"});
    EXPECT_EQ(update.status, 0) << update.err.toStdString();
    EXPECT_TRUE(update.err.contains("File Update Complete.\n")) << update.err.toStdString();
    const QStringList after = FileIds();
    EXPECT_TRUE(after.contains("30064"));
    EXPECT_TRUE(after.contains("20000"));
}

TEST_F(MvatMaintenance, AFullRestoreNeedsToKnowTheSerialNumber)
{
    const Outcome r = Mvat({"restore"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("one of: SN000001, SN000002")) << r.err.toStdString();
    for (const QStringList &args : {QStringList{"restore", "--action", "7"}, QStringList{"restore", "--variant", "c"},
                                    QStringList{"restore", "--action", "5"}, QStringList{"update", "now"},
                                    QStringList{"boot", "/no/such/image.x"}}) {
        const Outcome bad = Mvat(args);
        EXPECT_EQ(bad.status, 2) << args.join(' ').toStdString();
        EXPECT_EQ(bad.err.count('\n'), 1) << bad.err.toStdString();
    }
}

} // namespace
