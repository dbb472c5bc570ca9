/*
 * Sets up the update dialog and runs one update at a time. The constructor has the SystemUpdate
 * member load what is installed and what is on offer, shows both versions, and enables Update only
 * when Load reports an update as available. Update runs the whole update synchronously with Close
 * disabled and busy_ set. It then shows the version reported afterwards and refreshes the main
 * window's connection. update_ reports back through this dialog's MaintenanceUi overrides.
 */
#include "frmUpdate.h"

#include "DialogMaintenanceUi.h"
#include "ShellWindow.h"
#include "StatusListView.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

frmUpdate::frmUpdate(MaintenanceSession &Session, QWidget *parent)
    : QDialog(parent), s_(Session), update_(Session, this)
{
    setObjectName("frmUpdate");
    setWindowTitle(SystemUpdate::Caption);
    labCurrent_ = new QLabel(this);
    labCurrent_->setObjectName("labCurrent");
    labUpdateTo_ = new QLabel(this);
    labUpdateTo_->setObjectName("labUpdateTo");
    auto *versions = new QGridLayout;
    versions->addWidget(new QLabel("Current version:", this), 0, 0);
    versions->addWidget(labCurrent_, 0, 1);
    versions->addWidget(new QLabel("Can be updated to:", this), 1, 0);
    versions->addWidget(labUpdateTo_, 1, 1);
    versions->setColumnStretch(1, 1);

    auto *frame = new QGroupBox("Status", this);
    lstStatus_ = new QListWidget(frame);
    lstStatus_->setObjectName("lstStatus");
    lstStatus_->setMinimumSize(480, 220);
    (new QVBoxLayout(frame))->addWidget(lstStatus_);

    cmdUpdate_ = new QPushButton("Update", this);
    cmdUpdate_->setObjectName("cmdUpdate");
    cmdStop_ = new QPushButton("Stop", this);
    cmdStop_->setObjectName("cmdStop");
    cmdClose_ = new QPushButton("Close", this);
    cmdClose_->setObjectName("cmdClose");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {cmdUpdate_, cmdStop_, cmdClose_})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(versions);
    layout->addWidget(frame);
    layout->addLayout(buttons);

    // Both buttons stay off until Load has decided; Stop is enabled only for the length of Run.
    cmdUpdate_->setEnabled(false);
    cmdStop_->setEnabled(false);
    connect(cmdUpdate_, &QPushButton::clicked, this, &frmUpdate::Update);
    connect(cmdStop_, &QPushButton::clicked, this, [this] { update_.Stop(); });
    connect(cmdClose_, &QPushButton::clicked, this, &QDialog::accept);

    // Load runs before the dialog is shown, so the version labels and the Update button are ready
    // on first paint.
    const bool available = update_.Load();
    labCurrent_->setText(QString::fromLatin1(update_.CurrentText().c_str()));
    labUpdateTo_->setText(QString::fromLatin1(update_.UpdateToText().c_str()));
    cmdUpdate_->setEnabled(available);
}

void frmUpdate::Update()
{
    busy_ = true;
    cmdClose_->setEnabled(false);
    cmdUpdate_->setEnabled(false);
    cmdStop_->setEnabled(true);
    const SystemUpdate::Outcome outcome = update_.Run();
    cmdStop_->setEnabled(false);
    // Done: the version the restarted instrument reports; the same image is not offered again.
    labCurrent_->setText(QString::fromLatin1(update_.CurrentText().c_str()));
    // Update stays enabled after any outcome other than Done, and after Done only while the image
    // is still newer than what is now installed.
    cmdUpdate_->setEnabled(outcome != SystemUpdate::Outcome::Done || update_.ImageIsNewer());
    cmdClose_->setEnabled(true);
    busy_ = false;
    // The connection is refreshed only after busy_ is cleared and Close is enabled again.
    DialogMessages::RefreshConnection(s_);
}

void frmUpdate::StatusUpdate(int StatusID, const std::string &StatusData)
{
    ApplyStatusUpdate(lstStatus_, StatusID, StatusData);
}

void frmUpdate::ShowMessage(BoxKind Kind, const std::string &Title, const std::string &Text)
{
    DialogMessages::Show(this, Kind, Title, Text);
}

bool frmUpdate::AskYesNo(const std::string &Title, const std::string &Text)
{
    return DialogMessages::Ask(this, Title, Text);
}

// Lets update_ replace the SystemUpdate::Caption title set in the constructor.
void frmUpdate::SetCaption(const std::string &Caption)
{
    setWindowTitle(QString::fromLatin1(Caption.c_str()));
}

void frmUpdate::SetBusy(bool Busy)
{
    DialogMessages::Busy(Busy);
}

void frmUpdate::EnableForConnection(bool Connected)
{
    // Forwarded to the main window when there is one; otherwise nothing happens.
    if (ShellWindow *main = MainWindow())
        main->EnableForConnection(Connected);
}

void frmUpdate::reject()
{
    // Escape and the window's close button are ignored while Update is running.
    if (!busy_)
        QDialog::reject();
}
