// The Ports dialog of the link window: the chosen device goes into [PORTS] and the link uses it.
#include "DeviceConnection.h"
#include "SimSession.h"
#include "frmComm.h"
#include "frmCommControl.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{

// The INI each test starts from: Port1 names a path that does not exist and Port3 a serial device,
// and the [GENERAL] and [RECENT] sections and the TraceFrames key sit around the port lines. This
// lets the OK test check that only the Port3 line changes and the Cancel test that the file stays
// the same byte for byte.
const QByteArray Ini =
    "[GENERAL]\r\nLeft=5\r\n\r\n[PORTS]\r\nPort1=/no/such/tty1\r\nPort2=sim:1\r\nPort3=/dev/ttyS0\r\n"
    "Port4=sim:1\r\nTraceFrames=0\r\n\r\n[RECENT]\r\nProject1=-\r\n";

// Gives an empty array when the file cannot be opened, so a missing file makes the comparison fail
// instead of throwing.
QByteArray ReadAll(const QString &Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Presses "Ports..." and lets Act work on the dialog while it is shown.
void WithPortsDialog(frmCommControl &Window, const std::function<void(QDialog &)> &Act)
{
    bool seen = false;
    // The zero-delay single shot runs only once the click below has started the dialog and events
    // are processed again. It acts on the visible top-level dialog named "frmPorts" and sets seen,
    // so a dialog that never shows fails the test.
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->objectName() == "frmPorts" && d->isVisible()) {
                seen = true;
                Act(*d);
            }
    });
    Window.findChild<QPushButton *>("cmdPorts")->click();
    EXPECT_TRUE(seen);
}

class PortsDialog : public ::testing::Test
{
  protected:
    // The INI must exist before SetProgramFolder points the link at the folder, and the link is
    // handed to the window only after that.
    void SetUp() override
    {
        QFile f(IniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Ini);
        f.close();
        comm.SetProgramFolder(folder.path());
        window.SetCommDevice(&comm);
    }
    QString IniPath() const { return folder.filePath("MvAt.ini"); }

    // Members are built in declaration order, so this first member creates the QApplication before
    // the widgets below need it.
    struct AppFirst {
        AppFirst() { TestApp(); }
    } app;
    QTemporaryDir folder;
    frmComm comm;
    DeviceConnection record;
    frmCommControl window{record, nullptr, {}};
};

TEST_F(PortsDialog, OkWritesTheChosenDeviceAndTheLinkUsesItAtOnce)
{
    WithPortsDialog(window, [](QDialog &d) {
        auto *combo = d.findChild<QComboBox *>("cmbDevice3");
        ASSERT_TRUE(combo);
        // Each combo starts at its own [PORTS] value; a path that cannot be found is marked "(not
        // found)" in its details label.
        EXPECT_EQ(combo->currentText(), "/dev/ttyS0");
        EXPECT_EQ(d.findChild<QComboBox *>("cmbDevice1")->currentText(), "/no/such/tty1");
        EXPECT_EQ(d.findChild<QLabel *>("lblDetails1")->text(), "(not found)");
        const int sim2 = combo->findText("sim:2");
        ASSERT_GE(sim2, 0);
        combo->setCurrentIndex(sim2);
        EXPECT_EQ(d.findChild<QLabel *>("lblDetails3")->text(), "simulated instrument, type 2");
        d.findChild<QPushButton *>("cmdOK")->click();
    });
    // Only Port3 changed; the order of keys, the other sections and the CRLF line ends are kept.
    EXPECT_EQ(ReadAll(IniPath()),
              "[GENERAL]\r\nLeft=5\r\n\r\n[PORTS]\r\nPort1=/no/such/tty1\r\nPort2=sim:1\r\n"
              "Port3=sim:2\r\nPort4=sim:1\r\nTraceFrames=0\r\n\r\n[RECENT]\r\nProject1=-\r\n");
    // OK sets the link's port map at once, with the four devices in port order.
    ASSERT_TRUE(comm.PortMapSet().has_value());
    const std::array<std::string, 4> expected = {"/no/such/tty1", "sim:1", "sim:2", "sim:1"};
    EXPECT_EQ(comm.PortMapSet()->Devices, expected);
}

TEST_F(PortsDialog, CancelAndAnEmptyDeviceChangeNothing)
{
    WithPortsDialog(window, [](QDialog &d) {
        // An edit followed by Cancel must leave both the file and the port map untouched.
        d.findChild<QComboBox *>("cmbDevice2")->setEditText("sim:3");
        d.findChild<QPushButton *>("cmdCancel")->click();
    });
    WithPortsDialog(window, [](QDialog &d) {
        // A device of blanks only is refused: OK shows a modal warning, which this nested single
        // shot closes, and the dialog stays open until reject().
        d.findChild<QComboBox *>("cmbDevice2")->setEditText("  ");
        QTimer::singleShot(0, [] { // the warning box
            if (QWidget *box = QApplication::activeModalWidget())
                box->close();
        });
        d.findChild<QPushButton *>("cmdOK")->click();
        EXPECT_TRUE(d.isVisible()); // stays open
        d.reject();
    });
    EXPECT_EQ(ReadAll(IniPath()), Ini);
    EXPECT_FALSE(comm.PortMapSet().has_value());
}

} // namespace
