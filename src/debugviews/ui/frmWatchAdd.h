#pragma once
#include <QDialog>

#include <string>
#include <vector>

class QComboBox;
class QPushButton;
class clsHAL;

// "Add To Watch": offers every property of the target that can be read as
// "Property: NAME" and takes a typed property name or any typed query as well.
// Result() is "name|query", or empty when the dialog was closed without "Add".
class frmWatchAdd : public QDialog
{
  public:
    frmWatchAdd(const clsHAL *Hal, QWidget *Parent = nullptr);
    const std::string &Result() const { return result_; }
    QComboBox *Combo() const { return cmbAdd_; }
    // What "Add" does.
    void AddClicked();

  private:
    std::vector<std::string> names_;
    std::string result_;
    QComboBox *cmbAdd_;
    QPushButton *cmdAdd_;
    QPushButton *cmdCancel_;
};
