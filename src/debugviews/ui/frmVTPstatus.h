#pragma once
#include "InputSocketTarget.h"
#include "TimerClient.h"
#include "VtpQueries.h"

#include <QWidget>

#include <array>
#include <functional>
#include <string>

class QGroupBox;
class QLabel;
class QPushButton;
class ShellWindow;
class VerticalTabBar;
class frmComm;

// "Status": the run state of the four VTPs in the tab captions and, with the
// details shown, the registers of the chosen VTP. Polled by the main window's
// timer while it is open.
class frmVTPstatus : public QWidget, public InputSocketTarget, public TimerClient
{
  public:
    explicit frmVTPstatus(ShellWindow *Main, QWidget *Parent = nullptr);
    ~frmVTPstatus() override;
    static frmVTPstatus *Loaded();

    void SetCommDevice(frmComm *CommDevice) { comm_ = CommDevice; }
    void Timer() override;
    void InputSocket(const std::string &ResponseStr, int32_t IDnum, const std::string &ErrorStr) override;

    // Places the window at the top left corner of the main window's inner area.
    void PlaceInMain();

    void DetailsClicked();
    bool DetailsShown() const { return detailsShown_; }
    void SelectVtp(int Vtp); // 1..4
    QString TabCaption(int Vtp) const;
    // The shown text of a detail label by its name (labPC, labSource, ...).
    QString DetailText(const char *Name) const;

    // The source place of a program counter of a VTP running the RAM program
    // ("main.src:14", empty when unknown), and opening such a place: set by
    // the debugger's windows.
    static inline std::function<std::string(int Vtp, long long Pc)> PlaceOfPc;
    static inline std::function<void(const std::string &Place)> OpenPlace;
    // Opens the place shown beside the program counter, as a click on it does.
    void OpenShownPlace();

  protected:
    void showEvent(QShowEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;

  private:
    void ClearDetails();
    void ShowDetails(const VtpQueries::Details &D, bool All);
    void ApplyWidth();
    bool Due(int Which);

    ShellWindow *main_;
    frmComm *comm_ = nullptr;
    std::array<int, 4> state_{-1, -1, -1, -1};
    VtpQueries::Details shown_;
    bool shownValid_ = false;
    bool detailsShown_ = false;
    // Requests waiting for their answer (status, details) and the link's queue
    // generation when they went out.
    std::array<bool, 2> pending_{};
    std::array<uint32_t, 2> sentGeneration_{};

    VerticalTabBar *tsProcessor_;
    QPushButton *cmdDetails_;
    QGroupBox *famDetails_;
    QLabel *labPCPlace_;
    std::string shownPlace_;
    QLabel *labPC_, *labStackCounter_, *labSuspend_, *labSource_;
    QLabel *labAccumNumeric_, *labAccumString_, *labScratchNumeric_, *labScratchString_;
};
