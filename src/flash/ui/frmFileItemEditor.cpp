/*
 * Edits one flash file item in a dialog. SetItem fills the type list, the length label and both
 * content boxes, and LayOut shows the box that suits the chosen type. Changing the type or the
 * text runs CheckValue. CheckValue asks ItemProblem about the item built from the current fields,
 * shows its message in red and tints the text. GetItem reads the type, the length label and the
 * text of the box that suits that type. The close box accepts, as OK does.
 */
#include "frmFileItemEditor.h"
#include "FlashImage.h"
#include "FlashItemText.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
// Longest text the one-line box takes; the box is also made wide enough for two characters more.
constexpr int SmallLimit = 64;
// Smallest cap for the multi-line box; SetItem raises the cap to the item's own length when the
// item is longer.
constexpr int BigLimit = 32000;
} // namespace

frmFileItemEditor::frmFileItemEditor(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmFileItemEditor");
    setWindowTitle("Item Contents");
    labItemId_ = new QLabel(this);
    labItemId_->setObjectName("labItem0");
    cmbType_ = new QComboBox(this);
    cmbType_->setObjectName("cmbType");
    for (const std::string &entry : ItemTypeEntries())
        cmbType_->addItem(QString::fromLatin1(entry));
    labLength_ = new QLabel(this);
    labLength_->setObjectName("labItem1");
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    txtSmallContents_ = new QLineEdit(this);
    txtSmallContents_->setObjectName("txtSmallContents");
    txtSmallContents_->setMaxLength(SmallLimit);
    txtSmallContents_->setFont(fixed);
    // Fits 66 'M' widths of the fixed font, so a full 64-character value shows with some margin.
    txtSmallContents_->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance(QString(SmallLimit + 2, 'M')));
    txtBigContents_ = new QPlainTextEdit(this);
    txtBigContents_->setObjectName("txtBigContents");
    txtBigContents_->setFont(fixed);
    txtBigContents_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Hexadecimal digits wrap anywhere, not only at blanks.
    txtBigContents_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    cmdOK_ = new QPushButton("OK", this);
    cmdOK_->setObjectName("cmdOK");
    cmdOK_->setDefault(true);
    cmdCancel_ = new QPushButton("Cancel", this);
    cmdCancel_->setObjectName("cmdCancel");
    labProblem_ = new QLabel(this);
    labProblem_->setObjectName("labProblem");
    labProblem_->setWordWrap(true);
    QPalette warning = labProblem_->palette();
    warning.setColor(QPalette::WindowText, Qt::red);
    labProblem_->setPalette(warning);
    labProblem_->hide();

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Item ID:", this), 0, 0, Qt::AlignRight);
    grid->addWidget(labItemId_, 0, 1);
    grid->addWidget(new QLabel("Type:", this), 1, 0, Qt::AlignRight);
    grid->addWidget(cmbType_, 1, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel("Length:", this), 2, 0, Qt::AlignRight);
    grid->addWidget(labLength_, 2, 1);
    grid->addWidget(new QLabel("Contents:", this), 3, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(txtSmallContents_, 3, 1, Qt::AlignTop);
    // Both boxes share row 3, column 1; LayOut hides the one that does not suit the chosen type.
    grid->addWidget(txtBigContents_, 3, 1); // one of the two is shown
    grid->addWidget(labProblem_, 4, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);
    grid->addLayout(buttons, 5, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);

    // A new type can switch boxes and change what ItemProblem accepts, so layout and check both
    // rerun.
    connect(cmbType_, &QComboBox::currentIndexChanged, this, [this] {
        LayOut();
        CheckValue();
    });
    // The label tracks the characters typed, and GetItem returns that label as the item's length.
    connect(txtSmallContents_, &QLineEdit::textChanged, this, [this](const QString &t) {
        ShowLength(t.size());
        CheckValue();
    });
    connect(txtBigContents_, &QPlainTextEdit::textChanged, this, [this] {
        QString text = txtBigContents_->toPlainText();
        if (text.size() > bigLimit_) {
            // The box holds at most bigLimit_ characters, as its one-line sibling holds 64.
            text.truncate(bigLimit_);
            // setPlainText would raise textChanged again and re-enter this handler, so its signals
            // are blocked. setPlainText also resets the caret, hence the move to the end. With a
            // cap of 32000, a paste reaching 32005 characters is cut to 32000 and the length shows
            // 32000.
            const QSignalBlocker block(txtBigContents_);
            txtBigContents_->setPlainText(text);
            txtBigContents_->moveCursor(QTextCursor::End);
        }
        ShowLength(text.size());
        CheckValue();
    });
    connect(cmdOK_, &QPushButton::clicked, this, [this] { accept(); });
    connect(cmdCancel_, &QPushButton::clicked, this, [this] { reject(); });
    setTabOrder(cmbType_, txtSmallContents_);
    setTabOrder(txtSmallContents_, txtBigContents_);
    setTabOrder(txtBigContents_, cmdOK_);
    setTabOrder(cmdOK_, cmdCancel_);
    LayOut();
}

void frmFileItemEditor::SetItem(int32_t ItemID, int32_t ItemType, int32_t ItemLength, const std::string &ItemData)
{
    // The ID is shown in ItemIdText's format and is kept in itemId_ for the checks.
    labItemId_->setText(QString::fromStdString(ItemIdText(ItemID)));
    // The length shown is the stored ItemLength, not the data's size, until the user types.
    labLength_->setText(QString::number(ItemLength));
    {
        // Blocked so the type handler does not lay out and check before the contents and itemId_
        // are set; both run once at the end.
        const QSignalBlocker block(cmbType_);
        cmbType_->setCurrentIndex(ItemTypeEntryIndex(ItemType));
    }
    // Latin-1 maps each byte to one character, so GetItem's toLatin1 gives back the same bytes and
    // the character count equals the byte count.
    const QString data = QString::fromLatin1(ItemData);
    // A longer item than the box would hold is shown whole: cutting it would lose data.
    bigLimit_ = std::max<int>(BigLimit, data.size());
    // With the text signals blocked, filling the boxes does not overwrite the length label with
    // the text size.
    const QSignalBlocker smallBlock(txtSmallContents_);
    const QSignalBlocker bigBlock(txtBigContents_);
    txtSmallContents_->setText(data);
    txtBigContents_->setPlainText(data);
    // Problem builds the item from itemId_, so it must be set before CheckValue runs.
    itemId_ = ItemID;
    LayOut();
    CheckValue();
}

// Builds a flash item from itemId_ and the current type and text and returns ItemProblem's text.
// The length label plays no part.
QString frmFileItemEditor::Problem() const
{
    int32_t type = 0, length = 0;
    std::string data;
    GetItem(type, length, data);
    return QString::fromLatin1(ItemProblem(MakeFlashItem(itemId_, type, data)));
}

void frmFileItemEditor::CheckValue()
{
    const QString problem = Problem();
    // Taken before the label changes, so the check below can tell whether the line appeared or
    // vanished.
    const bool shown = !labProblem_->isHidden();
    labProblem_->setText(problem);
    labProblem_->setVisible(!problem.isEmpty());
    // Equal values mean the visibility flipped. A shown label with no problem is now hidden; a
    // hidden label with a problem is now shown.
    if (shown == problem.isEmpty())
        LayOut(); // the line came or went: the dialog grows or shrinks by it
    QPalette marked = txtSmallContents_->palette();
    // With no problem, the text takes the dialog's normal colour again.
    marked.setColor(QPalette::Text, problem.isEmpty() ? palette().color(QPalette::Text) : QColor(Qt::red));
    txtSmallContents_->setPalette(marked);
    txtBigContents_->setPalette(marked);
}

void frmFileItemEditor::closeEvent(QCloseEvent *event)
{
    // The close is turned into accept(), so the dialog ends as Accepted and the caller takes the
    // typed values.
    event->ignore();
    accept();
}

void frmFileItemEditor::GetItem(int32_t &ItemType, int32_t &ItemLength, std::string &ItemData) const
{
    ItemType = ChosenType();
    ItemLength = labLength_->text().toInt();
    // Only the box that suits the type is read; the other box may hold text from before the type
    // changed.
    const QString text = ItemUsesSmallBox(ItemType) ? txtSmallContents_->text() : txtBigContents_->toPlainText();
    ItemData = text.toLatin1().toStdString();
}

// Maps the combo's entry text back to a type number.
int32_t frmFileItemEditor::ChosenType() const { return ItemTypeOfEntry(cmbType_->currentText().toStdString()); }

void frmFileItemEditor::ShowLength(int Characters) { labLength_->setText(QString::number(Characters)); }

void frmFileItemEditor::LayOut()
{
    const bool small = ItemUsesSmallBox(ChosenType());
    txtSmallContents_->setVisible(small);
    txtBigContents_->setVisible(!small);
    // Read after the visibility change, so the hint reflects the box now shown.
    const QSize hint = sizeHint();
    // The one-line layout is fixed to its hint height. The multi-line layout opens at least 420
    // pixels tall, may shrink to 300 and has no maximum.
    const int height = small ? hint.height() : std::max(hint.height(), 420);
    setMinimumSize(hint.width(), small ? hint.height() : 300);
    setMaximumHeight(small ? hint.height() : QWIDGETSIZE_MAX);
    // The width never shrinks below its current value, so a widened dialog keeps its width across
    // type changes.
    resize(std::max(width(), hint.width()), height);
}
