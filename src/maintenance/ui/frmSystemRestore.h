/*
 * Declares the restore dialog, which is both the Qt window and the MaintenanceUi its SystemRestore
 * member reports through. The user's action, serial and port choices feed SystemRestore::Run.
 */
#pragma once
#include "MaintenanceUi.h"
#include "SystemRestore.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabBar;

// "Restore System Files": the six restore actions for the two hardware
// variants, with their status list and progress bar.
class frmSystemRestore : public QDialog, public MaintenanceUi
{
  public:
    frmSystemRestore(MaintenanceSession &Session, QWidget *parent = nullptr);

    // MaintenanceUi
    void StatusUpdate(int StatusID, const std::string &StatusData) override;
    void ShowMessage(BoxKind Kind, const std::string &Title, const std::string &Text) override;
    bool AskYesNo(const std::string &Title, const std::string &Text) override;
    void SetProgress(int Percent) override;
    void SetBusy(bool Busy) override;

  protected:
    void reject() override;

  private:
    void ChooseAction(int Index);
    void ChooseSerial(int Index);
    void Go();
    void Reset();
    bool VariantB() const;

    MaintenanceSession &s_;
    // Declared after s_, so s_ is already bound when restore_ is constructed from the same
    // session.
    SystemRestore restore_;
    QTabBar *tabMain_;
    QLabel *labDevice_, *labAction_, *labSN_, *labPort_;
    QGroupBox *famAction_, *famStatus_;
    QComboBox *cmbAction_, *cmbSN_, *cmbPort_;
    QPushButton *cmdGo_, *cmdAbort_, *cmdClose_;
    QListWidget *lstStatus_;
    QProgressBar *pgBar_;
    // Set while the dialog clears or fills a combo box so that the resulting index signals are
    // ignored.
    bool filling_ = false;
    // True while restore_.Run is in progress; reject() does nothing while it is set.
    bool busy_ = false;
};
