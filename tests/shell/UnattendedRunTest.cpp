// Unattended runs ("/END") of the whole program: the command line as the
// README writes it, boxes that must never wait, and the stored placement of the
// main window left as it was.
#include "INIdata.h"
#include "MainMod.h"
#include "ProgramFolder.h"
#include "TestApp.h"
#include "UnattendedBoxes.h"
#include "UnattendedReport.h"

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Records every box that opens: message, input and file boxes and any modal
// dialog, answered at once or not.
class BoxesShown : public QObject
{
  public:
    // Installed on the application, the filter sees the Show event of every object, dialogs
    // included.
    BoxesShown() { TestApp().installEventFilter(this); }
    ~BoxesShown() override { TestApp().removeEventFilter(this); }
    // Window titles in the order the boxes were shown.
    std::vector<std::string> Titles;

  protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Show) {
            auto *dialog = qobject_cast<QDialog *>(Watched);
            // A dialog counts if it is modal in either sense, or if it is a message, input or file
            // box even when shown without modality.
            if (dialog && (dialog->isModal() || dialog->windowModality() != Qt::NonModal ||
                           qobject_cast<QMessageBox *>(dialog) || qobject_cast<QInputDialog *>(dialog) ||
                           qobject_cast<QFileDialog *>(dialog)))
                Titles.push_back(dialog->windowTitle().toStdString());
        }
        // Returning false passes the event on, so the box still shows and the code under test runs
        // as it would without the filter.
        return false;
    }
};

// Fails on, and closes, a box still open a second after it was first seen:
// the run would have waited for a user there.
class Watchdog
{
  public:
    // Polls every 50 ms for as long as the object lives.
    Watchdog()
    {
        TestApp(); // the timer needs the application
        timer_.setInterval(50);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Check(); });
        timer_.start();
    }

  private:
    // The clock restarts whenever the active modal widget changes, and only the same widget still
    // active after more than 1000 ms counts as waiting. A box answered between two polls therefore
    // never reaches the failure.
    void Check()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal != seen_) {
            seen_ = modal;
            clock_.start();
        } else if (modal && clock_.elapsed() > 1000) {
            ADD_FAILURE() << "a box waited: " << modal->windowTitle().toStdString();
            // Clearing seen_ makes the next poll restart the clock. A QDialog is rejected so its
            // exec returns Rejected to the code waiting on it; any other widget is just closed.
            seen_ = nullptr;
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        }
    }
    QTimer timer_;
    // QPointer turns null when the widget is deleted, so a destroyed box is never compared through
    // a dangling pointer.
    QPointer<QWidget> seen_;
    QElapsedTimer clock_;
};

// Joins the titles with ", ": {"A", "B"} gives "A, B", and an empty list gives "".
std::string Joined(const std::vector<std::string> &Titles)
{
    std::string all;
    for (const std::string &t : Titles)
        all += (all.empty() ? "" : ", ") + t;
    return all;
}

// Fixture that links the built targets folder and the simulator binary into a scratch program
// folder, with a Watchdog for the whole test.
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
    }
    void TearDown() override { OverrideProgramFolder(""); }

    std::string Ini() const { return (folder + "/MvAt.ini").toStdString(); }

    // The general text goes straight after the "[GENERAL]" header, so each of its lines must end
    // in CR LF. By default port 4 names a device that has no connection.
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
    // Members are built in declaration order, so the watchdog starts after the folder is set.
    Watchdog watchdog; // a box that waits fails the test, which then goes on
};

TEST_F(UnattendedRun, TrailingEndEndsTheRunWithoutABox)
{
    WriteIni("");
    WriteFileReplacing((folder + "/script.acx").toStdString(), "DELETEFILE|12\r\n");
    BoxesShown boxes;
    testing::internal::CaptureStderr();
    // /END comes after the script here, as the README writes it, and the run still ends with exit
    // code 1.
    EXPECT_EQ(Main(TestApp(), {"/ACX", "script.acx", "/END"}), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Unable to execute Auto-Config file.  No connection established."), std::string::npos)
        << err;
    // Not even one the run's own box handler would answer at once.
    EXPECT_TRUE(boxes.Titles.empty()) << Joined(boxes.Titles);
}

TEST_F(UnattendedRun, ScriptLinesAreReportedWithTheirNumbers)
{
    // Port 4 names the simulator, with its state file in the scratch folder.
    WriteIni("", "sim:1:" + (folder + "/simstate").toStdString());
    WriteFileReplacing((folder + "/setup.acx").toStdString(),
                       "; clean up old programs\r\n\r\nDELETEFILE|12|15\r\nDELETEFILE|0\r\nDELETEFILE|13\r\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(Main(TestApp(), {"/ACX", "setup.acx", "/END"}), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string script = (folder + "/setup.acx").toStdString();
    // Skipped as before, but reported; the failure names its script and line.
    EXPECT_NE(err.find(script + ", line 1: unknown command skipped: ; clean up old programs"), std::string::npos)
        << err;
    EXPECT_EQ(err.find(", line 2"), std::string::npos) << err;
    EXPECT_NE(err.find("Auto-Config failed: " + script + ", line 4: Invalid command line."), std::string::npos)
        << err;
}

// Stored values larger than the offscreen screen must come back unchanged after the run rewrites
// the settings.
TEST_F(UnattendedRun, StoredPlacementIsKeptWithoutARealScreen)
{
    // Far larger than the offscreen platform's screen, as a big desktop's would be.
    WriteIni("Left=30000\r\nTop=1500\r\nWidth=24000\r\nHeight=15000\r\nState=2\r\n");
    // A run with only /END, and no script, exits with 0.
    EXPECT_EQ(Main(TestApp(), {"/END"}), 0);
    struct Key {
        const char *name, *value;
    } keys[] = {{"Left", "30000"}, {"Top", "1500"}, {"Width", "24000"}, {"Height", "15000"}, {"State", "2"}};
    for (const Key &k : keys)
        EXPECT_EQ(GPPS("GENERAL", k.name, "", Ini()), k.value) << k.name;
}

// While the UnattendedBoxes guard lives, each static box function returns at once and writes
// "title: text" to stderr.
TEST(UnattendedBoxesTest, EveryBoxIsAnsweredAndReported)
{
    TestApp();
    ResetUnattendedReport();
    UnattendedBoxes guard(TestApp());
    testing::internal::CaptureStderr();
    // question offers Yes and No, and No is pressed.
    EXPECT_EQ(QMessageBox::question(nullptr, "Write Program to Flash", "Overwrite?"), QMessageBox::No);
    EXPECT_EQ(QMessageBox::information(nullptr, "Open Project", "File not found"), QMessageBox::Ok);
    bool ok = true;
    // The input box is canceled, so ok is set to false.
    QInputDialog::getText(nullptr, "Run Program File", "File Number to execute:", QLineEdit::Normal, "", &ok);
    EXPECT_FALSE(ok);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Write Program to Flash: Overwrite?"), std::string::npos) << err;
    EXPECT_NE(err.find("Open Project: File not found"), std::string::npos) << err;
    EXPECT_NE(err.find("Run Program File: File Number to execute:"), std::string::npos) << err;
    // The reported flag is cleared afterwards so later tests start without it.
    EXPECT_TRUE(UnattendedReported());
    ResetUnattendedReport();
}

TEST(UnattendedBoxesTest, TheCautiousButtonIsPressed)
{
    TestApp();
    using B = QMessageBox;
    // One button set and the button expected to be pressed for it.
    struct Case {
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton pressed;
    } cases[] = {
        {B::Yes | B::No, B::No},
        {B::Yes | B::No | B::Cancel, B::No},
        {B::Ok | B::Cancel, B::Cancel},
        {B::Retry | B::Cancel, B::Cancel},
        {B::Save | B::Discard | B::Cancel, B::Cancel},
        {B::Abort | B::Retry | B::Ignore, B::Abort},
        {B::Ok, B::Ok},
    };
    UnattendedBoxes guard(TestApp());
    Watchdog watchdog;
    for (const Case &c : cases) {
        // The button flags are printed on any failure inside this case.
        SCOPED_TRACE(static_cast<int>(c.buttons));
        ResetUnattendedReport();
        QMessageBox box(QMessageBox::Question, "Write Program to Flash", "Overwrite?", c.buttons);
        testing::internal::CaptureStderr();
        EXPECT_EQ(box.exec(), c.pressed);
        const std::string err = testing::internal::GetCapturedStderr();
        // The pressed button has to be the one clicked, not just the returned code.
        EXPECT_EQ(box.clickedButton(), box.button(c.pressed));
        // Each report line ends in a newline.
        EXPECT_NE(err.find("Write Program to Flash: Overwrite?\n"), std::string::npos) << err;
        EXPECT_TRUE(UnattendedReported());
    }

    // Buttons of its own: the escape button.
    QMessageBox box(QMessageBox::Warning, "Restore", "Erase the flash?", QMessageBox::NoButton);
    // With no standard buttons, the escape button is the one pressed, whatever the roles of the
    // others.
    box.addButton("Erase", QMessageBox::DestructiveRole);
    QPushButton *keep = box.addButton("Keep", QMessageBox::ActionRole);
    box.addButton("Later", QMessageBox::ActionRole);
    box.setEscapeButton(keep);
    testing::internal::CaptureStderr();
    box.exec();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(box.clickedButton(), keep);
    ResetUnattendedReport();
}

TEST(UnattendedBoxesTest, FileBoxesAreCanceledAndReported)
{
    TestApp();
    ResetUnattendedReport();
    UnattendedBoxes guard(TestApp());
    Watchdog watchdog;
    testing::internal::CaptureStderr();
    const QString opened =
        QFileDialog::getOpenFileName(nullptr, "Open Project", QDir::tempPath(), "Projects (*.prj)", nullptr,
                                     QFileDialog::DontUseNativeDialog);
    const QString saved =
        QFileDialog::getSaveFileName(nullptr, "Save Link Trace", "linktrace.txt", "Text Files (*.txt)",
                                     nullptr, QFileDialog::DontUseNativeDialog);
    // A file dialog made and run directly with exec is canceled in the same way as the static
    // ones.
    QFileDialog dialog(nullptr, "Export CSV");
    const int result = dialog.exec();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(opened, "");
    EXPECT_EQ(saved, "");
    EXPECT_EQ(result, QDialog::Rejected);
    // A file box is reported by title, then the title again with the cancel note.
    for (const char *line : {"Open Project: Open Project  (canceled: unattended run)\n",
                             "Save Link Trace: Save Link Trace  (canceled: unattended run)\n",
                             "Export CSV: Export CSV  (canceled: unattended run)\n"})
        EXPECT_NE(err.find(line), std::string::npos) << err;
    EXPECT_TRUE(UnattendedReported());
    ResetUnattendedReport();
}

} // namespace
