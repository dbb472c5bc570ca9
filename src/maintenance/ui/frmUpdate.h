/*
 * Declares the update dialog, which serves as the MaintenanceUi of its SystemUpdate member and
 * lets the user start or stop a single update.
 */
#pragma once
#include "MaintenanceUi.h"
#include "SystemUpdate.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

// "Update System Files": the installed application for the connected MV-31,
// its user programs and unit parameters kept.
class frmUpdate : public QDialog, public MaintenanceUi
{
  public:
    frmUpdate(MaintenanceSession &Session, QWidget *parent = nullptr);

    void StatusUpdate(int StatusID, const std::string &StatusData) override;
    void ShowMessage(BoxKind Kind, const std::string &Title, const std::string &Text) override;
    bool AskYesNo(const std::string &Title, const std::string &Text) override;
    void SetCaption(const std::string &Caption) override;
    void SetBusy(bool Busy) override;
    void EnableForConnection(bool Connected) override;

  protected:
    void reject() override;

  private:
    void Update();

    MaintenanceSession &s_;
    SystemUpdate update_;
    QLabel *labCurrent_, *labUpdateTo_;
    QListWidget *lstStatus_;
    QPushButton *cmdUpdate_, *cmdStop_, *cmdClose_;
    // True for the length of Update(); reject() does nothing while it is set.
    bool busy_ = false;
};
