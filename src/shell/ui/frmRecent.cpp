/*
 * Builds a dialog that lists four recent projects as rows of two labels each, a name and a path,
 * above Browse, Open and Cancel buttons. RecentRowsFor supplies each row's texts and whether the
 * row is used, and unused rows stay disabled so that ChooseRow refuses them. A click, a double
 * click or a key 1..4 chooses a row; choosing repaints the used rows and enables Open. Open and
 * Browse hide the dialog, pass a path or empty text to the caller's callback, and then accept.
 * chosen_ stays 0 until a used row is chosen, and OpenChosen does nothing while it is 0.
 */
#include "frmRecent.h"

#include "RecentRows.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

frmRecent::frmRecent(const RecentProjectList &Recent, std::function<void(const std::string &)> OpenProject,
                     QWidget *parent)
    : QDialog(parent), recent_(Recent), open_(std::move(OpenProject))
{
    setObjectName("frmRecent");
    setWindowTitle("Open Recent Projects");

    auto *frame = new QGroupBox("Select a Project to Open", this);
    frame->setObjectName("famRecent");
    auto *grid = new QGridLayout(frame);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    auto *nameHead = new QLabel("Name:", frame);
    auto *pathHead = new QLabel("Path:", frame);
    grid->addWidget(nameHead, 0, 1);
    grid->addWidget(pathHead, 0, 2);

    // RecentRowsFor must return at least four rows, because indices 0..3 are read. fromLatin1 maps
    // each byte above 127 to a Latin-1 character instead of decoding the text as UTF-8.
    const auto rows = RecentRowsFor(recent_);
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(new QLabel(QString("%1:").arg(i + 1), frame), i + 1, 0);
        names_[i] = new QLabel(QString::fromLatin1(rows[i].NameText), frame);
        names_[i]->setObjectName(QString("labPrjName%1").arg(i + 1));
        names_[i]->setMinimumWidth(140);
        paths_[i] = new QLabel(QString::fromLatin1(rows[i].PathText), frame);
        paths_[i]->setObjectName(QString("labPrjPath%1").arg(i + 1));
        paths_[i]->setMinimumWidth(380);
        // Both labels of a row get the same setup so that a click on either one chooses the row.
        // autoFillBackground lets the Window colour that Paint sets show through. The filter sends
        // the clicks to eventFilter.
        for (QLabel *l : {names_[i], paths_[i]}) {
            l->setAutoFillBackground(true);
            l->setContentsMargins(3, 2, 3, 2);
            l->setEnabled(rows[i].Used);
            l->installEventFilter(this);
        }
        // Used rows start grey with black text; unused rows keep the default palette.
        if (rows[i].Used)
            Paint(i + 1, false);
        grid->addWidget(names_[i], i + 1, 1);
        grid->addWidget(paths_[i], i + 1, 2);
    }
    grid->setColumnStretch(2, 1);

    auto *cmdBrowse = new QPushButton("Browse...", this);
    cmdBrowse->setObjectName("cmdBrowse");
    cmdOpen_ = new QPushButton("Open", this);
    cmdOpen_->setObjectName("cmdOpen");
    // Open stays disabled until ChooseRow accepts a used row.
    cmdOpen_->setEnabled(false);
    auto *cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    // With autoDefault off, focus alone never makes a button the default, so Enter triggers Open
    // only after ChooseRow has made it the default.
    for (QPushButton *b : {cmdBrowse, cmdOpen_, cmdCancel})
        b->setAutoDefault(false);
    connect(cmdBrowse, &QPushButton::clicked, this, [this] { Browse(); });
    connect(cmdOpen_, &QPushButton::clicked, this, [this] { OpenChosen(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdBrowse);
    buttons->addStretch(1);
    buttons->addWidget(cmdOpen_);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    // The dialog is fixed at the size its layout asks for, so it cannot be resized.
    setFixedSize(sizeHint());
}

// Row is 1-based, so Row 1 paints names_[0] and paths_[0]. A chosen row is painted navy with white
// text, any other row grey with black text.
void frmRecent::Paint(int Row, bool Chosen)
{
    for (QLabel *l : {names_[Row - 1], paths_[Row - 1]}) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::Window, Chosen ? QColor(0, 0, 128) : QColor(192, 192, 192));
        pal.setColor(QPalette::WindowText, Chosen ? Qt::white : Qt::black);
        l->setPalette(pal);
    }
}

void frmRecent::ChooseRow(int Row)
{
    // Out-of-range and unused rows are ignored and chosen_ keeps its value. For example, key 3
    // with only two used rows does nothing.
    if (Row < 1 || Row > 4 || !names_[Row - 1]->isEnabled())
        return;
    chosen_ = Row;
    // Only used rows are repainted, so the previously chosen row goes back to grey while unused
    // rows keep their default look.
    for (int i = 1; i <= 4; ++i)
        if (names_[i - 1]->isEnabled())
            Paint(i, i == Row);
    cmdOpen_->setEnabled(true);
    cmdOpen_->setDefault(true);
    cmdOpen_->setFocus();
}

void frmRecent::OpenChosen()
{
    // With no row chosen (0), Open does nothing.
    if (chosen_ < 1 || chosen_ > 4)
        return;
    // The dialog is hidden while the callback runs, and accept() gives the Accepted result only
    // after the callback returns.
    hide();
    if (open_)
        open_(recent_[chosen_ - 1]);
    accept();
}

void frmRecent::Browse()
{
    hide();
    // Empty text is the callback's signal to ask for a project itself.
    if (open_)
        open_(std::string());
    accept();
}

bool frmRecent::eventFilter(QObject *watched, QEvent *e)
{
    // Only the eight row labels are handled here; events on any other object go to QDialog.
    for (int i = 0; i < 4; ++i) {
        if (watched != names_[i] && watched != paths_[i])
            continue;
        if (e->type() == QEvent::MouseButtonPress) {
            ChooseRow(i + 1);
            return true;
        }
        if (e->type() == QEvent::MouseButtonDblClick) {
            ChooseRow(i + 1);
            // When a row is already chosen and an unused row is double-clicked, chosen_ keeps the
            // old row, so this comparison stops the old row from opening.
            if (chosen_ == i + 1) // an empty row opens nothing
                OpenChosen();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void frmRecent::keyPressEvent(QKeyEvent *e)
{
    // Key_1..Key_4 are consecutive, so subtracting Key_0 gives the row: Key_3 gives 3. Every other
    // key goes to QDialog, which handles Escape and Enter.
    if (e->key() >= Qt::Key_1 && e->key() <= Qt::Key_4) {
        ChooseRow(e->key() - Qt::Key_0);
        return;
    }
    QDialog::keyPressEvent(e);
}
