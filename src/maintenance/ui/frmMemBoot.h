#pragma once
#include "BootProgress.h"
#include "MaintenanceSession.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

// "Boot System From File": boots the instrument from a chosen application
// image through its boot loader, then reconnects.
class frmMemBoot : public QDialog, public BootProgress
{
  public:
    frmMemBoot(MaintenanceSession &Session, QWidget *parent = nullptr);

    void StatusUpdate(int StatusID, const std::string &StatusData) override;
    // The image to boot (what "Select..." chooses).
    void SetFile(const QString &Path);

  protected:
    void reject() override;

  private:
    void SelectFile();
    void Go();
    void EnableIdle(bool Idle);

    MaintenanceSession &s_;
    QListWidget *lstProgress_;
    QComboBox *cmbPort_, *cmbSpeed_;
    QLabel *labFile_;
    QPushButton *cmdFile_, *cmdGo_, *cmdCancel_, *cmdClose_;
    QString file_;
    bool busy_ = false;
};
