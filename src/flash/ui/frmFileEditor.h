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
    void StoreFromDialog(int32_t ItemID, int32_t ItemType, int32_t ItemLength, const std::string &ItemData);
    void ShowMessage(const std::string &Text);
    void EnableButtons(bool On);

    clsFFS &ffs_;
    int32_t fileId_;
    bool loaded_ = false;
    QTreeWidget *lstItems_;
    QPushButton *cmdItems_[3];
    QPushButton *cmdSave_;
    QPushButton *cmdClose_;
    QLabel *picMessage_;
    frmFileItemEditor *itemEditor_ = nullptr;
};
