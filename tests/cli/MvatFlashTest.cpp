// mvat's flash commands and scripts, each test on a simulated MV-31 of its own.
#include "ApfFile.h"
#include "CliTestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace cli_test;

namespace {

// Fixture that gives each test a new SimInstrument and temporary folder (gtest builds a fresh
// fixture object per test), so removing or writing flash files never affects another test.
class MvatFlash : public ::testing::Test
{
protected:
    // Aborts the test body when this test's simulator did not start.
    void SetUp() override { ASSERT_TRUE(sim_.Ready()); }

    // Identifier to title of the files listed by "flash ls --json".
    QMap<QString, QString> Files() const
    {
        // Built from "flash ls --json"; EXPECT rather than ASSERT, since gtest ASSERTs need a void
        // function, so a failed listing only gives an empty map.
        QMap<QString, QString> files;
        const Outcome r = sim_.Mvat({"--json", "flash", "ls"});
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        for (const QJsonValue &f : Json(r.out).object()["files"].toArray())
            files[f.toObject()["id"].toString()] = f.toObject()["title"].toString();
        return files;
    }

    SimInstrument sim_;
    QTemporaryDir work_;
};

TEST_F(MvatFlash, ListGetRemoveAndPutBack)
{
    // Each text line is the id, a tab, a number, a tab and the title; 3000B must be there.
    const Outcome ls = sim_.Mvat({"flash", "ls"});
    ASSERT_EQ(ls.status, 0);
    EXPECT_TRUE(ls.out.contains(QRegularExpression("^3000B\t\\d+\tCount To 1000$", QRegularExpression::MultilineOption)))
        << ls.out.toStdString();
    const QMap<QString, QString> before = Files();
    EXPECT_EQ(before["20000"], "Unit Parameter Data");
    // One text line per listed file, so the line count must equal the map size.
    EXPECT_EQ(before.size(), Lines(ls.out).size());

    const QString copy = work_.filePath("count.apf");
    // The id is accepted with a 0x prefix; the file read back must carry FileID 0x3000B.
    ASSERT_EQ(sim_.Mvat({"flash", "get", "0x3000B", copy}).status, 0);
    ApfFile file;
    std::string error;
    ASSERT_TRUE(ReadApfFile(copy.toStdString(), file, error)) << error;
    EXPECT_EQ(file.FileID, 0x3000B);

    // Once removed, the id is absent from the listing.
    ASSERT_EQ(sim_.Mvat({"flash", "rm", "3000B"}).status, 0);
    EXPECT_FALSE(Files().contains("3000B"));
    // Putting the same file twice: the first write restores it, the second replaces the existing
    // copy, and the listing equals the original both times.
    for (int i = 0; i < 2; ++i) { // the second replaces it
        const Outcome put = sim_.Mvat({"flash", "put", copy});
        ASSERT_EQ(put.status, 0) << put.err.toStdString();
        EXPECT_EQ(Files(), before);
    }

    // Two ids name an inclusive range, so 30001 to 30005 also removes 30003; --system is needed
    // for these ids.
    ASSERT_EQ(sim_.Mvat({"flash", "rm", "30001", "30005", "--system"}).status, 0);
    for (const char *id : {"30001", "30003", "30005"})
        EXPECT_FALSE(Files().contains(id)) << id;
}

// System files (all but the user programs) go only with --system, as the
// environment needs "Access System Files"; without it nothing is touched.
TEST_F(MvatFlash, SystemFilesNeedTheSystemSwitch)
{
    // Snapshot compared after the refused commands to prove nothing changed.
    const QMap<QString, QString> before = Files();
    ASSERT_TRUE(before.contains("10000"));
    ASSERT_TRUE(before.contains("30002"));
    for (const QStringList &ids : {QStringList{"10000"}, QStringList{"20000"}, QStringList{"30002"},
                                   QStringList{"30001", "3000B"}}) {
        // Each case holds a system id (30001 as well as 3000B in the last), so the whole command
        // is refused with status 2 and nothing is removed.
        const Outcome r = sim_.Mvat(QStringList{"flash", "rm"} + ids);
        EXPECT_EQ(r.status, 2) << ids.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("needs --system")) << r.err.toStdString();
    }
    const QString system = work_.filePath("system.apf");
    ASSERT_EQ(sim_.Mvat({"flash", "get", "30002", system}).status, 0);
    // Putting a system file back without --system is also a usage refusal that writes nothing.
    const Outcome put = sim_.Mvat({"flash", "put", system});
    EXPECT_EQ(put.status, 2);
    EXPECT_TRUE(put.err.contains("holds system file 30002: writing it needs --system")) << put.err.toStdString();
    EXPECT_EQ(Files(), before);

    ASSERT_EQ(sim_.Mvat({"flash", "rm", "30002", "--system"}).status, 0);
    EXPECT_FALSE(Files().contains("30002"));
    // --system is accepted before the path as well.
    ASSERT_EQ(sim_.Mvat({"flash", "put", "--system", system}).status, 0);
    EXPECT_EQ(Files(), before);
}

// Titles are Latin-1 on the instrument and UTF-8 in the text output.
TEST_F(MvatFlash, TitlesPrintAsUtf8)
{
    // FileID 0x30000 + 123 is 0x3007B, listed as "3007B"; the title is stored as Latin-1 bytes.
    ApfFile file{0x30000 + 123, {MakeFlashItem(0, 3, "Z\xE4hler \xB5s")}};
    std::string error;
    const QString path = work_.filePath("latin1.apf");
    ASSERT_TRUE(WriteApfFile(path.toStdString(), file, error)) << error;
    ASSERT_EQ(sim_.Mvat({"flash", "put", path}).status, 0);
    const Outcome ls = sim_.Mvat({"flash", "ls"});
    // The same title must appear as UTF-8 both in the text listing and in the JSON titles.
    EXPECT_TRUE(ls.out.contains(QRegularExpression(QString::fromUtf8("^3007B\t\\d+\tZ\u00e4hler \u00b5s$"),
                                                   QRegularExpression::MultilineOption)))
        << ls.out.toStdString();
    EXPECT_EQ(Files()["3007B"], QString::fromUtf8("Z\u00e4hler \u00b5s"));
}

TEST_F(MvatFlash, MissingFilesAndAFullFlashFail)
{
    // A missing file is a device error with status 1 and the device's own message, not a usage
    // error.
    const Outcome get = sim_.Mvat({"flash", "get", "3FFFF", work_.filePath("x.apf")});
    EXPECT_EQ(get.status, 1);
    EXPECT_EQ(get.err, "mvat: 3FFFF: The Specified file to read is not in the directory.\n");
    const Outcome rm = sim_.Mvat({"flash", "rm", "3FFFF"});
    EXPECT_EQ(rm.status, 1);
    EXPECT_EQ(rm.err, "mvat: 3FFFF: The Specified file to read is not in the directory.\n");

    // A program file larger than the whole flash.
    ApfFile big{0x30000 + 77, {MakeFlashItem(0, 3, "Too big"), MakeFlashItem(11, 4, std::string(1500000, 'A'))}};
    std::string error;
    const QString path = work_.filePath("big.apf");
    ASSERT_TRUE(WriteApfFile(path.toStdString(), big, error)) << error;
    const QMap<QString, QString> before = Files();
    const Outcome put = sim_.Mvat({"flash", "put", path});
    EXPECT_EQ(put.status, 1);
    EXPECT_TRUE(put.err.contains("Not enough free space to save file.")) << put.err.toStdString();
    EXPECT_EQ(Files(), before);
}

TEST_F(MvatFlash, InitEmptiesTheDirectory)
{
    // After init the text listing prints nothing at all.
    ASSERT_EQ(sim_.Mvat({"flash", "init"}).status, 0);
    const Outcome ls = sim_.Mvat({"flash", "ls"});
    EXPECT_EQ(ls.status, 0);
    EXPECT_EQ(ls.out, "");
}

TEST_F(MvatFlash, ScriptRunsUntilItsFirstFailingLine)
{
    // Lines end with CRLF and fields are split by "|" with optional spaces; 196618 is 0x3000A, and
    // DELETEFILE 11 removes 3000B (0xB), which the check below confirms.
    const QString good = WriteText(work_.filePath("good.acx"), "DELETEFILE | 11\r\nREM a comment\r\n"
                                                               "READFILE | 196618 | ten.apf\r\nBOGUS|x\r\n");
    const Outcome ok = sim_.Mvat({"script", good});
    // Unknown lines are skipped, so the script still exits 0; ten.apf ends up in the script's
    // folder.
    EXPECT_EQ(ok.status, 0) << ok.err.toStdString();
    EXPECT_TRUE(QFile::exists(work_.filePath("ten.apf")));
    EXPECT_TRUE(ok.err.contains("READFILE | 196618 | ten.apf: OK")) << ok.err.toStdString();
    // Lines that are no command are reported as the environment's /ACX run does, never "OK".
    EXPECT_TRUE(ok.err.contains(good + ", line 2: unknown command skipped: REM a comment\n")) << ok.err.toStdString();
    EXPECT_TRUE(ok.err.contains(good + ", line 4: unknown command skipped: BOGUS|x\n")) << ok.err.toStdString();
    EXPECT_FALSE(ok.err.contains("BOGUS|x: OK")) << ok.err.toStdString();
    EXPECT_FALSE(Files().contains("3000B"));

    const QString bad = WriteText(work_.filePath("bad.acx"), "DELETEFILE|0\r\nDELETEFILE|10\r\n");
    const Outcome failed = sim_.Mvat({"script", bad});
    EXPECT_EQ(failed.status, 1);
    EXPECT_TRUE(failed.err.contains("Auto-Config failed: " + bad + ", line 1: Invalid command line."))
        << failed.err.toStdString();
    EXPECT_TRUE(Files().contains("3000A"));
}

// A file without a single command is no script: refused before the
// instrument is touched.
TEST_F(MvatFlash, AFileWithoutCommandsIsNoScript)
{
    // 4096 bytes that are no text commands.
    QByteArray binary;
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 37) % 256);
    const QString cases[] = {
        WriteText(work_.filePath("binary.acx"), binary),
        WriteText(work_.filePath("notes.acx"), "BOGUS|x\r\nREM nothing to do\r\n"),
        WriteText(work_.filePath("empty.acx"), ""),
    };
    // Binary data, only unknown lines, or an empty file: each exits 1, reports no ": OK", and the
    // trace shows no frame sent.
    for (const QString &path : cases) {
        const Outcome r = sim_.Mvat({"--trace", "script", path});
        EXPECT_EQ(r.status, 1) << path.toStdString();
        EXPECT_FALSE(r.err.contains(": OK")) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(" TX ")) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("is no auto-config script")) << r.err.toStdString();
    }
}

} // namespace
