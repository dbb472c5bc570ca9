// Unattended runs ("/END") of the whole program: the command line as the
// README writes it, boxes that must never wait, and the stored placement of the
// main window left as it was.
#include "INIdata.h"
#include "MainMod.h"
#include "ProgramFolder.h"
#include "TestApp.h"
#include "UnattendedBoxes.h"
#include "UnattendedReport.h"

#include <QFile>
#include <QInputDialog>
#include <QMessageBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class UnattendedRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestApp();
        ASSERT_TRUE(dir.isValid());
        folder = dir.path();
        ASSERT_TRUE(QFile::link(QString(MV_BIN_DIR) + "/targets", folder + "/targets"));
        ASSERT_TRUE(QFile::link(QString(MV_BIN_DIR) + "/mvsim", folder + "/mvsim"));
        OverrideProgramFolder(folder.toStdString());
        // A box that waits is a failure: answer it so the test ends.
        watchdog = AnswerNextModal([](QWidget *box) {
            ADD_FAILURE() << "a box waited: " << box->windowTitle().toStdString();
            box->close();
        });
    }
    void TearDown() override
    {
        delete watchdog;
        OverrideProgramFolder("");
    }

    std::string Ini() const { return (folder + "/MvAt.ini").toStdString(); }

    void WriteIni(const std::string &general, const std::string &port4 = "/dev/mvat-none4")
    {
        ASSERT_TRUE(WriteFileReplacing(Ini(), "[GENERAL]\r\n" + general +
                                                  "InHelp=0\r\n\r\n[DEVICE]\r\nPort=4\r\n\r\n[PORTS]\r\n"
                                                  "Port1=/dev/mvat-none1\r\nPort2=/dev/mvat-none2\r\n"
                                                  "Port3=/dev/mvat-none3\r\nPort4=" +
                                                  port4 + "\r\n"));
    }

    QTemporaryDir dir;
    QString folder;
    QTimer *watchdog = nullptr;
};

TEST_F(UnattendedRun, TrailingEndEndsTheRunWithoutABox)
{
    WriteIni("");
    WriteFileReplacing((folder + "/script.acx").toStdString(), "DELETEFILE|12\r\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(Main(TestApp(), {"/ACX", "script.acx", "/END"}), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Unable to execute Auto-Config file.  No connection established."), std::string::npos)
        << err;
}

TEST_F(UnattendedRun, ScriptLinesAreReportedWithTheirNumbers)
{
    WriteIni("", "sim:1:" + (folder + "/simstate").toStdString());
    WriteFileReplacing((folder + "/setup.acx").toStdString(),
                       "; clean up old programs\r\n\r\nDELETEFILE|12|15\r\nDELETEFILE|0\r\nDELETEFILE|13\r\n");
    // A link that times out on a heavily loaded machine says nothing about the
    // script's report: run again then.
    std::string err;
    for (int attempt = 0; attempt < 3; ++attempt) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(Main(TestApp(), {"/ACX", "setup.acx", "/END"}), 1);
        err = testing::internal::GetCapturedStderr();
        if (err.find("No connection established") == std::string::npos &&
            err.find("Unable to communicate with device") == std::string::npos)
            break;
    }
    const std::string script = (folder + "/setup.acx").toStdString();
    // Skipped as before, but reported; the failure names its script and line.
    EXPECT_NE(err.find(script + ", line 1: unknown command skipped: ; clean up old programs"), std::string::npos)
        << err;
    EXPECT_EQ(err.find(", line 2"), std::string::npos) << err;
    EXPECT_NE(err.find("Auto-Config failed: " + script + ", line 4: Invalid command line."), std::string::npos)
        << err;
}

TEST_F(UnattendedRun, StoredPlacementIsKeptWithoutARealScreen)
{
    // Far larger than the offscreen platform's screen, as a big desktop's would be.
    WriteIni("Left=30000\r\nTop=1500\r\nWidth=24000\r\nHeight=15000\r\nState=2\r\n");
    EXPECT_EQ(Main(TestApp(), {"/END"}), 0);
    struct Key {
        const char *name, *value;
    } keys[] = {{"Left", "30000"}, {"Top", "1500"}, {"Width", "24000"}, {"Height", "15000"}, {"State", "2"}};
    for (const Key &k : keys)
        EXPECT_EQ(GPPS("GENERAL", k.name, "", Ini()), k.value) << k.name;
}

TEST(UnattendedBoxesTest, EveryBoxIsAnsweredAndReported)
{
    TestApp();
    ResetUnattendedReport();
    UnattendedBoxes guard(TestApp());
    testing::internal::CaptureStderr();
    EXPECT_EQ(QMessageBox::question(nullptr, "Write Program to Flash", "Overwrite?"), QMessageBox::No);
    EXPECT_EQ(QMessageBox::information(nullptr, "Open Project", "File not found"), QMessageBox::Ok);
    bool ok = true;
    QInputDialog::getText(nullptr, "Run Program File", "File Number to execute:", QLineEdit::Normal, "", &ok);
    EXPECT_FALSE(ok);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Write Program to Flash: Overwrite?"), std::string::npos) << err;
    EXPECT_NE(err.find("Open Project: File not found"), std::string::npos) << err;
    EXPECT_NE(err.find("Run Program File: File Number to execute:"), std::string::npos) << err;
    EXPECT_TRUE(UnattendedReported());
    ResetUnattendedReport();
}

} // namespace
