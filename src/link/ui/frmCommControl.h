#pragma once
#include "InputSocketTarget.h"
#include "TimerClient.h"

#include <QWidget>

#include <functional>
#include <string>

class DeviceUi;
class QComboBox;
class QGroupBox;
class QLabel;
class QMdiSubWindow;
class QPushButton;
class frmComm;
struct DeviceConnection;

// "Communication Status & Control": whether the instrument answers, the line's
// speed and port; re-initialises the connection or changes port and speed.
// While it is the main window's current child it polls "?HS1" on every tick.
class frmCommControl : public QWidget, public InputSocketTarget, public TimerClient
{
  public:
    // Connect runs the connection routine on the record's port (opens, identifies
    // the device, reads its information); Ui is the main window.
    frmCommControl(DeviceConnection &Record, DeviceUi *Ui, std::function<void()> Connect,
                   QWidget *Parent = nullptr);
    ~frmCommControl() override;
    static frmCommControl *Loaded();

    void SetCommDevice(frmComm *CommDevice);
    void InitCommLink();
    void Timer() override;
    void InputSocket(const std::string &ResponseStr, int32_t IDnum, const std::string &ErrorStr) override;

    // The window became / stopped being the main window's current child.
    void Activate();
    void Deactivate();

    void ChangeClicked();
    // Asks for a file and saves the link's recent frames; Path given (tests) skips the dialog.
    void SaveTraceClicked(const QString &Path = QString());

    QString StatusText() const;
    // Redraws the status from the link's state (it went or came back).
    void ShowLinkState();
    bool Busy() const { return busy_; }
    static constexpr int PollID = 100;

  protected:
    void showEvent(QShowEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;

  private:
    void DrawStatus(bool Connected);
    void ApplyState(bool Connected);
    void SetControlsEnabled(bool On);
    void FinishConnecting(bool Wait);
    void Begin();

    DeviceConnection &record_;
    DeviceUi *ui_;
    std::function<void()> connect_;
    frmComm *comm_ = nullptr;
    bool outstanding_ = false;
    uint32_t sentGeneration_ = 0;
    bool lastState_ = false;
    int answers_ = 0;
    std::string drawnHealth_; // the line's health as last drawn
    bool busy_ = false;
    QMdiSubWindow *tracked_ = nullptr;

    QGroupBox *famStatus_;
    QLabel *picStatus_;
    QComboBox *cmbPort_, *cmbSpeed_;
    QPushButton *cmdChange_, *cmdInit_, *cmdClose_, *cmdSaveTrace_;
};
