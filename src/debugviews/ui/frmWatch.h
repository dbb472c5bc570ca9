#pragma once
#include "InputSocketTarget.h"
#include "PlotSamples.h"
#include "TimerClient.h"
#include "WatchList.h"
#include "frmPlot.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class ShellWindow;
class clsHAL;
class frmComm;

// "Watch": the watch entries with their latest answers, polled on every tick
// of the main window's timer while updates are enabled and not frozen.
class frmWatch : public QWidget, public InputSocketTarget, public TimerClient
{
  public:
    frmWatch(ShellWindow *Main, const clsHAL *Hal, QWidget *Parent = nullptr);
    ~frmWatch() override;

    // The open window, or nullptr.
    static frmWatch *Loaded();

    void SetCommDevice(frmComm *CommDevice) { comm_ = CommDevice; }
    bool EnableWatchUpdates = false;

    void Timer() override;
    void InputSocket(const std::string &ResponseStr, int32_t IDnum, const std::string &ErrorStr) override;

    // Places the window from the watch state inside the main window's inner area.
    void PlaceFromWatchState();

    QTreeWidget *List() const { return lstWatch_; }
    const WatchList &Entries() const { return list_; }
    bool Frozen() const { return frozen_; }
    frmPlot *Plot() const { return plot_; }

    // The button handlers, also for tests.
    void AddClicked();
    void RemoveClicked();
    void FreezeClicked();
    void PlotClicked();

    // Shown for "Add..." instead of the dialog (tests): returns the dialog's result.
    std::function<std::string()> AskAdd;

    // The samples of the numeric entries, kept while the program runs.
    static PlotSamples &Samples();

  protected:
    void showEvent(QShowEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;

  private:
    void Fill();
    QTreeWidgetItem *AddItem(int Row);
    void UpdateButtons();
    void ChecksChanged();
    int ButtonWidth(QPushButton *Button) const;
    void SetMinimumForButtons();
    std::vector<int> PlottedSlots() const;

    ShellWindow *main_;
    const clsHAL *hal_;
    frmComm *comm_ = nullptr;
    WatchList list_;
    bool frozen_ = false;
    bool activated_ = false;
    bool filling_ = false;
    QPointer<frmPlot> plot_;

    QTreeWidget *lstWatch_;
    QPushButton *cmdAdd_, *cmdRemove_, *cmdFreeze_, *cmdPlot_, *cmdClose_;
};
