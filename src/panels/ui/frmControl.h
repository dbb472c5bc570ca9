#pragma once
#include "InputSocketTarget.h"
#include "Mv31Panel.h"

#include <QDialog>
#include <memory>

class PanelWidgets;
class QPushButton;
class QTimer;
class clsHAL;
class clsMain;
class frmComm;

// The MV-31 control panel: the status frame, nine tabs and the 200 ms polling
// timer timControl. The tables and the engine do the work; this window only
// builds, shows and forwards its events.
class frmControl : public QDialog
{
  public:
    explicit frmControl(QWidget *parent = nullptr);
    ~frmControl() override;

    void SetDeviceAccessObj(frmComm *CD, clsHAL *HOP);
    // The device controller "&Init" calls, with the current instrument's type code.
    void SetDeviceController(clsMain *Main, int DeviceTypeCode);

    bool AllowDeviceComm() const { return panel_->Engine.AllowDeviceComm; }
    void SetAllowDeviceComm(bool IsAllowed) { panel_->Engine.AllowDeviceComm = IsAllowed; }
    InputSocketTarget &Socket() { return panel_->Engine; }
    void InputSocket(const std::string &ReturnStr, int32_t IDnum, const std::string &ErrorStr)
    {
        panel_->Engine.InputSocket(ReturnStr, IDnum, ErrorStr);
    }

    // Activation and deactivation, as the window system reports them.
    void Form_Activate();
    void Form_Deactivate();

    Mv31Panel &Panel() { return *panel_; }
    PanelWidgets &Widgets() { return *widgets_; }
    QTimer *timControl() const { return timer_; }

  protected:
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;

  private:
    void Init();

    std::unique_ptr<PanelWidgets> widgets_;
    std::unique_ptr<Mv31Panel> panel_;
    QTimer *timer_ = nullptr;
    clsMain *main_ = nullptr;
    int typeCode_ = 0;
    bool centred_ = false;
};
