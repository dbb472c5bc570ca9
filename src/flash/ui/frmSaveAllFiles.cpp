/*
 * Dialog for saving flash files to disk: the user picks a target folder and ticks the files to
 * save. The folder comes from a drive combo and a directories-only QFileSystemModel tree. folder_
 * holds the path, and placing_ asks for it to be selected again as the model loads. AddFile only
 * stores files; SelectType lists those of one type, all checked, and CheckedFiles returns their
 * IDs. tag_ is empty after Save and "CANCEL" after any reject. Callers set types and files, select
 * a type and set the folder before showing.
 */
#include "frmSaveAllFiles.h"
#include "ExplorerTree.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

frmSaveAllFiles::frmSaveAllFiles(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmSaveAllFiles");
    setWindowTitle("Save All Flash Files to Disk...");

    drive_ = new QComboBox(this);
    drive_->setObjectName("drive");
    for (const QFileInfo &d : QDir::drives())
        drive_->addItem(QDir::toNativeSeparators(d.absolutePath()), d.absolutePath());
    folders_ = new QFileSystemModel(this);
    // Folders only, without the "." and ".." entries.
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    // Starts the model reading the file system from the root; listings arrive later, not at once.
    folders_->setRootPath(QDir::rootPath());
    directory_ = new QTreeView(this);
    directory_->setObjectName("directory");
    directory_->setModel(folders_);
    // Only the name column stays visible.
    for (int c = 1; c < folders_->columnCount(); ++c)
        directory_->hideColumn(c);
    directory_->setHeaderHidden(true);

    labFolder_ = new QLabel(this);
    labFolder_->setObjectName("labFolder");
    // Ignored horizontal policy keeps a long path from widening the layout.
    labFolder_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The folder list fills in the background: show the chosen folder once its parents are listed.
    connect(folders_, &QFileSystemModel::directoryLoaded, this, [this] { ShowFolder(); });

    cmbType_ = new QComboBox(this);
    cmbType_->setObjectName("cmbType");
    lstFiles_ = new QTreeWidget(this);
    lstFiles_->setObjectName("lstFiles");
    lstFiles_->setColumnCount(2);
    lstFiles_->setHeaderLabels({"Number", "Title"});
    lstFiles_->setRootIsDecorated(false);
    lstFiles_->header()->setStretchLastSection(true);
    // Wide enough for the header text plus 48 pixels.
    lstFiles_->setColumnWidth(0, fontMetrics().horizontalAdvance("Number") + 48);

    cmdSave_ = new QPushButton("Save Files", this);
    cmdSave_->setObjectName("cmdSave");
    cmdSave_->setDefault(true);
    cmdCancel_ = new QPushButton("Cancel", this);
    cmdCancel_->setObjectName("cmdCancel");

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Save to folder:", this), 0, 0);
    grid->addWidget(drive_, 1, 0);
    grid->addWidget(directory_, 2, 0);
    grid->addWidget(labFolder_, 3, 0);
    grid->addWidget(new QLabel("Files of type:", this), 0, 1);
    grid->addWidget(cmbType_, 1, 1);
    grid->addWidget(lstFiles_, 2, 1, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdSave_);
    buttons->addWidget(cmdCancel_);
    grid->addLayout(buttons, 4, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
    resize(620, 400);

    // activated fires only on a user choice, so SetFolder's setCurrentIndex does not reach
    // DriveChosen.
    connect(drive_, &QComboBox::activated, this, [this](int i) { DriveChosen(i); });
    // Runs for the user's clicks and for ShowFolder's selection. ShowFolder selects folder_
    // itself, so placing_ survives that case and later listings keep re-selecting the folder.
    connect(directory_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &index) {
                if (index.isValid()) {
                    const std::string chosen = folders_->filePath(index).toLatin1().toStdString();
                    if (chosen != folder_)
                        placing_ = false; // the user chose another folder
                    folder_ = chosen;
                    labFolder_->setText(QDir::toNativeSeparators(QString::fromLatin1(folder_)));
                }
            });
    // Also fires for programmatic changes; SelectType then finds the index already set.
    connect(cmbType_, &QComboBox::currentIndexChanged, this, [this](int i) { SelectType(i); });
    connect(cmdSave_, &QPushButton::clicked, this, [this] {
        // An empty tag_ marks Save, so Cancelled() is false.
        tag_.clear();
        accept();
    });
    connect(cmdCancel_, &QPushButton::clicked, this, [this] { reject(); });
    setTabOrder(drive_, directory_);
    setTabOrder(directory_, cmbType_);
    setTabOrder(cmbType_, lstFiles_);
    setTabOrder(lstFiles_, cmdSave_);
    setTabOrder(cmdSave_, cmdCancel_);
}

// QDialog routes Escape and the close box here as well, so all three count as cancelled.
void frmSaveAllFiles::reject()
{
    tag_ = "CANCEL";
    QDialog::reject();
}

void frmSaveAllFiles::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Queued with a zero delay, so the placing runs from the event loop after the show has been
    // handled.
    QTimer::singleShot(0, this, [this] { ShowFolder(); });
}

void frmSaveAllFiles::SetFolder(const std::string &Folder)
{
    folder_ = Folder;
    labFolder_->setText(QDir::toNativeSeparators(QString::fromLatin1(Folder)));
    // The folder is re-selected each time the model finishes a listing, until the user picks
    // another folder.
    placing_ = true;
    const QString path = QString::fromLatin1(Folder);
    // Prefix match ignoring case, and the last matching drive wins; "C:/Temp" selects the drive
    // "C:/". A single root "/" matches every absolute path.
    for (int i = 0; i < drive_->count(); ++i)
        if (path.startsWith(drive_->itemData(i).toString(), Qt::CaseInsensitive))
            drive_->setCurrentIndex(i);
    // May find nothing yet; the directoryLoaded connection retries as listings arrive.
    ShowFolder();
}

void frmSaveAllFiles::ShowFolder()
{
    if (!placing_)
        return;
    const QModelIndex index = folders_->index(QString::fromLatin1(folder_));
    // The index stays invalid until the model has listed the folder's parents; a later
    // directoryLoaded calls this again.
    if (!index.isValid())
        return;
    // Every ancestor is opened so the folder's row can be shown.
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        directory_->expand(up);
    directory_->setCurrentIndex(index); // the same folder: placing_ stays set
    directory_->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void frmSaveAllFiles::DriveChosen(int Index)
{
    const QString root = drive_->itemData(Index).toString();
    // For example, a drive with no medium: the combo and the tree go back to folder_'s drive and
    // folder.
    if (!QDir(root).isReadable()) {
        // A drive that cannot be opened reverts to the folder's drive.
        SetFolder(folder_);
        return;
    }
    const QModelIndex index = folders_->index(root);
    // The selection handler sets folder_ and labFolder_ from this index, and clears placing_ when
    // the root differs from folder_.
    directory_->setCurrentIndex(index);
    folder_ = root.toLatin1().toStdString();
}

void frmSaveAllFiles::SetTypes(const std::vector<std::string> &Types)
{
    // Blocked so the clear and refill do not run SelectType; the caller chooses the type
    // afterwards.
    const QSignalBlocker block(cmbType_);
    cmbType_->clear();
    for (const std::string &t : Types)
        cmbType_->addItem(QString::fromLatin1(t));
}

void frmSaveAllFiles::AddFile(const std::string &Title, int32_t FileID, int64_t Number)
{
    files_.push_back({Title, FileID, Number});
}

void frmSaveAllFiles::SelectType(int Index)
{
    // Called from code, the combo is moved without re-entering this method; called from the
    // handler, the index already matches.
    if (cmbType_->currentIndex() != Index) {
        const QSignalBlocker block(cmbType_);
        cmbType_->setCurrentIndex(Index);
    }
    // Rebuilding drops earlier ticks: every listed file starts checked again.
    lstFiles_->clear();
    for (const Offered &f : files_) {
        // SaveAllTypeShows decides from the file's number whether type Index lists it.
        if (!SaveAllTypeShows(Index, f.Number))
            continue;
        auto *row = new QTreeWidgetItem(lstFiles_);
        row->setText(0, QString::number(f.Number));
        row->setText(1, QString::fromLatin1(f.Title));
        // Column 0 carries the file's node key and column 1 its ID, which CheckedFiles reads.
        row->setData(0, Qt::UserRole, QString::fromStdString(FileNodeKey(f.FileID)));
        row->setData(1, Qt::UserRole, f.FileID);
        row->setCheckState(0, Qt::Checked);
    }
}

// Only rows of the current type's list count; files hidden by the type filter are never returned.
std::vector<int32_t> frmSaveAllFiles::CheckedFiles() const
{
    std::vector<int32_t> out;
    for (int i = 0; i < lstFiles_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = lstFiles_->topLevelItem(i);
        if (row->checkState(0) == Qt::Checked)
            out.push_back(row->data(1, Qt::UserRole).toInt());
    }
    return out;
}
