#pragma once
#include "DeviceUi.h"
#include "TargetList.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class TextCanvas;

// The splash window of start-up, also the About box: product name, version,
// company and the target display. Typing the code word and Enter unlocks the
// control panel entry of the main window.
class frmSplash : public QDialog, public TargetDisplay
{
public:
    // Targets and DeviceName are read whenever the display is redrawn.
    frmSplash(const std::vector<TargetEntry> *Targets, std::function<std::string()> DeviceName,
              QWidget *parent = nullptr);

    void UpdateTargetData() override;

    bool DisplayTargetOnActivate = false;
    // Called when the code word has been typed and Enter pressed.
    std::function<void()> OnCodeWord;

    // The About box form: cmdOK visible, the target display redrawn on activation.
    void MakeAboutBox();
    const std::string &TypedText() const { return typed_; }
    TextCanvas *TargetArea() const { return picInfo_; }

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void Activated();
    bool HandleKey(QKeyEvent *e);

    const std::vector<TargetEntry> *targets_;
    std::function<std::string()> deviceName_;
    std::string typed_;
    const QKeyEvent *lastKey_ = nullptr;
    QLabel *lblProductName_;
    QLabel *lblVersion_;
    TextCanvas *picInfo_;
    QPushButton *cmdOK_;
};
