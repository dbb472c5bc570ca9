#pragma once
#include "FlashOpsUi.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QMdiSubWindow;
class QTreeWidget;
class QTreeWidgetItem;
class clsFFS;
class clsMain;
class frmComm;
struct DeviceConnection;

// "Flash Memory Files": the instrument's flash files as a tree (trvFiles) with
// a status line (stbInfo), and the file commands the main window routes to it.
// It works through the flash client; while an operation runs the main window's
// flash commands are off and a close request waits for the operation's end.
class frmExplorer : public QWidget, public FlashOpsUi
{
public:
    explicit frmExplorer(QWidget *parent = nullptr);
    ~frmExplorer() override;

    // Show system files (program numbers below 10, operating system files).
    bool SystemView = false;
    std::string RootName = "(no root name assigned)";
    // The connection changed: the next activation refreshes the tree.
    bool IsCommChange = false;
    // Attaching does not read the directory (scripts refresh later themselves).
    bool NoFileDisplay = false;
    // Messages go to standard error and questions are answered No.
    bool Unattended = false;
    // Identity texts for the root's properties; programs stopped and restarted
    // around scripts. Either may be null.
    const DeviceConnection *Device = nullptr;
    clsMain *Main = nullptr;
    // The folder file dialogs start in; the save-all dialog starts in ProgramFolderPath.
    std::string LastFolder;
    std::string ProgramFolderPath;
    // Called when the window is unloaded.
    std::function<void()> OnUnload;

    // The program-wide "Access System Files" setting (off at start, not stored).
    static bool &SystemFilesSetting();

    // Attaches the link and the client, reads the version and, unless
    // NoFileDisplay, the tree.
    void SetCommDevice(frmComm *CommDevice, clsFFS *FFS, const std::string &FFSconfigFile);
    bool Loaded() const { return loaded_; }

    void gui_Refresh();
    // Writes a flash program file into the flash (empty path: asks). True when written.
    bool gui_LoadFileToFlash(const std::string &FilePath);
    // FileID 0: the selected file; -1: save all (the path is then not used).
    void gui_SaveFileToDisk(int32_t FileID, const std::string &FilePath);
    // FileID 0: the selected file.
    void gui_DeleteFile(int32_t FileID);
    void gui_ShowProperties();
    bool gui_InitFlash();
    // Runs a script with its framing (empty path: asks). True when it ran to
    // its end.
    bool gui_AutoConfig(const std::string &FilePath);
    std::string gui_GetPrintText() const;

    // The main window tells the explorer that it became (in)active.
    void WindowActivated(bool Active);
    bool Refreshing() const { return refreshing_; }

    // FlashOpsUi: the status line, boxes, hourglass and flash commands.
    void SetStatus(const std::string &Text) override;
    void ShowMessage(BoxKind Kind, const std::string &Title, const std::string &Text) override;
    bool AskYesNo(const std::string &Title, const std::string &Text) override;
    void SetBusy(bool Busy) override;

    // One row per directory entry.
    struct FileRow {
        int32_t FileID = 0;
        int DirIndex = 0;
        std::string Title, SourceName, SourceDate;
    };
    const std::vector<FileRow> &Files() const { return files_; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    class Operation;
    void Refresh();
    void AddFileNode(QTreeWidgetItem *Parent, const FileRow &Row);
    QTreeWidgetItem *AddNode(QTreeWidgetItem *Parent, const std::string &Key, const std::string &Text);
    void NodeClicked(QTreeWidgetItem *Item);
    std::string SelectedKey() const;
    bool SelectedFileId(int32_t &FileID) const;
    const FileRow *FindRow(int32_t FileID) const;
    bool SaveOneFile(int32_t FileID, const std::string &Path);
    void SaveAllFiles();
    void ShowFileProperties(int32_t FileID);
    void ShowRootProperties();
    bool AskPath(bool Open, const std::string &Filter, const std::string &Title, std::string &Path,
                 const std::string &Suggested);
    void CloseWhenIdle();
    void Unload();

    QTreeWidget *trvFiles_;
    QLabel *stbInfo_;
    frmComm *comm_ = nullptr;
    clsFFS *ffs_ = nullptr;
    std::vector<FileRow> files_;
    bool loaded_ = false;
    bool refreshing_ = false;
    bool closeRequested_ = false;
    bool unloaded_ = false;
    bool watchingArea_ = false;
    int operations_ = 0;
    int busy_ = 0;
};
