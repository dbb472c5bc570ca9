#pragma once
#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QFileSystemModel;
class QPushButton;
class QTreeView;
class QTreeWidget;

// "Save All Flash Files to Disk...": a folder (drive and directory lists), a
// type of program files and the files of that type, each with a check box.
class frmSaveAllFiles : public QDialog
{
public:
    explicit frmSaveAllFiles(QWidget *parent = nullptr);

    void SetFolder(const std::string &Folder);
    std::string Folder() const { return folder_; }
    void SetTypes(const std::vector<std::string> &Types);
    void AddFile(const std::string &Title, int32_t FileID, int64_t Number);
    // Lists the files of type Index (0 user, 1 standard, 2 all), all checked.
    void SelectType(int Index);
    // The checked files in list order.
    std::vector<int32_t> CheckedFiles() const;
    // "Cancel" or the close box.
    bool Cancelled() const { return tag_ == "CANCEL"; }

protected:
    void reject() override;
    void showEvent(QShowEvent *event) override;

private:
    struct Offered {
        std::string Title;
        int32_t FileID;
        int64_t Number;
    };
    void DriveChosen(int Index);
    void ShowFolder(); // selects folder_ in the folder list

    QComboBox *drive_;
    QTreeView *directory_;
    QLabel *labFolder_;
    QFileSystemModel *folders_;
    QComboBox *cmbType_;
    QTreeWidget *lstFiles_;
    QPushButton *cmdSave_;
    QPushButton *cmdCancel_;
    std::vector<Offered> files_;
    std::string folder_;
    bool placing_ = false; // folder_ is shown as the folder list fills
    std::string tag_;
};
