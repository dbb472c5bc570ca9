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
    // Why the item as typed cannot be written; empty when it can.
    QString Problem() const;

  protected:
    // The close box keeps what was typed, as "OK" does; "Cancel" and Escape do not.
    void closeEvent(QCloseEvent *event) override;

  private:
    void LayOut();
    int32_t ChosenType() const;
    void ShowLength(int Characters);
    void CheckValue();

    QLabel *labItemId_;
    QComboBox *cmbType_;
    QLabel *labLength_;
    QLineEdit *txtSmallContents_;
    QPlainTextEdit *txtBigContents_;
    QLabel *labProblem_;
    QPushButton *cmdOK_;
    QPushButton *cmdCancel_;
    int32_t itemId_ = 0;
    int bigLimit_ = 32000;
};
