/*
 * Shows the items of one flash file, lets the user edit, add and delete them in the clsFFS
 * client's copy, and writes the file back to the flash. The first showEvent defers LoadFile to the
 * event loop; LoadFile reads the file into the client, and FillList rebuilds the rows from
 * ReadItemInfo, keeping the identifier, type, full data and a problem text in roles on each row.
 * Edit, Add and Delete change the client's items, refill the list and set modified_. Saving first
 * checks every row's problem through ItemsWritable, and WriteToFlash then writes the file and the
 * directory and reloads. Closing with unsaved changes offers Save, Discard or Cancel.
 */
#include "frmFileEditor.h"

#include "ExplorerProperties.h"
#include "FlashImage.h"
#include "FlashItemText.h"
#include "clsFFS.h"
#include "frmFileItemEditor.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The enum order matters: MarkRow loops from ColId to ColContents.
enum Column { ColId, ColType, ColLength, ColContents };
// All four roles are stored on the ColId cell of a row.
constexpr int ItemIdRole = Qt::UserRole;     // the row's key: "F" + identifier
constexpr int ItemTypeRole = Qt::UserRole + 1; // the row's tag: the item type
constexpr int ItemDataRole = Qt::UserRole + 2; // the data in full
constexpr int ProblemRole = Qt::UserRole + 3;  // why the item cannot be written; empty when it can

// Marks a row whose item cannot be written: red text, the reason as its tip.
void MarkRow(QTreeWidgetItem *Row, const std::string &Problem)
{
    // An empty problem is stored too, so ItemsWritable reads an empty text for a writable row.
    Row->setData(ColId, ProblemRole, QString::fromLatin1(Problem));
    if (Problem.empty())
        return;
    for (int c = ColId; c <= ColContents; ++c) {
        Row->setForeground(c, QColor(Qt::red));
        // The contents cell keeps its data preview as its tip and only turns red.
        if (c != ColContents)
            Row->setToolTip(c, QString::fromLatin1(Problem));
    }
}
} // namespace

frmFileEditor::frmFileEditor(clsFFS &FFS, int32_t FileID, QWidget *parent)
    : QDialog(parent), ffs_(FFS), fileId_(FileID)
{
    setObjectName("frmFileEditor");
    setWindowTitle(QString::fromStdString("File Contents:  ID=0x" + HexId(FileID)));
    setProperty("Tag", QString::number(FileID));

    lstItems_ = new QTreeWidget(this);
    lstItems_->setObjectName("lstItems");
    lstItems_->setColumnCount(4);
    lstItems_->setHeaderLabels({"Item ID", "Type", "Length", "Contents"});
    lstItems_->setRootIsDecorated(false);
    lstItems_->setAllColumnsShowFocus(true);
    lstItems_->setUniformRowHeights(true);
    // A fixed-width font, so the column widths measured below fit every row.
    lstItems_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    const QFontMetrics fm(lstItems_->font());
    lstItems_->setColumnWidth(ColId, fm.horizontalAdvance("Item ID") + 24);
    lstItems_->setColumnWidth(ColType, fm.horizontalAdvance("Integer") + 24);
    lstItems_->setColumnWidth(ColLength, fm.horizontalAdvance("Length ") + 24);

    const char *captions[3] = {"Edit...", "Add...", "Delete"};
    auto *buttons = new QVBoxLayout;
    for (int i = 0; i < 3; ++i) {
        cmdItems_[i] = new QPushButton(captions[i], this);
        cmdItems_[i]->setObjectName(QString("cmdItems%1").arg(i));
        buttons->addWidget(cmdItems_[i]);
    }
    buttons->addSpacing(16);
    cmdSave_ = new QPushButton("Save to Flash", this);
    cmdSave_->setObjectName("cmdSave");
    buttons->addWidget(cmdSave_);
    buttons->addStretch(1);
    cmdClose_ = new QPushButton("Close", this);
    cmdClose_->setObjectName("cmdClose");
    buttons->addWidget(cmdClose_);

    picMessage_ = new QLabel(this);
    picMessage_->setObjectName("picMessage");
    picMessage_->setAlignment(Qt::AlignCenter);
    picMessage_->setFrameShape(QFrame::Box);
    picMessage_->setWordWrap(true);
    picMessage_->hide();

    auto *top = new QHBoxLayout;
    top->addWidget(lstItems_, 1);
    top->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(picMessage_);
    resize(640, 380);

    connect(cmdItems_[0], &QPushButton::clicked, this, [this] { EditItem(); });
    connect(cmdItems_[1], &QPushButton::clicked, this, [this] { AddItem(); });
    connect(cmdItems_[2], &QPushButton::clicked, this, [this] { DeleteItem(); });
    connect(lstItems_, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (cmdItems_[0]->isEnabled())
            EditItem();
    });
    connect(cmdSave_, &QPushButton::clicked, this, [this] { SaveToFlash(); });
    connect(cmdClose_, &QPushButton::clicked, this, [this] { reject(); });
    // Everything except Close stays disabled until LoadFile succeeds.
    EnableButtons(false);
}

// A hidden label counts as no message, so stale text left in it is ignored.
QString frmFileEditor::Message() const { return picMessage_->isVisible() ? picMessage_->text() : QString(); }

void frmFileEditor::ShowMessage(const std::string &Text)
{
    picMessage_->setText(QString::fromLatin1(Text));
    picMessage_->setVisible(!Text.empty());
    // repaint draws at once instead of waiting for the event loop, so a status such as "Saving
    // File..." is visible while the following call runs.
    picMessage_->repaint();
}

void frmFileEditor::EnableButtons(bool On)
{
    for (QPushButton *b : cmdItems_)
        b->setEnabled(On);
    cmdSave_->setEnabled(On);
}

void frmFileEditor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (loaded_)
        return;
    loaded_ = true;
    // Deferred so the dialog is on screen before the read starts; loaded_ keeps later show events
    // from reading again.
    QTimer::singleShot(0, this, [this] { LoadFile(); });
}

void frmFileEditor::reject()
{
    // While WriteToFlash runs, Close is disabled, so Escape and the close box are ignored until it
    // ends.
    if (cmdClose_->isEnabled() && MayClose())
        QDialog::reject();
}

bool frmFileEditor::MayClose()
{
    if (!modified_)
        return true;
    QMessageBox ask(QMessageBox::Question, "Save File",
                    "The items of this file have been changed.  Do you wish to save them to the flash before "
                    "closing?",
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    ask.setObjectName("SaveChanges");
    ask.setDefaultButton(QMessageBox::Save);
    switch (ask.exec()) {
    case QMessageBox::Save:
        // The dialog closes only when every row is writable and both writes succeed; otherwise it
        // stays open with the error shown.
        return ItemsWritable() && WriteToFlash();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

void frmFileEditor::LoadFile()
{
    // Set here as well because WriteToFlash calls LoadFile directly.
    loaded_ = true;
    EnableButtons(false);
    // On a busy client or a read error the buttons stay disabled and only Close works.
    if (ffs_.Busy()) {
        ShowMessage("Unable to read file contents. [FFSbusy]");
        return;
    }
    ShowMessage("Reading File...");
    int32_t items = 0;
    if (!ffs_.ReadFile(fileId_, items)) {
        ShowMessage("Error:  " + ffs_.ErrorStr());
        return;
    }
    FillList();
    modified_ = false;
    EnableButtons(true);
}

void frmFileEditor::FillList()
{
    lstItems_->clear();
    ShowMessage("Load Items...");
    // ItemCount counts slots and only in-use slots become rows, so a row's position need not match
    // its slot index.
    for (int i = 0; i < ffs_.ItemCount(); ++i) {
        int32_t id = 0, length = 0, type = 0;
        std::string data;
        bool inUse = false;
        if (!ffs_.ReadItemInfo(i, id, length, type, data, inUse)) {
            ShowMessage("Error: " + ffs_.ErrorStr());
            return;
        }
        if (inUse) {
            FlashItem item;
            item.ItemID = id;
            item.ItemType = type;
            item.ItemLength = length;
            item.ItemData = data;
            auto *row = new QTreeWidgetItem(lstItems_);
            row->setText(ColId, QString::fromStdString(ItemIdText(id)));
            row->setText(ColType, QString::fromStdString(ItemTypeName(type)));
            row->setText(ColLength, QString::number(length));
            row->setText(ColContents, QString::fromLatin1(ItemDataPreview(data, 96)));
            row->setToolTip(ColContents, QString::fromLatin1(ItemDataPreview(data, 512)));
            row->setData(ColId, ItemIdRole, QString("F%1").arg(id));
            row->setData(ColId, ItemTypeRole, type);
            // Latin-1 maps each byte to one character, so SelectedRow recovers exactly the same
            // bytes.
            row->setData(ColId, ItemDataRole, QString::fromLatin1(data));
            MarkRow(row, ItemProblem(item));
        }
        // An error from ReadItemInfo returns before this line, so that error stays visible.
        ShowMessage("");
    }
}

bool frmFileEditor::SelectedRow(Row &Out) const
{
    const QTreeWidgetItem *row = lstItems_->currentItem();
    // The current row must also be selected; with an empty list or no selection, Edit, Add and
    // Delete do nothing.
    if (lstItems_->topLevelItemCount() == 0 || !row || !row->isSelected())
        return false;
    // mid(1) drops the "F" prefix of the key.
    Out.ItemID = row->data(ColId, ItemIdRole).toString().mid(1).toInt();
    Out.ItemType = row->data(ColId, ItemTypeRole).toInt();
    // The length comes from the displayed Length column.
    Out.ItemLength = row->text(ColLength).toInt();
    Out.ItemData = row->data(ColId, ItemDataRole).toString().toLatin1().toStdString();
    return true;
}

void frmFileEditor::StoreFromDialog(int32_t ItemID, int32_t ItemType, int32_t ItemLength,
                                    const std::string &ItemData, bool NewItem)
{
    if (!itemEditor_)
        itemEditor_ = new frmFileItemEditor(this);
    itemEditor_->SetItem(ItemID, ItemType, ItemLength, ItemData);
    if (itemEditor_->exec() != QDialog::Accepted) // "OK" and the close box keep what was typed, Cancel not
        return;
    int32_t type = 0, length = 0;
    std::string data;
    itemEditor_->GetItem(type, length, data);
    // The item is stored under the identifier it was opened with, with the type and data returned
    // by the dialog.
    ffs_.AddItem(ItemID, type, data);
    // Once set, modified_ stays set; an unchanged edit leaves it as it was, while a new item
    // always sets it.
    modified_ = modified_ || NewItem || type != ItemType || data != ItemData;
    FillList();
    // A value that cannot be written is said at once, not only when saving.
    ItemsWritable();
}

void frmFileEditor::EditItem()
{
    Row row;
    if (SelectedRow(row))
        StoreFromDialog(row.ItemID, row.ItemType, row.ItemLength, row.ItemData);
}

void frmFileEditor::AddItem()
{
    Row row;
    if (!SelectedRow(row))
        return;
    QInputDialog box(this);
    box.setObjectName("AddItem");
    box.setWindowTitle("Add Item");
    box.setLabelText("Item number to add:");
    box.setTextValue("0");
    if (box.exec() != QDialog::Accepted)
        return;
    int32_t id = 0;
    if (!ItemIdFromAnswer(box.textValue().toLatin1().toStdString(), id)) {
        ShowMessage("Error:  The item number is out of range.");
        return;
    }
    // A new item starts as ItemFloat with length 0 and no data.
    StoreFromDialog(id, ItemFloat, 0, std::string(), true);
}

void frmFileEditor::DeleteItem()
{
    Row row;
    if (!SelectedRow(row))
        return;
    QMessageBox box(QMessageBox::Question, "Delete Item", QString("Delete item # %1").arg(row.ItemID),
                    QMessageBox::Yes | QMessageBox::No, this);
    if (box.exec() != QMessageBox::Yes)
        return;
    // The item is removed by its identifier from the client's copy only; the flash changes only
    // when the file is saved.
    ffs_.DeleteItem(row.ItemID);
    modified_ = true;
    FillList();
}

bool frmFileEditor::ItemsWritable()
{
    for (int i = 0; i < lstItems_->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = lstItems_->topLevelItem(i);
        const QString problem = row->data(ColId, ProblemRole).toString();
        if (!problem.isEmpty()) {
            lstItems_->setCurrentItem(row);
            ShowMessage("Error:  " + problem.toLatin1().toStdString());
            return false;
        }
    }
    // This clears only an earlier error that begins with "Unable to save file: item"; other
    // messages, such as read errors, stay.
    if (Message().startsWith("Error:  Unable to save file: item"))
        ShowMessage("");
    return true;
}

void frmFileEditor::SaveToFlash()
{
    if (!ItemsWritable())
        return;
    QMessageBox ask(QMessageBox::Question, "Save File", "Do you wish to overwrite the existing file?",
                    QMessageBox::Yes | QMessageBox::No, this);
    if (ask.exec() != QMessageBox::Yes)
        return;
    WriteToFlash();
}

bool frmFileEditor::WriteToFlash()
{
    // Close is disabled too, so reject ignores close requests while writing.
    EnableButtons(false);
    cmdClose_->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool saved = false;
    if (ffs_.Busy()) {
        ShowMessage("Unable to save file contents. [FFSbusy]");
    } else {
        ShowMessage("Saving File...");
        if (!ffs_.SaveFile(fileId_)) {
            ShowMessage("Error:  " + ffs_.ErrorStr());
        } else {
            ShowMessage("Updating Directory...");
            if (!ffs_.SaveDirectory()) {
                ShowMessage("Error:  " + ffs_.ErrorStr());
            } else {
                saved = true;
                modified_ = false; // in the flash now, even if reading it back fails
                // Re-reads the file so the list shows what is now stored; on success it also
                // re-enables the buttons.
                LoadFile();
            }
        }
    }
    QApplication::restoreOverrideCursor();
    // The buttons come back on in every path, including after a failed write or a failed reload.
    EnableButtons(true);
    cmdClose_->setEnabled(true);
    return saved;
}
