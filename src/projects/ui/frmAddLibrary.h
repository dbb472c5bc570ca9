#pragma once
#include "TargetList.h"

#include <QDialog>

#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;

// Registers a new library in the catalogue. The caller shows it modally and
// reads Tag(): "OK" when a library was added, empty otherwise.
class frmAddLibrary : public QDialog {
public:
    // Targets offered; the entry matching the current project's target is selected.
    explicit frmAddLibrary(const std::vector<TargetEntry> &Targets, QWidget *Parent = nullptr);

    const std::string &Tag() const { return tag_; }

private:
    void Browse();
    // Compiles a library source from any folder for the chosen target and
    // installs its .src, .sym and .def files in the library folder.
    void MakeFromSource();
    void Ok();
    void Cancel();

    std::vector<TargetEntry> targets_;
    std::string tag_;
    QLineEdit *txtName = nullptr;
    QLineEdit *txtVersion = nullptr;
    QLineEdit *txtSource = nullptr;
    QComboBox *cmbTarget = nullptr;
    QPushButton *cmdBrowse = nullptr;
    QPushButton *cmdMake = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
};

// The targets of the installed target definitions file.
std::vector<TargetEntry> InstalledTargets();
