#pragma once
#include <QDialog>

#include <cstdint>
#include <string>

class QLabel;
class QPushButton;
class QTreeWidget;
class clsFFS;
class frmFileItemEditor;

// "File Contents:  ID=0x...": the items of one flash file, edited in the
// flash client's item list and saved back to the flash on request.
class frmFileEditor : public QDialog
{
public:
    frmFileEditor(clsFFS &FFS, int32_t FileID, QWidget *parent = nullptr);

    // Reads the file into the list (done on the first showing).
    void LoadFile();
    // The message area's text (empty when hidden).
    QString Message() const;
    // Whether items were changed since the file was read or saved.
    bool Modified() const { return modified_; }

  protected:
    void showEvent(QShowEvent *event) override;
    // "Close", the close box and Escape; refused while a save runs.
    void reject() override;

private:
    struct Row {
        int32_t ItemID = 0, ItemType = 0, ItemLength = 0;
        std::string ItemData;
    };
    void FillList();
    bool SelectedRow(Row &Out) const;
    void EditItem();
    void AddItem();
    void DeleteItem();
    void SaveToFlash();
    // The first item that cannot be written, shown and selected; true when none.
    bool ItemsWritable();
    // Saves the items and the directory and reads the file back; true on success.
    bool WriteToFlash();
    // With unsaved edits: Save, Discard or Cancel; true when the editor may close.
    bool MayClose();
    void StoreFromDialog(int32_t ItemID, int32_t ItemType, int32_t ItemLength, const std::string &ItemData,
                         bool NewItem = false);
    void ShowMessage(const std::string &Text);
    void EnableButtons(bool On);

    clsFFS &ffs_;
    int32_t fileId_;
    bool loaded_ = false;
    bool modified_ = false;
    QTreeWidget *lstItems_;
    QPushButton *cmdItems_[3];
    QPushButton *cmdSave_;
    QPushButton *cmdClose_;
    QLabel *picMessage_;
    frmFileItemEditor *itemEditor_ = nullptr;
};
