/*
 * Dialog that boots the instrument from a chosen application file on a chosen port, then
 * reconnects. Go passes the file and port to the session's BootFromFile with the dialog as the
 * status receiver, so StatusUpdate fills the progress list while the boot runs, and Cancel
 * forwards to BootFromFileCancel meanwhile. busy_ and EnableIdle keep Close, Go, the port and the
 * file button disabled, and Escape ignored, until Go returns.
 */
#include "frmMemBoot.h"

#include "StatusListView.h"
#include "WaitMsEvents.h"
#include "clsMain.h"
#include "frmComm.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// Pause given to the reconnection after a successful boot, in milliseconds.
constexpr uint32_t ReconnectPauseMs = 1000;
}

frmMemBoot::frmMemBoot(MaintenanceSession &Session, QWidget *parent) : QDialog(parent), s_(Session)
{
    setObjectName("frmMemBoot");
    setWindowTitle("Boot System From File");
    auto *progress = new QGroupBox("Progress", this);
    lstProgress_ = new QListWidget(progress);
    lstProgress_->setObjectName("lstProgress");
    // Rows with a tab draw in two columns.
    UseStatusColumns(lstProgress_);
    lstProgress_->setMinimumSize(360, 170);
    (new QVBoxLayout(progress))->addWidget(lstProgress_);

    auto *settings = new QGroupBox("Settings", this);
    cmbPort_ = new QComboBox(settings);
    cmbPort_->setObjectName("cmbPort");
    cmbPort_->addItems({"1", "2", "3", "4"});
    cmbSpeed_ = new QComboBox(settings);
    cmbSpeed_->setObjectName("cmbSpeed");
    cmbSpeed_->addItems({"9600", "19200", "38400", "57600", "115200"});
    labFile_ = new QLabel("(none selected)", settings);
    labFile_->setObjectName("labFile");
    labFile_->setFrameShape(QFrame::Panel);
    labFile_->setFrameShadow(QFrame::Sunken);
    cmdFile_ = new QPushButton("Select...", settings);
    cmdFile_->setObjectName("cmdFile");
    auto *grid = new QGridLayout(settings);
    grid->addWidget(new QLabel("Comm Port", settings), 0, 0);
    grid->addWidget(cmbPort_, 0, 1);
    grid->addWidget(new QLabel("Comm Speed", settings), 1, 0);
    grid->addWidget(cmbSpeed_, 1, 1);
    grid->addWidget(new QLabel("File Name", settings), 2, 0);
    grid->addWidget(labFile_, 2, 1);
    grid->addWidget(cmdFile_, 2, 2);
    grid->setColumnStretch(1, 1);

    cmdGo_ = new QPushButton("Go", this);
    cmdGo_->setObjectName("cmdGo");
    cmdCancel_ = new QPushButton("Cancel", this);
    cmdCancel_->setObjectName("cmdCancel");
    cmdClose_ = new QPushButton("Close", this);
    cmdClose_->setObjectName("cmdClose");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {cmdGo_, cmdCancel_, cmdClose_})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(progress);
    layout->addWidget(settings);
    layout->addLayout(buttons);

    // The session's current port is preselected when it is 1 to 4; otherwise "1" stays selected.
    const int port = s_.Main.Comm().CommPort();
    if (port >= 1 && port <= 4)
        cmbPort_->setCurrentIndex(port - 1);
    cmbSpeed_->setCurrentIndex(0);
    // The speed box stays at its first entry and disabled; Go does not read it.
    cmbSpeed_->setEnabled(false);
    cmdCancel_->setEnabled(false);
    connect(cmdFile_, &QPushButton::clicked, this, &frmMemBoot::SelectFile);
    connect(cmdGo_, &QPushButton::clicked, this, &frmMemBoot::Go);
    // Cancel is the only button enabled while a boot runs.
    connect(cmdCancel_, &QPushButton::clicked, this, [this] { s_.Main.BootFromFileCancel(); });
    connect(cmdClose_, &QPushButton::clicked, this, &QDialog::accept);
}

void frmMemBoot::SetFile(const QString &Path)
{
    file_ = Path;
    // The full path is kept for Go; only the file name is shown.
    labFile_->setText(Path.isEmpty() ? QStringLiteral("(none selected)") : QFileInfo(Path).fileName());
}

void frmMemBoot::SelectFile()
{
    const QString path = QFileDialog::getOpenFileName(
        this, "Select Application Program to Load", QString::fromStdString(s_.SystemFolder()),
        "MV-31 Application Program Files (*.x);;All Files (*)");
    // A cancelled file dialog gives an empty path, which clears the choice.
    SetFile(path);
}

void frmMemBoot::EnableIdle(bool Idle)
{
    for (QWidget *w : {static_cast<QWidget *>(cmdClose_), static_cast<QWidget *>(cmdGo_),
                       static_cast<QWidget *>(cmbPort_), static_cast<QWidget *>(cmdFile_)})
        w->setEnabled(Idle);
    cmdCancel_->setEnabled(!Idle);
}

void frmMemBoot::Go()
{
    busy_ = true;
    EnableIdle(false);
    lstProgress_->clear();
    // Combo index 0 to 3 becomes port 1 to 4.
    const bool booted = s_.Main.BootFromFile(file_.toStdString(), cmbPort_->currentIndex() + 1, 0, this);
    if (booted) {
        StatusUpdate(AddRow, "Re-Initialize Device Communications...");
        // The select codes make the added rows current by index; an index past the end of the list
        // is ignored.
        StatusUpdate(SelectRow, "8");
        MaintenanceStep::Reconnect(s_, ReconnectPauseMs);
        StatusUpdate(AddRow, "Done.");
        StatusUpdate(SelectRow, "9");
    }
    // Controls return to idle whether or not the boot succeeded.
    EnableIdle(true);
    busy_ = false;
}

void frmMemBoot::StatusUpdate(int StatusID, const std::string &StatusData)
{
    // Codes the list does not handle are dropped.
    ApplyStatusUpdate(lstProgress_, StatusID, StatusData);
}

void frmMemBoot::reject()
{
    if (!busy_) // Escape and the close box only when "Close" could be pressed
        QDialog::reject();
}
