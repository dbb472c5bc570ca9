#pragma once
#include "ImmediateHistory.h"
#include "InputSocketTarget.h"

#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;
class ShellWindow;
class TextLines;
class frmComm;

// "Immediate View": sends any command typed by the user and shows the last
// eight commands and answers; long answers wrap over further lines. The whole
// session (time, command, answer) can be saved as text.
class frmImmed : public QWidget, public InputSocketTarget
{
  public:
    explicit frmImmed(ShellWindow *Main, QWidget *Parent = nullptr);
    ~frmImmed() override;
    static frmImmed *Loaded();

    void SetCommDevice(frmComm *CommDevice) { comm_ = CommDevice; }
    void InputSocket(const std::string &ResponseStr, int32_t IDnum, const std::string &ErrorStr) override;

    // Centres the window in the main window's inner area.
    void PlaceInMain();

    void SendClicked();
    // Asks for a file and saves the session; Path given (tests) skips the dialog.
    void SaveLogClicked(const QString &Path = QString());

    const ImmediateHistory &History() const { return history_; }
    const ImmediateLog &Log() const { return log_; }
    // Whether a response text fits the response area.
    bool Fits(const std::string &Text) const;

  private:
    void Redraw();

    ShellWindow *main_;
    frmComm *comm_ = nullptr;
    ImmediateHistory history_;
    ImmediateLog log_;

    QLineEdit *txtCommand_;
    QPushButton *cmdSend_, *cmdClose_, *cmdSaveLog_;
    TextLines *picSend_, *picResponse_;
};
