#pragma once
#include "TargetList.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;

// "Project Properties": the project record's title, program number, target,
// sources, compiler and run options and libraries in six tabs. OK stores,
// Cancel does not; both only hide the dialog.
class frmProject : public QDialog
{
  public:
    explicit frmProject(QWidget *Parent = nullptr);

    bool IsSourceFilesChanged = false;
    bool IsLibraryFilesChanges = false;

    // Fills the controls from the project record (done on construction).
    void LoadProject();
    void Ok();
    void Cancel();
    // Cancel, the Escape key and the window's close box: nothing is stored.
    void reject() override;
    void AddSource();
    void RemoveSource();
    void RemoveLibrary();
    void FillLibraries();

    // Asks for a source file name (frmAddFile by default); tests replace it.
    std::function<std::string()> AskSourceName;
    // The targets offered (the installed target list by default).
    std::vector<TargetEntry> Targets;

  private:
    QTabWidget *tabProp_;
    QLineEdit *txtTitle_;
    QComboBox *cmbProgNumber_;
    QComboBox *cmbTarget_;
    QListWidget *lstSource_;
    QPushButton *cmdSourceAdd_;
    QPushButton *cmdSourceRemove_;
    QListWidget *lstSymbol_;
    QLineEdit *txtProcess_;
    QCheckBox *chkSystemAccess_;
    QCheckBox *chkDebug_;
    QRadioButton *optErrorFirst_;
    QRadioButton *optErrorAfter_;
    QComboBox *cmbError_;
    QComboBox *cmbVTP_;
    QCheckBox *chkReset_;
    QCheckBox *chkLauncher_;
    QTreeWidget *lstLibrary_;
    bool fillingLibraries_ = false;
};
