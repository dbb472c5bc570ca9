/*
 * Implements the Immediate View. A line typed by the user is sent on the link, recorded in a
 * history of commands and answers and in a timed session log, and shown in two side-by-side text
 * panels. Answers come back through InputSocket under the immediate request ID and fill in the
 * newest history entry. A file-local pointer tracks the one loaded window so the View menu can
 * reuse it.
 */
#include "frmImmed.h"

#include "ChildPlacement.h"
#include "SaveFileChoice.h"
#include "TextLines.h"
#include "frmComm.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QShortcut>

namespace {

frmImmed *&Current()
{
    static frmImmed *window = nullptr;
    return window;
}

constexpr int MaxCommandLength = 200;

} // namespace

frmImmed *frmImmed::Loaded() { return Current(); }

frmImmed::frmImmed(ShellWindow *Main, QWidget *Parent) : QWidget(Parent), main_(Main)
{
    setObjectName("frmImmed");
    setWindowTitle("Immediate View");
    setAttribute(Qt::WA_DeleteOnClose);

    txtCommand_ = new QLineEdit(this);
    txtCommand_->setObjectName("txtCommand");
    // The line edit cuts longer input itself, so no command over 200 characters reaches the
    // history or the link.
    txtCommand_->setMaxLength(MaxCommandLength);
    cmdSend_ = new QPushButton("Send", this);
    cmdSend_->setObjectName("cmdSend");
    cmdSend_->setDefault(true);
    cmdClose_ = new QPushButton("Close", this);
    cmdClose_->setObjectName("cmdClose");
    cmdSaveLog_ = new QPushButton("Save Log...", this);
    cmdSaveLog_->setObjectName("cmdSaveLog");
    picSend_ = new TextLines(ImmediateHistory::Lines, this);
    picSend_->setObjectName("picSend");
    picResponse_ = new TextLines(ImmediateHistory::Lines, this);
    picResponse_->setObjectName("picResponse");

    connect(txtCommand_, &QLineEdit::returnPressed, this, [this] { SendClicked(); });
    connect(cmdSend_, &QPushButton::clicked, this, [this] { SendClicked(); });
    connect(cmdClose_, &QPushButton::clicked, this, [this] { CloseChild(this); });
    connect(cmdSaveLog_, &QPushButton::clicked, this, [this] { SaveLogClicked(); });
    // "Close" is the cancel button.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] { CloseChild(this); });

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->addWidget(new QLabel("Command:", this), 0, 0);
    grid->addWidget(new QLabel("Response:", this), 0, 1);
    grid->addWidget(picSend_, 1, 0);
    grid->addWidget(picResponse_, 1, 1);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    auto *row = new QHBoxLayout;
    row->addWidget(txtCommand_, 1);
    row->addWidget(cmdSend_);
    row->addWidget(cmdSaveLog_);
    row->addWidget(cmdClose_);
    grid->addLayout(row, 2, 0, 1, 2);
    resize(ToPixels(this, 8000), sizeHint().height());
    setFocusProxy(txtCommand_);
    Current() = this;
}

frmImmed::~frmImmed()
{
    if (Current() == this)
        Current() = nullptr;
}

void frmImmed::PlaceInMain()
{
    QMdiSubWindow *frame = FrameOf(this);
    if (!frame)
        return;
    const QSize inner = InnerSizeOf(this);
    // Only the width is shrunk to the inner area; the frame is then centred, clamped at 0. A
    // 500x300 frame in an 800x600 area goes to (150, 150), and a 900-wide frame becomes 800 wide
    // at x 0.
    frame->resize(std::min(frame->width(), inner.width()), frame->height());
    frame->move(std::max(0, (inner.width() - frame->width()) / 2), std::max(0, (inner.height() - frame->height()) / 2));
}

void frmImmed::SendClicked()
{
    const std::string command = txtCommand_->text().toLatin1().toStdString();
    txtCommand_->clear();
    history_.Push(command);
    log_.Sent(QDateTime::currentMSecsSinceEpoch(), command);
    // The panels are redrawn before sending, so the command shows at once and InputSocket fills in
    // its answer later.
    Redraw();
    // Without a link, the failure is fed back through InputSocket as an error answer, so it lands
    // in the history and log like a real answer.
    if (comm_)
        comm_->SendPacket(command, true, this, ImmediateHistory::ImmedID);
    else
        InputSocket("", ImmediateHistory::ImmedID, "Unable to send data, no device connection established.");
}

void frmImmed::InputSocket(const std::string &ResponseStr, int32_t IDnum, const std::string &ErrorStr)
{
    if (IDnum != ImmediateHistory::ImmedID)
        return;
    history_.SetResponse(ResponseStr, ErrorStr);
    log_.Answered(ResponseStr, ErrorStr);
    Redraw();
}

bool frmImmed::Fits(const std::string &Text) const
{
    // Before layout the panel is narrower than 40 pixels. Treating every text as fitting then
    // keeps the history from being wrapped into tiny pieces.
    if (picResponse_->TextWidth() < 40) // not laid out yet
        return true;
    return picResponse_->fontMetrics().horizontalAdvance(QString::fromLatin1(Text)) < picResponse_->TextWidth();
}

void frmImmed::Redraw()
{
    // The history is rewrapped to the current panel width on every redraw, then split into the two
    // parallel column lists.
    history_.Wrap([this](const std::string &text) { return Fits(text); });
    QStringList commands, responses;
    for (const ImmediateHistory::Line &l : history_.All()) {
        commands << QString::fromLatin1(l.Command);
        responses << QString::fromLatin1(l.Response);
    }
    picSend_->SetLines(commands);
    picResponse_->SetLines(responses);
}

void frmImmed::SaveLogClicked(const QString &Path)
{
    QString path = Path;
    if (path.isEmpty())
        path = AskSavePath(this, "Save Log", "immediate.txt", "Text Files (*.txt);;All Files (*)");
    if (path.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the target only on commit. A failed or
    // short write therefore leaves any earlier file as it was, and the error is reported.
    QSaveFile file(path);
    const std::string text = log_.Text();
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) != qint64(text.size()) ||
        !file.commit())
        QMessageBox::warning(this, "Save Log", "Unable to write " + path + ":\n" + file.errorString());
    else
        ConfirmSaved("Log saved to", path);
}
