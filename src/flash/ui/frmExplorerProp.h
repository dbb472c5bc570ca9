#pragma once
#include "ExplorerProperties.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;

// "File & Device Properties": tab "General" with a caption line and a list of
// lines, tab "System" with the system files setting, flash initialisation and
// scripts, and a button that opens the file editor. Tag() is "Update" when
// the tree needs refreshing.
class frmExplorerProp : public QDialog
{
public:
    explicit frmExplorerProp(QWidget *parent = nullptr);

    void SetTexts(const PropertyTexts &Texts);
    void SetSystemTab(bool Enabled);
    // The "View/Edit File Contents..." button, for the file FileID.
    void SetEditFile(bool Visible, int32_t FileID);

    std::function<void()> InitFlash;
    std::function<void()> AutoConfig;
    std::function<void(int32_t)> EditFile;

    const std::string &Tag() const { return tag_; }

protected:
    // The close box keeps the setting as it was.
    void reject() override;

private:
    void Ok();

    QTabWidget *tabMain_;
    QLabel *labProp_;
    QListWidget *lstProp_;
    QCheckBox *chkSystemFiles_;
    QPushButton *cmdInitFlash_;
    QPushButton *cmdAutoConfig_;
    QPushButton *cmdEdit_;
    QPushButton *cmdOK_;
    int32_t fileId_ = 0;
    bool changed_ = false; // the box was clicked, the flash initialised or the editor opened
    bool acted_ = false;   // the flash initialised or the editor opened
    std::string tag_;
};
