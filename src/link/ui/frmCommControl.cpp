/*
 * Shows the state of one serial link (whether the device answers, its speed, port and notes) and
 * lets the user re-run the connection routine or change port and speed. While the window is its
 * MDI area's current child, each Timer tick sends a "?HS1" poll, and answers come back through
 * InputSocket. InputSocket redraws the status and pushes the state to the main window only when
 * the state or line health changed, or on every fourth answer. Begin and FinishConnecting bracket
 * each reconnection: busy_ blocks polling, activation and closing; the "Tag" property is cleared
 * and later set back to "Timer"; the controls are disabled and re-enabled. Nearly every action
 * returns early until SetCommDevice has given the window a link.
 */
#include "frmCommControl.h"

#include "DeviceConnection.h"
#include "DeviceUi.h"
#include "FrameTrace.h"
#include "InitDeviceConnection.h"
#include "WaitMsEvents.h"
#include "frmComm.h"
#include "frmPorts.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A function-local static slot shared by Loaded, the constructor and the destructor; it is
// returned by reference so callers can assign to it.
frmCommControl *&Current()
{
    static frmCommControl *window = nullptr;
    return window;
}

// Milliseconds FinishConnecting waits after InitCommLink's connection routine before it reads the
// link's state again.
constexpr uint32_t SettleMs = 500;
// Slot IDs passed to DeviceUi::StatusUpdate: one slot takes the link text or error text, the other
// the state text ("Ready" or empty).
constexpr int StatusBarInfo = 10001;
constexpr int StatusBarState = 10002;

} // namespace

// Returns the most recently constructed window, or null once that window was destroyed. An older
// window's destructor leaves the slot alone if a newer window has replaced it.
frmCommControl *frmCommControl::Loaded() { return Current(); }

frmCommControl::frmCommControl(DeviceConnection &Record, DeviceUi *Ui, std::function<void()> Connect,
                               QWidget *Parent)
    : QWidget(Parent), record_(Record), ui_(Ui), connect_(std::move(Connect))
{
    setObjectName("frmCommControl");
    setWindowTitle("Communication Status & Control");
    // Closing therefore destroys the widget, and the destructor clears Loaded's slot.
    setAttribute(Qt::WA_DeleteOnClose);

    famStatus_ = new QGroupBox("Device:  ", this);
    famStatus_->setObjectName("famStatus");
    picStatus_ = new QLabel(famStatus_);
    picStatus_->setObjectName("picStatus");
    picStatus_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picStatus_->setMinimumSize(330, 84);
    picStatus_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    (new QVBoxLayout(famStatus_))->addWidget(picStatus_);

    cmbPort_ = new QComboBox(this);
    cmbPort_->setObjectName("cmbPort");
    // A combo index is the port number minus one; SetCommDevice, ShowLinkState and ChangeClicked
    // all convert with that offset.
    cmbPort_->addItems({"1", "2", "3", "4"});
    cmbSpeed_ = new QComboBox(this);
    cmbSpeed_->setObjectName("cmbSpeed");
    // The link's speed value is used directly as an index into this list, in both directions, so
    // the order of the entries matters.
    cmbSpeed_->addItems({"9600", "19200", "38400", "57600", "115200"});
    auto button = [this](const char *name, const char *caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        return b;
    };
    cmdChange_ = button("cmdChange", "Change");
    cmdInit_ = button("cmdInit", "Re-Initialize Communication");
    cmdSaveTrace_ = button("cmdSaveTrace", "Save Link Trace...");
    cmdClose_ = button("cmdClose", "Close");
    cmdClose_->setDefault(true);
    connect(cmdChange_, &QPushButton::clicked, this, [this] { ChangeClicked(); });
    connect(cmdInit_, &QPushButton::clicked, this, [this] { InitCommLink(); });
    connect(cmdSaveTrace_, &QPushButton::clicked, this, [this] { SaveTraceClicked(); });
    // The Ports button has no member and is not disabled while busy. It does nothing until a link
    // is set, then opens the port map dialog for that link.
    auto *cmdPorts = button("cmdPorts", "Ports...");
    connect(cmdPorts, &QPushButton::clicked, this, [this] {
        if (comm_)
            ChoosePorts(*comm_, this);
    });
    // Inside an MDI area the parent is the QMdiSubWindow frame, and closing the frame removes the
    // whole subwindow. Either way closeEvent still refuses while a connection runs.
    connect(cmdClose_, &QPushButton::clicked, this, [this] {
        if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
            frame->close();
        else
            close();
    });

    auto *lists = new QGridLayout;
    lists->addWidget(new QLabel("Comm Port", this), 0, 0);
    lists->addWidget(new QLabel("Baud Rate", this), 0, 1);
    lists->addWidget(cmbPort_, 1, 0);
    lists->addWidget(cmbSpeed_, 1, 1);
    lists->addWidget(cmdChange_, 1, 2);
    lists->addWidget(cmdPorts, 1, 3);
    lists->setColumnStretch(4, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdInit_);
    buttons->addWidget(cmdSaveTrace_);
    buttons->addStretch(1);
    buttons->addWidget(cmdClose_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(famStatus_, 1); // the status takes the room; the lists stay together
    layout->addLayout(lists);
    layout->addLayout(buttons);
    // Registers this window as the one Loaded returns; any earlier registration is overwritten.
    Current() = this;
}

frmCommControl::~frmCommControl()
{
    if (Current() == this)
        Current() = nullptr;
}

// A null link only clears comm_ and leaves the drawn text as it was. Otherwise the combos follow
// the link: for example, CommPort 3 selects index 2, while a port outside 1..4 leaves the port
// combo unchanged.
void frmCommControl::SetCommDevice(frmComm *CommDevice)
{
    comm_ = CommDevice;
    if (!comm_)
        return;
    cmbSpeed_->setCurrentIndex(comm_->CommSpeed());
    if (comm_->CommPort() >= 1 && comm_->CommPort() <= 4)
        cmbPort_->setCurrentIndex(comm_->CommPort() - 1);
    DrawStatus(comm_->ConnectStatus());
}

QString frmCommControl::StatusText() const { return picStatus_->text(); }

// Skipped while busy, because FinishConnecting redraws at the end anyway. Resetting lastState_ and
// answers_ makes the next poll answer compare against the state just drawn.
void frmCommControl::ShowLinkState()
{
    if (!comm_ || busy_)
        return;
    lastState_ = comm_->ConnectStatus();
    answers_ = 0;
    DrawStatus(lastState_);
    cmbSpeed_->setCurrentIndex(comm_->CommSpeed());
    if (comm_->CommPort() >= 1 && comm_->CommPort() <= 4)
        cmbPort_->setCurrentIndex(comm_->CommPort() - 1);
}

// Builds the multi-line status text. The line note and "Looking for the instrument..." appear only
// when the link is not connected, and the health line only when it is.
void frmCommControl::DrawStatus(bool Connected)
{
    if (!comm_)
        return;
    famStatus_->setTitle("Device:  " + QString::fromLatin1(comm_->DeviceName()));
    QString text = "\n  Device Status:             " + QString(Connected ? "  Connected." : "  NOT connected.");
    text += "\n  Communication Speed:  " + QString::fromLatin1(comm_->CommBaud()) + " Baud";
    text += "\n  Communication Port :    " + QString::number(comm_->CommPort());
    // The port entry and the line note are decoded with the local 8-bit codec; the device name,
    // baud, speed and port notes are decoded as Latin-1.
    if (const std::string entry = comm_->PortEntry(); !entry.empty())
        text += "  (" + QString::fromLocal8Bit(entry.c_str()) + ")";
    if (!Connected && !comm_->LineNote().empty())
        text += "\n  " + QString::fromLocal8Bit(comm_->LineNote().c_str());
    if (!Connected && comm_->LookingForInstrument())
        text += "\n  Looking for the instrument...";
    for (const std::string &note : {comm_->SpeedNote(), comm_->PortNote()})
        if (!note.empty())
            text += "\n  " + QString::fromLatin1(note);
    // Kept so InputSocket can tell when the line health changed since the last draw. It is emptied
    // while disconnected, so reconnecting redraws.
    drawnHealth_ = Connected ? LineHealthText(*comm_) : std::string();
    if (!drawnHealth_.empty())
        text += "\n  " + QString::fromLatin1(drawnHealth_);
    picStatus_->setText(text);
}

// The connection state into the main window's enabling and status bar.
void frmCommControl::ApplyState(bool Connected)
{
    // Both the main window and the link are required; without either, the main window keeps its
    // previous enabling and status bar.
    if (!ui_ || !comm_)
        return;
    ui_->EnableForConnection(Connected);
    ui_->StatusUpdate(StatusBarInfo, LinkStatusText(*comm_));
    ui_->StatusUpdate(StatusBarState, "Ready");
}

// Ignored while busy so polling is not switched back on during a connection. Clearing outstanding_
// lets the next Timer send a fresh poll even if an earlier one was never answered.
void frmCommControl::Activate()
{
    if (busy_)
        return;
    if (comm_) {
        DrawStatus(comm_->ConnectStatus());
        lastState_ = comm_->ConnectStatus();
    }
    setProperty("Tag", "Timer");
    outstanding_ = false;
}

void frmCommControl::Deactivate()
{
    // Only stops the "Tag" marking; outstanding_, lastState_ and answers_ stay as they are.
    setProperty("Tag", QString());
}

// Connects to the area's activation signal once per frame; tracked_ stops a second show from
// adding a duplicate connection. If the frame is already current when shown, no activation signal
// will follow, so Activate is called here.
void frmCommControl::showEvent(QShowEvent *Event)
{
    QWidget::showEvent(Event);
    auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (!frame || frame == tracked_ || !frame->mdiArea())
        return;
    tracked_ = frame;
    // Activation follows the MDI area's current child; losing the focus to
    // another top-level window (no child active) is no deactivation.
    connect(frame->mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *w) {
        if (w == tracked_)
            Activate();
        else if (w)
            Deactivate();
    });
    if (frame->mdiArea()->currentSubWindow() == frame)
        Activate();
}

void frmCommControl::closeEvent(QCloseEvent *Event)
{
    if (busy_) { // the connection routine is running
        Event->ignore();
        return;
    }
    // Clears "Tag" before the widget goes, the same as Deactivate.
    setProperty("Tag", QString());
    Event->accept();
}

// Allows at most one poll in flight per queue generation. For example, a poll sent at generation 5
// blocks further polls until it is answered, but once the link reports generation 6 the next tick
// sends again.
void frmCommControl::Timer()
{
    if (!comm_ || busy_)
        return;
    if (outstanding_ && sentGeneration_ == comm_->QueueGeneration())
        return;
    // A request the link dropped (re-initialised elsewhere) is answered by nobody.
    outstanding_ = true;
    sentGeneration_ = comm_->QueueGeneration();
    comm_->SendPacket("?HS1", true, this, PollID);
}

// Only answers tagged PollID count. For example, with lastState_ true and the health unchanged,
// the first three answers only count up; the fourth redraws and resets the count. A change of
// state or health redraws at once.
void frmCommControl::InputSocket(const std::string &, int32_t IDnum, const std::string &ErrorStr)
{
    if (IDnum != PollID)
        return;
    outstanding_ = false;
    // A timeout on a working link is the line's health, not a lost connection:
    // the link itself says when the instrument is gone.
    const bool connected = ErrorStr.empty() || comm_->ConnectStatus();
    ++answers_;
    if (answers_ > 3 || connected != lastState_ || (connected && LineHealthText(*comm_) != drawnHealth_)) {
        answers_ = 0;
        DrawStatus(connected);
        ApplyState(connected);
    }
    // Updated on every answer, so the next answer compares against this one.
    lastState_ = connected;
}

void frmCommControl::SetControlsEnabled(bool On)
{
    // Save Link Trace and Ports stay enabled during a connection; only these five widgets are
    // switched.
    for (QWidget *w : std::initializer_list<QWidget *>{cmdChange_, cmdInit_, cmdClose_, cmbPort_, cmbSpeed_})
        w->setEnabled(On);
}

// Marking a poll as outstanding and clearing "Tag" keep polling off until FinishConnecting
// restores both. The status is blanked so no stale state shows.
void frmCommControl::Begin()
{
    SetControlsEnabled(false);
    busy_ = true;
    outstanding_ = true;
    setProperty("Tag", QString());
    picStatus_->setText(QString());
}

// Redraws the status once the connection settled and gives polling back.
void frmCommControl::FinishConnecting(bool Wait)
{
    // If the window is destroyed during the settle wait, the QPointer becomes null and the method
    // returns before touching any member.
    QPointer<frmCommControl> self(this);
    if (Wait)
        WaitMsEvents(SettleMs);
    if (!self)
        return;
    DrawStatus(comm_->ConnectStatus());
    comm_->SetCommFlagObject(ui_);
    // Restores polling the same way Activate does. The lastState_ and answers_ reset makes later
    // poll answers compare against the fresh state before the main window gets it.
    setProperty("Tag", "Timer");
    outstanding_ = false;
    busy_ = false;
    lastState_ = comm_->ConnectStatus();
    answers_ = 0;
    ApplyState(comm_->ConnectStatus());
    cmbSpeed_->setCurrentIndex(comm_->CommSpeed());
    if (comm_->CommPort() >= 1 && comm_->CommPort() <= 4)
        cmbPort_->setCurrentIndex(comm_->CommPort() - 1);
    SetControlsEnabled(true);
}

// repaint paints "Searching..." immediately, before the connection routine runs. Afterwards the
// record's error text goes to the info slot, and the state slot is blanked until ApplyState sets
// "Ready".
void frmCommControl::InitCommLink()
{
    if (!comm_ || busy_)
        return;
    Begin();
    picStatus_->setText("\n  Searching...");
    picStatus_->repaint();
    if (connect_)
        connect_();
    if (ui_) {
        ui_->StatusUpdate(StatusBarInfo, record_.ErrorText);
        ui_->StatusUpdate(StatusBarState, "");
    }
    FinishConnecting(true);
}

// The connection routine runs only when the chosen port differs from the link's port. The speed is
// always written to the link and the record without reconnecting, and FinishConnecting(false)
// skips the settle wait.
void frmCommControl::ChangeClicked()
{
    if (!comm_ || busy_)
        return;
    Begin();
    // The combo index plus one gives the port: index 1 is port 2.
    const int port = cmbPort_->currentIndex() + 1;
    const int speed = cmbSpeed_->currentIndex();
    if (port != comm_->CommPort()) {
        record_.Port = port;
        comm_->SetCommPort(port);
        if (connect_)
            connect_();
        if (ui_)
            ui_->StatusUpdate(StatusBarInfo, record_.ErrorText);
    }
    comm_->SetCommSpeed(speed);
    record_.NomSpeed = speed;
    FinishConnecting(false);
}

// A given path skips the dialog. A cancelled dialog returns an empty path, and nothing is written.
// A non-empty error string from SaveRecentFrames is shown in a warning.
void frmCommControl::SaveTraceClicked(const QString &Path)
{
    QString path = Path;
    if (path.isEmpty())
        path = QFileDialog::getSaveFileName(this, "Save Link Trace", "linktrace.txt",
                                            "Text Files (*.txt);;All Files (*)");
    if (path.isEmpty())
        return;
    const std::string error = SaveRecentFrames(path.toLatin1().toStdString());
    if (!error.empty())
        QMessageBox::warning(this, "Save Link Trace",
                             "Unable to write " + path + ":\n" + QString::fromLatin1(error));
}
