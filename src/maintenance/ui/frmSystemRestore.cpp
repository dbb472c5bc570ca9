/*
 * Builds the restore dialog and leads the user through a cascade of choices. Choosing an action
 * fills and enables the serial-number list when the action needs one. Choosing a serial fills the
 * port list, or enables GO at once for UpdateParameters, and choosing a port enables GO. Go passes
 * the choices to restore_, which reports back through this dialog's MaintenanceUi overrides, and
 * Reset then returns every control to its starting state. Each programmatic clear or fill of a
 * combo box must be wrapped in filling_, because those calls raise index-changed signals that
 * would otherwise act as user choices.
 */
#include "frmSystemRestore.h"

#include "DialogMaintenanceUi.h"
#include "StatusListView.h"
#include "frmMemBoot.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

frmSystemRestore::frmSystemRestore(MaintenanceSession &Session, QWidget *parent)
    : QDialog(parent), s_(Session), restore_(Session, this)
{
    setObjectName("frmSystemRestore");
    setWindowTitle("Restore System Files");
    tabMain_ = new QTabBar(this);
    tabMain_->setObjectName("tabMain");
    tabMain_->addTab("MV-31 (a)");
    tabMain_->addTab("MV-31 (b)");
    labDevice_ = new QLabel(this);
    labDevice_->setObjectName("labDevice");
    QFont bold = labDevice_->font();
    bold.setBold(true);
    labDevice_->setFont(bold);

    famAction_ = new QGroupBox("Action", this);
    famAction_->setObjectName("famAction");
    cmbAction_ = new QComboBox(famAction_);
    cmbAction_->setObjectName("cmbAction");
    for (const std::string &name : SystemRestore::ActionNames())
        cmbAction_->addItem(QString::fromLatin1(name.c_str()));
    labAction_ = new QLabel(famAction_);
    labAction_->setObjectName("labAction");
    labAction_->setWordWrap(true);
    // Four lines of height keep the dialog from resizing as descriptions of different lengths are
    // shown.
    labAction_->setMinimumHeight(labAction_->fontMetrics().lineSpacing() * 4);
    labAction_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    labSN_ = new QLabel("Select Serial Number ", famAction_);
    labSN_->setObjectName("labSN");
    cmbSN_ = new QComboBox(famAction_);
    cmbSN_->setObjectName("cmbSN");
    labPort_ = new QLabel("Select Comm Port", famAction_);
    labPort_->setObjectName("labPort");
    cmbPort_ = new QComboBox(famAction_);
    cmbPort_->setObjectName("cmbPort");
    auto *grid = new QGridLayout(famAction_);
    grid->addWidget(cmbAction_, 0, 0, 1, 2);
    grid->addWidget(labAction_, 1, 0, 1, 2);
    grid->addWidget(labSN_, 2, 0);
    grid->addWidget(cmbSN_, 2, 1);
    grid->addWidget(labPort_, 3, 0);
    grid->addWidget(cmbPort_, 3, 1);
    grid->setColumnStretch(1, 1);

    famStatus_ = new QGroupBox("Status", this);
    famStatus_->setObjectName("famStatus");
    lstStatus_ = new QListWidget(famStatus_);
    lstStatus_->setObjectName("lstStatus");
    UseStatusColumns(lstStatus_);
    lstStatus_->setMinimumHeight(180);
    pgBar_ = new QProgressBar(famStatus_);
    pgBar_->setObjectName("pgBar");
    pgBar_->setRange(0, 100);
    auto *status = new QVBoxLayout(famStatus_);
    status->addWidget(lstStatus_);
    status->addWidget(pgBar_);

    cmdGo_ = new QPushButton("GO", this);
    cmdGo_->setObjectName("cmdGo");
    cmdAbort_ = new QPushButton("Stop", this);
    cmdAbort_->setObjectName("cmdAbort");
    cmdClose_ = new QPushButton("Close", this);
    cmdClose_->setObjectName("cmdClose");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {cmdGo_, cmdAbort_, cmdClose_})
        buttons->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabMain_);
    layout->addWidget(labDevice_);
    layout->addWidget(famAction_);
    layout->addWidget(famStatus_);
    layout->addLayout(buttons);
    setMinimumWidth(520);

    // The device label follows the tab: index 1 means variant B and index 0 means variant A.
    connect(tabMain_, &QTabBar::currentChanged, this, [this](int) {
        labDevice_->setText(QString::fromLatin1(SystemRestore::DeviceLabel(VariantB()).c_str()));
    });
    connect(cmbAction_, &QComboBox::currentIndexChanged, this, &frmSystemRestore::ChooseAction);
    connect(cmbSN_, &QComboBox::currentIndexChanged, this, &frmSystemRestore::ChooseSerial);
    connect(cmbPort_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!filling_ && i >= 0)
            cmdGo_->setEnabled(true);
    });
    connect(cmdGo_, &QPushButton::clicked, this, &frmSystemRestore::Go);
    connect(cmdAbort_, &QPushButton::clicked, this, [this] { restore_.Stop(); });
    connect(cmdClose_, &QPushButton::clicked, this, &QDialog::accept);
    // Reset runs after the connections so that the first action choice goes through ChooseAction
    // just as a user's choice would.
    Reset();
}

bool frmSystemRestore::VariantB() const
{
    return tabMain_->currentIndex() == 1;
}

void frmSystemRestore::ChooseAction(int Index)
{
    // clear() emits currentIndexChanged(-1); filling_ makes ChooseSerial and the port handler
    // ignore it.
    filling_ = true;
    cmbSN_->clear();
    cmbPort_->clear();
    filling_ = false;
    cmbSN_->setEnabled(false);
    cmbPort_->setEnabled(false);
    famStatus_->setEnabled(false);
    labAction_->setText(QString::fromLatin1(SystemRestore::ActionDescription(Index).c_str()));
    if (SystemRestore::NeedsSerialNumber(Index)) {
        cmdGo_->setEnabled(false);
        filling_ = true;
        for (const std::string &sn : restore_.SerialNumbers())
            cmbSN_->addItem(QString::fromLatin1(sn.c_str()));
        // No serial is preselected, so the user must pick one before the port list is filled.
        cmbSN_->setCurrentIndex(-1);
        filling_ = false;
        cmbSN_->setEnabled(true);
    } else {
        // Actions without a serial number need no further choice; an index of -1 (no action
        // selected) keeps GO disabled.
        cmdGo_->setEnabled(Index >= 0);
    }
}

void frmSystemRestore::ChooseSerial(int Index)
{
    // Ignores signals raised while the dialog fills a list, the -1 of an emptied list, and entries
    // whose text starts with '('.
    if (filling_ || Index < 0 || cmbSN_->itemText(Index).startsWith('('))
        return;
    if (cmbAction_->currentIndex() == SystemRestore::UpdateParameters) {
        cmdGo_->setEnabled(true);
        return;
    }
    filling_ = true;
    cmbPort_->clear();
    // Ports are offered as 1 to 4; Go passes the index plus 1, so choosing "3" (index 2) sends
    // port 3.
    cmbPort_->addItems({"1", "2", "3", "4"});
    cmbPort_->setCurrentIndex(-1);
    filling_ = false;
    cmbPort_->setEnabled(true);
}

void frmSystemRestore::Go()
{
    const int action = cmbAction_->currentIndex();
    cmdAbort_->setEnabled(true);
    // BootOnly runs the modal boot dialog instead of restore_, and busy_ stays false throughout.
    if (action == SystemRestore::BootOnly) {
        frmMemBoot boot(s_, this);
        boot.exec();
        Reset();
        return;
    }
    busy_ = true;
    famStatus_->setEnabled(true);
    famAction_->setEnabled(false);
    cmdClose_->setEnabled(false);
    cmdGo_->setEnabled(false);
    pgBar_->setValue(0);
    // With no serial selected (index -1) an empty serial is passed; likewise, with no port
    // selected, -1 + 1 gives port 0.
    const std::string serial = cmbSN_->currentIndex() >= 0 ? cmbSN_->currentText().toStdString() : "";
    // Run returns only when the action is over; busy_ is set around it so that reject() keeps the
    // dialog open in the meantime.
    restore_.Run(action, VariantB(), serial, cmbPort_->currentIndex() + 1);
    busy_ = false;
    DialogMessages::RefreshConnection(s_);
    // Reset reselects action 0, and ChooseAction disables the status box, which is why the next
    // line enables it again.
    Reset();
    famStatus_->setEnabled(true); // the rows stay legible until another action is chosen
}

void frmSystemRestore::Reset()
{
    cmdClose_->setEnabled(true);
    cmdAbort_->setEnabled(false);
    famAction_->setEnabled(true);
    // currentChanged fires only when the tab actually changes, so the variant B label is also set
    // directly here.
    tabMain_->setCurrentIndex(1);
    labDevice_->setText(QString::fromLatin1(SystemRestore::DeviceLabel(true).c_str()));
    // setCurrentIndex with the index already selected emits nothing, so ChooseAction is called by
    // hand in that case.
    if (cmbAction_->currentIndex() == 0)
        ChooseAction(0);
    else
        cmbAction_->setCurrentIndex(0); // chooses it
}

void frmSystemRestore::StatusUpdate(int StatusID, const std::string &StatusData)
{
    ApplyStatusUpdate(lstStatus_, StatusID, StatusData);
    if (StatusID == TransferPercent)
        pgBar_->setValue(std::clamp(QString::fromLatin1(StatusData.c_str()).toInt() / 2, 0, 100));
}

void frmSystemRestore::ShowMessage(BoxKind Kind, const std::string &Title, const std::string &Text)
{
    DialogMessages::Show(this, Kind, Title, Text);
}

bool frmSystemRestore::AskYesNo(const std::string &Title, const std::string &Text)
{
    return DialogMessages::Ask(this, Title, Text);
}

void frmSystemRestore::SetProgress(int Percent)
{
    pgBar_->setValue(std::clamp(Percent, 0, 100));
    // repaint() draws the bar at once instead of waiting for the event loop.
    pgBar_->repaint();
}

void frmSystemRestore::SetBusy(bool Busy)
{
    DialogMessages::Busy(Busy);
}

// Escape and the window's close button both reach reject(); while busy_ is set they are ignored.
void frmSystemRestore::reject()
{
    if (!busy_)
        QDialog::reject();
}
