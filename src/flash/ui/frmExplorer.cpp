/*
 * Provides the flash explorer window: a tree of the flash files under a root node, plus the gui_*
 * entry points for saving files to disk, loading .apf files into flash, deleting files,
 * initialising the directory, showing properties and running auto-config scripts. It also
 * implements FlashOpsUi, so those operations report through its status line and message boxes.
 * Refresh reads the directory, then the heading items of each shown file, into files_ rows and
 * tree nodes; each node stores its key under KeyRole. Public operations hold an Operation guard,
 * so a close that arrives mid-operation or mid-refresh is deferred and carried out by
 * CloseWhenIdle. SetBusy nests through a counter.
 */
#include "frmExplorer.h"

#include "ApfFile.h"
#include "AutoConfigRun.h"
#include "DeviceConnection.h"
#include "ExplorerProperties.h"
#include "ExplorerTree.h"
#include "FlashWriteOps.h"
#include "MiscStuff.h"
#include "ProgramFolder.h"
#include "ShellState.h"
#include "ShellWindow.h"
#include "UserFolders.h"
#include "clsFFS.h"
#include "frmComm.h"
#include "frmExplorerProp.h"
#include "frmFileEditor.h"
#include "frmSaveAllFiles.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <iostream>

namespace {
// Filters are "Description|pattern" pairs. The text goes unchanged to the main window's file
// dialog, and is converted by QtFilter when there is no main window.
const char *const ApfFilter = "Flash Program File (*.apf)|*.apf|All Files (*.*)|*.*";
const char *const AcxFilter = "Auto-Config Files (*.acx)|*.acx|All Files (*.*)|*.*";
// Node keys are "Root", the group keys, "NoFiles", or FileNodeKey(id) for a file. FileIdFromKey
// turns a key back into an ID.
constexpr int KeyRole = Qt::UserRole;

QString Latin1(const std::string &Text) { return QString::fromLatin1(Text); }

// "Description|pattern|..." as a Qt file dialog filter.
QString QtFilter(const std::string &Filter)
{
    const QStringList parts = Latin1(Filter).split('|');
    QStringList out;
    // Parts are taken in pairs, and an unpaired last part is dropped. For example, "All Files
    // (*.*)|*.*" becomes "All Files (*.*) (*.*)". Semicolons inside a pattern become spaces,
    // because ";;" separates filters in Qt.
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
    return out.join(";;");
}
} // namespace

// Counts the public operations running, so a close waits for the outermost one.
class frmExplorer::Operation
{
public:
    explicit Operation(frmExplorer &E) : e_(E) { ++e_.operations_; }
    ~Operation()
    {
        // Only the outermost guard reaches zero, so a deferred close happens after the whole
        // nested operation has ended.
        if (--e_.operations_ == 0)
            e_.CloseWhenIdle();
    }
    // Copying is deleted so that each guard changes the count exactly once.
    Operation(const Operation &) = delete;
    Operation &operator=(const Operation &) = delete;

private:
    frmExplorer &e_;
};

// Returns a reference into the shared shell state. SystemView is this window's own copy, which is
// reloaded from the setting after the root properties dialog reports an update.
bool &frmExplorer::SystemFilesSetting() { return Shell().SystemView; }

frmExplorer::frmExplorer(QWidget *parent) : QWidget(parent)
{
    setObjectName("frmExplorer");
    setWindowTitle("Flash Memory Files");
    // With WA_DeleteOnClose, a close also destroys the window, and the destructor calls Unload;
    // the unloaded_ guard keeps the second call from repeating the work.
    setAttribute(Qt::WA_DeleteOnClose);
    trvFiles_ = new QTreeWidget(this);
    trvFiles_->setObjectName("trvFiles");
    trvFiles_->setHeaderHidden(true);
    trvFiles_->setColumnCount(1);
    trvFiles_->setContextMenuPolicy(Qt::CustomContextMenu);
    stbInfo_ = new QLabel(this);
    stbInfo_->setObjectName("stbInfo");
    stbInfo_->setFrameShape(QFrame::StyledPanel);
    stbInfo_->setFrameShadow(QFrame::Sunken);
    stbInfo_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long message must not widen the window.
    stbInfo_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(trvFiles_, 1);
    layout->addWidget(stbInfo_);
    resize(460, 380);

    // An installed program's folder is not the user's: dialogs start in the projects folder.
    const UserFolders user = FoldersFor(ProgramFolder());
    LastFolder = user.Projects;
    ProgramFolderPath = user.Installed ? user.Projects : ProgramFolder();

    // Both clicks and current-item changes go to NodeClicked, so keyboard navigation updates the
    // status line too.
    connect(trvFiles_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { NodeClicked(item); });
    connect(trvFiles_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *item) { NodeClicked(item); });
    connect(trvFiles_, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // A right-click selects the node under the cursor before showing properties. A click on
        // empty space keeps the current selection.
        if (QTreeWidgetItem *item = trvFiles_->itemAt(at))
            trvFiles_->setCurrentItem(item);
        gui_ShowProperties();
    });
}

frmExplorer::~frmExplorer() { Unload(); }

void frmExplorer::Unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    Shell().ExplorerOpen = false;
    // The active view is cleared only if it still belongs to the explorer.
    if (Shell().ActiveView == ActiveViewExplorer)
        Shell().ActiveView = ActiveViewNone;
    if (ShellWindow *main = MainWindow()) {
        main->EnableForExplorer(false);
        main->SetTBstatus("Print", false);
    }
    if (OnUnload)
        OnUnload();
}

void frmExplorer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    // The connection to subWindowActivated is made once, on the first show inside an MDI area. If
    // the sub-window is already active at that moment, the activation is applied directly, since
    // the signal may have fired before the connection existed.
    if (watchingArea_ || !sub || !sub->mdiArea())
        return;
    watchingArea_ = true;
    connect(sub->mdiArea(), &QMdiArea::subWindowActivated, this,
            [this, sub](QMdiSubWindow *active) { WindowActivated(active == sub); });
    if (sub->mdiArea()->activeSubWindow() == sub)
        WindowActivated(true);
}

void frmExplorer::WindowActivated(bool Active)
{
    ShellWindow *main = MainWindow();
    if (!Active) {
        if (main) {
            main->EnableForExplorer(false);
            main->SetTBstatus("Print", false);
        }
        if (Shell().ActiveView == ActiveViewExplorer)
            Shell().ActiveView = ActiveViewNone;
        return;
    }
    if (main) {
        // Commands are re-enabled only when no busy period is running.
        main->EnableForExplorer(busy_ == 0);
        main->SetTBstatus("Print", true);
    }
    Shell().ActiveView = ActiveViewExplorer;
    // A connection change is handled only outside an operation. IsCommChange stays set, so the
    // next activation tries again. The refresh is posted to run after the activation has finished.
    if (IsCommChange && ffs_ && comm_ && operations_ == 0) {
        IsCommChange = false;
        ffs_->SetConnectStatus(comm_->ConnectStatus());
        // A new connection may be a new instrument: the next read loads its block again.
        ffs_->SetReCache(true);
        QTimer::singleShot(0, this, [this] { gui_Refresh(); });
    }
}

void frmExplorer::closeEvent(QCloseEvent *event)
{
    // A close is refused while an operation or refresh is running and recorded instead. The
    // refresh loop checks closeRequested_ after each entry and stops early.
    if (operations_ > 0 || refreshing_) {
        // Closed once the running operation has ended.
        closeRequested_ = true;
        if (refreshing_)
            SetStatus("Closing after the current entry...");
        event->ignore();
        return;
    }
    event->accept();
    Unload();
}

void frmExplorer::CloseWhenIdle()
{
    if (!closeRequested_)
        return;
    closeRequested_ = false;
    // The close is posted, so it runs after the ending operation has fully returned; closing at
    // once could delete the window while its methods are still on the stack. The MDI sub-window is
    // closed so that its frame goes too.
    QTimer::singleShot(0, this, [this] {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->close();
        else
            close();
    });
}

void frmExplorer::SetCommDevice(frmComm *CommDevice, clsFFS *FFS, const std::string &FFSconfigFile)
{
    Operation op(*this);
    comm_ = CommDevice;
    ffs_ = FFS;
    if (ffs_) {
        ffs_->SetCommDevice(comm_, FFSconfigFile);
        // An empty ErrorStr means the link was attached and the file system answered.
        if (!ffs_->ErrorStr().empty()) {
            SetStatus(ffs_->ErrorStr());
        } else {
            SetStatus("Initialized.");
            if (!NoFileDisplay)
                Refresh();
        }
    }
    // loaded_ is set even when the connection failed.
    loaded_ = true;
}

// ---- FlashOpsUi ----------------------------------------------------------

void frmExplorer::SetStatus(const std::string &Text)
{
    stbInfo_->setText(Latin1(Text));
    stbInfo_->repaint();
}

void frmExplorer::ShowMessage(BoxKind Kind, const std::string &Title, const std::string &Text)
{
    // In unattended mode, messages go to standard error so that no box waits for a user.
    if (Unattended) {
        std::cerr << Title << ": " << Text << std::endl;
        return;
    }
    const QMessageBox::Icon icon = Kind == BoxKind::Information ? QMessageBox::Information
                                   : Kind == BoxKind::Warning   ? QMessageBox::Warning
                                                                : QMessageBox::Critical;
    QMessageBox box(icon, Latin1(Title), Latin1(Text), QMessageBox::Ok, this);
    box.exec();
}

bool frmExplorer::AskYesNo(const std::string &Title, const std::string &Text)
{
    if (Unattended) {
        std::cerr << Title << ": " << Text << " (answered No)" << std::endl;
        return false;
    }
    QMessageBox box(QMessageBox::Question, Latin1(Title), Latin1(Text), QMessageBox::Yes | QMessageBox::No, this);
    return box.exec() == QMessageBox::Yes;
}

void frmExplorer::SetBusy(bool Busy)
{
    ShellWindow *main = MainWindow();
    if (Busy) {
        // Only the first of nested SetBusy(true) calls sets the cursor and disables commands. For
        // true, true, false, false the cursor is set once and restored once.
        if (busy_++ == 0) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            if (main)
                main->EnableForExplorer(false);
        }
        return;
    }
    // An unmatched SetBusy(false) at zero is ignored rather than driving the count negative.
    if (busy_ == 0 || --busy_ > 0)
        return;
    QApplication::restoreOverrideCursor();
    if (main)
        main->EnableForExplorer(true);
}

// ---- The tree ------------------------------------------------------------

QTreeWidgetItem *frmExplorer::AddNode(QTreeWidgetItem *Parent, const std::string &Key, const std::string &Text)
{
    // A node with no parent becomes a top-level item. Nodes start expanded.
    auto *item = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(trvFiles_);
    item->setText(0, Latin1(Text));
    item->setData(0, KeyRole, QString::fromStdString(Key));
    item->setExpanded(true);
    return item;
}

void frmExplorer::gui_Refresh()
{
    Operation op(*this);
    // The Operation guard lets a close wait for a refresh started from the interface. Internal
    // callers call Refresh directly from inside their own guarded operation.
    Refresh();
}

void frmExplorer::Refresh()
{
    // The refresh returns silently when the client is busy or a refresh is already running.
    // Directory reads process events, so this method can be entered again while it runs.
    if (!ffs_ || ffs_->Busy() || refreshing_)
        return;
    refreshing_ = true;
    ShellWindow *main = MainWindow();
    if (main)
        main->EnableForBusy(true);
    SetBusy(true);
    SetStatus("Getting Directory Information...");
    trvFiles_->clear();
    files_.clear();
    QTreeWidgetItem *root = AddNode(nullptr, "Root", RootName);

    int32_t count = 0;
    if (ffs_->ReadDirectory(count)) {
        SetStatus("Getting File Information...");
        QTreeWidgetItem *upf = AddNode(root, "UPF", "User Program Files");
        QTreeWidgetItem *spf = SystemView ? AddNode(root, "SPF", "System Program Files") : nullptr;
        QTreeWidgetItem *os = SystemView ? AddNode(root, "OS", "Operating System Files") : nullptr;
        std::vector<int32_t> shown;
        for (int i = 0; i < count && !closeRequested_; ++i) {
            bool status = false;
            int32_t id = 0, offset = 0, length = 0;
            if (!ffs_->ReadDirInfo(i, status, id, offset, length))
                break;
            // A row is stored for every directory entry, including hidden and repeated IDs,
            // together with its directory index. FindRow returns the first row for an ID, which is
            // the one whose title is filled in here.
            files_.push_back({id, i, {}, {}, {}});
            const ExplorerGroup group = GroupForFile(id, SystemView);
            if (group == ExplorerGroup::Hidden || std::find(shown.begin(), shown.end(), id) != shown.end())
                continue;
            shown.push_back(id);
            FileRow &row = files_.back();
            int32_t items = 0;
            // Only the title, source name and source date items are kept from the short read.
            if (ffs_->ReadFileShort(id, items, 200)) {
                for (const FlashItem &item : ffs_->Items()) {
                    if (item.ItemID == ItemIdTitle)
                        row.Title = item.ItemData;
                    else if (item.ItemID == ItemIdSourceName)
                        row.SourceName = item.ItemData;
                    else if (item.ItemID == ItemIdSourceDate)
                        row.SourceDate = item.ItemData;
                }
            } else {
                // When the read fails, the error text replaces the title, so the file still gets a
                // node.
                row.Title = ffs_->ErrorStr();
            }
            QTreeWidgetItem *parent = group == ExplorerGroup::UserPrograms     ? upf
                                      : group == ExplorerGroup::SystemPrograms ? spf
                                                                               : os;
            AddNode(parent, FileNodeKey(id), FileNodeText(id, row.Title));
            trvFiles_->viewport()->update();
        }
        // "(no files)" appears only when the directory is empty; if every file is hidden, the
        // groups are simply left empty.
        if (count == 0)
            AddNode(root, "NoFiles", "(no files)");
        upf->sortChildren(0, Qt::AscendingOrder);
        if (spf)
            spf->sortChildren(0, Qt::AscendingOrder);
        trvFiles_->setCurrentItem(root);
        // Selecting the root makes the status line show the free space once loading has finished.
        NodeClicked(root);
    } else {
        SetStatus(ffs_->ErrorStr());
        AddNode(root, "NoFiles", "(no files)");
    }
    SetBusy(false);
    refreshing_ = false;
    if (main)
        main->EnableForBusy(false);
}

void frmExplorer::NodeClicked(QTreeWidgetItem *Item)
{
    // While a refresh runs, only the root is handled, because the rows of other nodes may still be
    // incomplete.
    if (!Item || (refreshing_ && Item->data(0, KeyRole).toString() != "Root"))
        return;
    SetStatus("");
    const std::string key = Item->data(0, KeyRole).toString().toStdString();
    if (key == "Root") {
        // The root shows no space figures until a directory has been read successfully.
        if (!ffs_ || !ffs_->DirectoryValid())
            return;
        int64_t left = 0, total = 0;
        ffs_->SpaceLeft(left, total);
        SetStatus(FreeSpaceText(left, total));
        return;
    }
    int32_t id = 0;
    // Source name and date are shown only for IDs at or above FileIdProgram.
    if (FileIdFromKey(key, id) && id >= FileIdProgram)
        if (const FileRow *row = FindRow(id))
            SetStatus(SourceText(row->SourceName, row->SourceDate));
}

std::string frmExplorer::SelectedKey() const
{
    const QTreeWidgetItem *item = trvFiles_->currentItem();
    return item ? item->data(0, KeyRole).toString().toStdString() : std::string();
}

bool frmExplorer::SelectedFileId(int32_t &FileID) const { return FileIdFromKey(SelectedKey(), FileID); }

const frmExplorer::FileRow *frmExplorer::FindRow(int32_t FileID) const
{
    for (const FileRow &row : files_)
        if (row.FileID == FileID)
            return &row;
    return nullptr;
}

namespace {
void AddListing(const QTreeWidgetItem *Item, ListingNode &Node)
{
    Node.Text = Item->text(0).toLatin1().toStdString();
    Node.Expanded = Item->isExpanded();
    for (int i = 0; i < Item->childCount(); ++i) {
        Node.Children.emplace_back();
        AddListing(Item->child(i), Node.Children.back());
    }
}
} // namespace

std::string frmExplorer::gui_GetPrintText() const
{
    // An empty tree still prints the root name, followed by CR LF.
    if (trvFiles_->topLevelItemCount() == 0)
        return RootName + "\r\n";
    ListingNode root;
    AddListing(trvFiles_->topLevelItem(0), root);
    return ListingText(root);
}

// ---- Files to and from disk ---------------------------------------------

bool frmExplorer::AskPath(bool Open, const std::string &Filter, const std::string &Title, std::string &Path,
                          const std::string &Suggested)
{
    // Path is cleared first, so a cancelled dialog leaves it empty and the method returns false.
    Path.clear();
    if (ShellWindow *main = MainWindow()) {
        std::string name = Suggested;
        main->GetFileDialogName(LastFolder, Filter, Path, name, Open, Title);
    } else {
        // Save dialogs start on the suggested name inside LastFolder; open dialogs start on the
        // folder only.
        const QString start = Latin1(FolderPath(LastFolder, Open ? std::string() : Suggested));
        const QString chosen = Open ? QFileDialog::getOpenFileName(this, Latin1(Title), start, QtFilter(Filter))
                                    : QFileDialog::getSaveFileName(this, Latin1(Title), start, QtFilter(Filter));
        Path = chosen.toLatin1().toStdString();
    }
    if (Path.empty())
        return false;
    // The next dialog starts in the folder of the file just chosen.
    LastFolder = QFileInfo(Latin1(Path)).absolutePath().toLatin1().toStdString();
    return true;
}

bool frmExplorer::SaveOneFile(int32_t FileID, const std::string &Path)
{
    // When the client is busy, the method returns false without any message.
    if (!ffs_ || ffs_->Busy())
        return false;
    SetBusy(true);
    SetStatus("Reading file from flash memory...");
    int32_t items = 0;
    bool saved = false;
    if (ffs_->ReadFile(FileID, items)) {
        SetStatus("Saving file to disk...");
        ApfFile file;
        file.FileID = FileID;
        file.Items = ffs_->Items();
        std::string error;
        saved = WriteApfFile(Path, file, error);
        if (!saved)
            ShowMessage(BoxKind::Critical, "Error in Saving File to Disk", error);
    }
    SetStatus("Done");
    SetBusy(false);
    return saved;
}

void frmExplorer::gui_SaveFileToDisk(int32_t FileID, const std::string &FilePath)
{
    Operation op(*this);
    // An ID of -1 means save all files, and 0 means use the selected node.
    if (FileID == -1) {
        SaveAllFiles();
        return;
    }
    if (FileID == 0 && !SelectedFileId(FileID)) {
        ShowMessage(BoxKind::Information, "Read Program File...",
                    "Click the mouse on the program file to save to disk.");
        return;
    }
    std::string path = FilePath;
    if (path.empty()) {
        const FileRow *row = FindRow(FileID);
        const std::string suggested = row ? ApfNameForFile(row->SourceName, FileID) : "*.apf";
        AskPath(false, ApfFilter, "Save Flash File to:", path, suggested);
    }
    // The "*.apf" placeholder, which is suggested when no row is known, is treated as no choice.
    if (path.empty() || path == "*.apf")
        return;
    SaveOneFile(FileID, path);
}

void frmExplorer::SaveAllFiles()
{
    frmSaveAllFiles dialog(this);
    dialog.SetFolder(ProgramFolderPath);
    dialog.SetTypes(SaveAllTypeNames());
    // Only files in the save-all range are offered. Their titles come from the last refresh.
    for (const FileRow &row : files_)
        if (InSaveAllRange(row.FileID))
            dialog.AddFile(row.Title, row.FileID, ProgramNumberOf(row.FileID));
    dialog.SelectType(0);
    if (dialog.exec() != QDialog::Accepted || dialog.Cancelled())
        return;
    const std::string folder = dialog.Folder();
    const std::vector<int32_t> checked = dialog.CheckedFiles();
    ShellWindow *main = MainWindow();
    const QString shownFolder = QDir::toNativeSeparators(Latin1(folder));
    int k = 0;
    for (int32_t id : checked) {
        ++k;
        const FileRow *row = FindRow(id);
        const std::string title = row ? row->Title : std::string();
        const std::string name = ApfNameForFile(row ? row->SourceName : std::string(), id);
        const std::string path = FolderPath(folder, name);
        const QFileInfo target(Latin1(path));
        // An existing path that is not a file is reported and skipped. An existing file is
        // overwritten only when the user says yes. In either case the loop moves on to the next
        // file.
        if (target.exists()) {
            if (!target.isFile()) {
                ShowMessage(BoxKind::Critical, "Save Program Error", path + " is not a file.");
                continue;
            }
            if (!AskYesNo("Save Program:  " + title,
                          "The file:  " + name + " already exists in the directory:  " +
                              (shownFolder + QDir::separator()).toLatin1().toStdString() +
                              ".  Do you wish to overwrite the file?"))
                continue;
        }
        // The progress is shown as a position in the checked list, for example "Saving (2/5) :
        // title    [name]".
        if (main)
            main->SetStatusTexts("Saving (" + std::to_string(k) + "/" + std::to_string(checked.size()) + ") :  " +
                                     title + "    [" + name + "]",
                                 "Busy");
        SaveOneFile(id, path);
    }
    if (main)
        main->SetStatusPanel("Ready");
}

bool frmExplorer::gui_LoadFileToFlash(const std::string &FilePath)
{
    Operation op(*this);
    std::string path = FilePath;
    if (path.empty())
        AskPath(true, ApfFilter, "Load Flash File from:", path, std::string());
    if (path.empty() || path == "*.apf" || !ffs_)
        return false;
    int32_t id = 0;
    std::string error;
    if (!ReadApfFileID(path, id, error)) {
        ShowMessage(BoxKind::Critical, "Error in Saving File to Flash", error);
        return false;
    }
    // System files are refused unless the system view is enabled.
    if (IsSystemFlashFile(id) && !SystemView) {
        ShowMessage(BoxKind::Warning, "System File Access",
                    "Saving system files to the flash is not allowed, unless the System Access option has been "
                    "enabled.");
        return false;
    }
    if (ffs_->Busy())
        return false;
    // The lookup gives the writer the titles of files that are already listed.
    const FileTitleLookup listed = [this](int32_t FileID, std::string &Title) {
        const FileRow *row = FindRow(FileID);
        if (row)
            Title = row->Title;
        return row != nullptr;
    };
    const FlashWriteResult result = WriteProgramFileToFlash(*ffs_, *this, path, listed, true);
    // The tree is reloaded only when the write finished.
    if (result == FlashWriteResult::Done)
        Refresh();
    return result == FlashWriteResult::Done;
}

// ---- Delete, initialise, properties, scripts ------------------------------

void frmExplorer::gui_DeleteFile(int32_t FileID)
{
    Operation op(*this);
    if (FileID == 0 && !SelectedFileId(FileID)) {
        ShowMessage(BoxKind::Information, "Delete Flash File",
                    "Choose the file to delete by selecting it with the mouse.");
        return;
    }
    const FileRow *row = FindRow(FileID);
    if (!row || !ffs_)
        return;
    // The bits above the lowest 16 are compared with FileIdProgram. A match counts as a program
    // file; any other ID gets the system-file warning.
    const bool program = (FileID & ~0xFFFF) == FileIdProgram;
    const std::string question =
        program ? "Are you sure you want to delete the file:\r\n\r\n" + row->Title
                : "Are you sure you want to delete the SYSTEM FILE:\r\n\r\n" + row->Title +
                      "\r\n\r\nThe system may be adversely affected.";
    // Busy is checked after the answer, because the question can stay open for any length of time.
    if (!AskYesNo("Delete File", question) || ffs_->Busy())
        return;
    SetBusy(true);
    SetStatus("Updating directory information...");
    // The directory is saved only if the delete succeeded. The tree is reloaded either way.
    const bool done = ffs_->DeleteFile(FileID) && ffs_->SaveDirectory();
    SetBusy(false);
    if (!done && !ffs_->ErrorStr().empty())
        ShowMessage(BoxKind::Warning, "Delete File", ffs_->ErrorStr());
    Refresh();
}

bool frmExplorer::gui_InitFlash()
{
    Operation op(*this);
    if (!ffs_ || ffs_->Busy())
        return false;
    SetBusy(true);
    SetStatus("Initializing the flash memory directory...");
    const bool done = ffs_->NewDirectory();
    SetBusy(false);
    if (!done) {
        SetStatus(ffs_->ErrorStr());
        ShowMessage(BoxKind::Warning, "Initialize Flash Memory", ffs_->ErrorStr());
        return false;
    }
    Refresh();
    return true;
}

bool frmExplorer::gui_AutoConfig(const std::string &FilePath)
{
    Operation op(*this);
    if (!ffs_ || ffs_->Busy() || !Main)
        return false;
    std::string path = FilePath;
    // A cancelled file dialog ends the call with false.
    if (path.empty() && !AskPath(true, AcxFilter, "Auto-Execute Config File to Open:", path, std::string()))
        return false;
    // The refresh in AfterScript runs before programs restart, unless NoFileDisplay is set.
    const AutoConfigOutcome outcome = RunAutoConfigFramed(*Main, *ffs_, *this, MainWindow(), path, [this] {
        if (!NoFileDisplay)
            Refresh();
    });
    // In unattended mode, each skipped line and any failure go to standard error with the script
    // path and line number.
    if (Unattended) {
        for (const auto &[line, text] : outcome.Skipped)
            std::cerr << path << ", line " << line << ": unknown command skipped: " << text << std::endl;
        if (!outcome.Completed)
            std::cerr << "Auto-Config failed: " << path
                      << (outcome.FailureLine > 0 ? ", line " + std::to_string(outcome.FailureLine) : std::string())
                      << ": " << outcome.Failure << std::endl;
    }
    return outcome.Completed;
}

void frmExplorer::gui_ShowProperties()
{
    Operation op(*this);
    const std::string key = SelectedKey();
    int32_t id = 0;
    if (key == "Root")
        ShowRootProperties();
    else if (FileIdFromKey(key, id))
        ShowFileProperties(id);
}

void frmExplorer::ShowRootProperties()
{
    if (!ffs_)
        return;
    int64_t left = 0, total = 0;
    ffs_->SpaceLeft(left, total);
    const DeviceConnection none;
    // Without a Device, a default DeviceConnection supplies the connection texts.
    const PropertyTexts texts = RootPropertyTexts(Device ? *Device : none, ffs_->FlashSize(), total, left);
    frmExplorerProp dialog(this);
    dialog.SetTexts(texts);
    dialog.SetSystemTab(true);
    dialog.SetEditFile(false, 0);
    dialog.InitFlash = [this] { gui_InitFlash(); };
    dialog.AutoConfig = [this] { gui_AutoConfig(std::string()); };
    dialog.exec();
    // The "Update" tag reloads SystemView from the shared setting before the tree is rebuilt.
    if (dialog.Tag() == "Update") {
        SystemView = SystemFilesSetting();
        Refresh();
    }
}

void frmExplorer::ShowFileProperties(int32_t FileID)
{
    if (!ffs_)
        return;
    PropertyTexts texts;
    // The unit parameters file is read from flash each time. All other files use the rows cached
    // by the last refresh.
    if (FileID == FileIdUnitParameters) {
        if (ffs_->Busy())
            return;
        SetBusy(true);
        int32_t items = 0;
        const bool read = ffs_->ReadFile(FileID, items);
        SetBusy(false);
        texts = UnitParameterTexts(read, ffs_->Items(), ffs_->ErrorStr());
    } else {
        const FileRow *row = FindRow(FileID);
        if (!row)
            return;
        FileFacts facts{FileID, row->Title, row->SourceName, row->SourceDate, 0, 0};
        const auto &dir = ffs_->Directory();
        // The directory index is bounds-checked against the current directory. If it is out of
        // range, length and address stay 0.
        if (row->DirIndex >= 0 && row->DirIndex < static_cast<int>(dir.size())) {
            facts.Length = dir[row->DirIndex].FileLength;
            facts.Address = static_cast<uint32_t>(dir[row->DirIndex].FileOffset);
        }
        texts = FilePropertyTexts(facts);
    }
    frmExplorerProp dialog(this);
    dialog.SetTexts(texts);
    dialog.SetSystemTab(false);
    dialog.SetEditFile(SystemFilesSetting(), FileID);
    dialog.EditFile = [this](int32_t id) {
        frmFileEditor editor(*ffs_, id, this);
        editor.exec();
    };
    dialog.exec();
    if (dialog.Tag() == "Update")
        Refresh();
}
