#pragma once
#include <QDialog>

#include <cstdint>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Item Contents": one item of a flash file. Integer, Float and String items
// are edited in a one-line box, Big String, Binary and unknown types in a
// multi-line box; the length shown follows the characters typed.
class frmFileItemEditor : public QDialog
{
public:
    explicit frmFileItemEditor(QWidget *parent = nullptr);

    void SetItem(int32_t ItemID, int32_t ItemType, int32_t ItemLength, const std::string &ItemData);
    void GetItem(int32_t &ItemType, int32_t &ItemLength, std::string &ItemData) const;

private:
    void LayOut();
    int32_t ChosenType() const;
    void ShowLength(int Characters);

    QLabel *labItemId_;
    QComboBox *cmbType_;
    QLabel *labLength_;
    QLineEdit *txtSmallContents_;
    QPlainTextEdit *txtBigContents_;
    QPushButton *cmdOK_;
    int bigLimit_ = 32000;
};
