// Start-up and exit of the whole program in a scratch program folder: the
// single running copy, "/END" writing the settings file and "/ACX" scripts
// run unattended against the simulated instrument.
#include "INIdata.h"
#include "MainMod.h"
#include "ProgramFolder.h"
#include "TestApp.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class Startup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestApp();
        ASSERT_TRUE(dir.isValid());
        folder = dir.path();
        const QString bin = MV_BIN_DIR;
        ASSERT_TRUE(QFile::link(bin + "/targets", folder + "/targets"));
        ASSERT_TRUE(QFile::link(bin + "/mvsim", folder + "/mvsim"));
        OverrideProgramFolder(folder.toStdString());
    }
    void TearDown() override { OverrideProgramFolder(""); }

    std::string Ini() const { return (folder + "/MvAt.ini").toStdString(); }

    // The file as another editor might leave it: LF line ends, no "TargetID" and a stray
    // line, so a rewrite by the program is told apart from the file as written here.
    void WriteIni(const std::string &port4)
    {
        const std::string text = "[GENERAL]\nLeft=600\nTop=450\nWidth=9000\nHeight=6000\nState=0\n"
                                 "InHelp=0\nStray=1\n\n[DEVICE]\nPort=4\nNomSpeed=3\n\n"
                                 "[RECENT]\nProject1=/nowhere/a.prj\nProject2=-\nProject3=-\n"
                                 "Project4=-\n\n[WATCH]\nWinPos= 100 | 200 | 5000 | 3000\n"
                                 "NumWatch=1\nWatch1= -1 | V2:7 | Counter\n\n[PORTS]\n"
                                 "Port1=/dev/mvat-none1\nPort2=/dev/mvat-none2\nPort3=/dev/mvat-none3\n"
                                 "Port4=" + port4 + "\nTraceFrames=0\n";
        ASSERT_TRUE(WriteFileReplacing(Ini(), text));
    }

    // The program wrote the file again: CR LF line ends, the missing key, no stray line.
    void ExpectRewritten() const
    {
        std::string text;
        ASSERT_TRUE(ReadWholeFile(Ini(), text));
        EXPECT_EQ(text.find("Stray"), std::string::npos);
        EXPECT_NE(text.find("\r\nTargetID="), std::string::npos);
        for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
            ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << "line end without CR at " << at;
    }

    std::string Sim() const { return "sim:1:" + (folder + "/simstate").toStdString(); }

    std::string WriteScript(const char *name, const std::string &text)
    {
        const std::string path = (folder + "/" + name).toStdString();
        WriteFileReplacing(path, text);
        return path;
    }

    int Run(const QStringList &args) { return Main(TestApp(), args); }

    QTemporaryDir dir;
    QString folder;
};

TEST_F(Startup, EndWithoutConnectionWritesTheSettingsBackWhole)
{
    WriteIni("/dev/mvat-none4");
    EXPECT_EQ(Run({"/END"}), 0);
    const std::string ini = Ini();
    EXPECT_EQ(GPPS("GENERAL", "InHelp", "", ini), "0");
    EXPECT_EQ(GPPS("DEVICE", "Port", "", ini), "4");
    EXPECT_EQ(GPPS("DEVICE", "NomSpeed", "", ini), "3"); // kept without a connection
    EXPECT_EQ(GPPS("DEVICE", "TargetID", "", ini), "0");
    EXPECT_EQ(GPPS("RECENT", "Project1", "", ini), "/nowhere/a.prj");
    EXPECT_EQ(GPPS("WATCH", "WinPos", "", ini), " 100 | 200 | 5000 | 3000");
    EXPECT_EQ(GPPS("WATCH", "Watch1", "", ini), " -1 | V2:7 | Counter");
    EXPECT_EQ(GPPS("PORTS", "Port4", "", ini), "/dev/mvat-none4");
    EXPECT_EQ(GPPS("GENERAL", "Left", "", ini), "600");
    EXPECT_EQ(GPPS("GENERAL", "Width", "", ini), "9000");
    std::string text;
    ASSERT_TRUE(ReadWholeFile(ini, text));
    EXPECT_EQ(text.rfind("[GENERAL]\r\nLeft=", 0), 0u);
    ExpectRewritten();
}

TEST_F(Startup, SecondCopyEndsWithoutTouchingTheSettings)
{
    WriteIni("/dev/mvat-none4");
    std::string before;
    ASSERT_TRUE(ReadWholeFile(Ini(), before));
    QLockFile running(folder + "/MvAt.lock");
    ASSERT_TRUE(running.tryLock(0));
    testing::internal::CaptureStderr();
    EXPECT_NE(Run({"/END"}), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Only a single instance"), std::string::npos);
    std::string after;
    ASSERT_TRUE(ReadWholeFile(Ini(), after));
    EXPECT_EQ(after, before);
}

TEST_F(Startup, ProgramFolderThatTakesNoFilesStillStarts)
{
    // The lock cannot be made in the program folder: that is no running copy.
    OverrideProgramFolder((folder + "/missing").toStdString());
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run({"/END"}), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("Only a single instance"), std::string::npos);
}

TEST_F(Startup, ScriptWithoutConnectionFails)
{
    WriteIni("/dev/mvat-none4");
    WriteScript("demo.acx", "DELETEFILE|12\r\n");
    testing::internal::CaptureStderr();
    EXPECT_NE(Run({"/END", "/ACX", "demo.acx"}), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "Unable to execute Auto-Config file.  No connection established."),
              std::string::npos);
}

TEST_F(Startup, PanelSwitchOpensTheTypeOnePanelWhateverTheDevice)
{
    // Not connected, so the device name tells no model: the switch must not ask for one.
    WriteIni("/dev/mvat-none4");
    QString opened;
    AnswerNextModal([&](QWidget *w) {
        opened = w->objectName() + " / " + w->windowTitle();
        w->close();
    });
    EXPECT_EQ(Run({"/hop", "/END"}), 0);
    EXPECT_EQ(opened, "frmControl / MV-31 Control Panel");
}

TEST_F(Startup, ScriptsRunUnattendedAgainstTheSimulatedInstrument)
{
    WriteIni(Sim());
    WriteScript("good.acx", "; a comment line is skipped\r\ndeletefile | 12 | 15\r\n");
    EXPECT_EQ(Run({"/END", "/ACX", "good.acx"}), 0);
    EXPECT_EQ(GPPS("DEVICE", "Port", "", Ini()), "4");
    EXPECT_EQ(GPPS("PORTS", "Port4", "", Ini()), Sim());
    EXPECT_EQ(GPPS("DEVICE", "TargetID", "", Ini()), "1"); // the target that matched: MV-31 4.00
    ExpectRewritten();

    const std::string bad = WriteScript("bad.acx", "DELETEFILE|12\r\nDELETEFILE|0\r\nDELETEFILE|13\r\n");
    testing::internal::CaptureStderr();
    EXPECT_NE(Run({"/END", "/ACX", QString::fromStdString(bad)}), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Invalid command line."), std::string::npos);
}

} // namespace
