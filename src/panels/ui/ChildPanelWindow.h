#pragma once
#include "ChildPanel.h"
#include "TimerClient.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>
#include <memory>

class PanelWidgets;
class QMdiSubWindow;
class QScrollArea;
class clsHAL;
class frmComm;

// The window frame of the MV-4410 and MV-6620 panels: a child window of the main
// window, polled by its timer through Timer() while active (Tag "Timer"), that
// builds its controls from the tables and hands their events to the panel.
class ChildPanelWindow : public QWidget, public TimerClient
{
  public:
    ~ChildPanelWindow() override;

    void SetDeviceAccessObj(frmComm *CD, clsHAL *HOP) { panel_->SetDeviceAccessObj(CD, HOP); }
    bool AllowDeviceComm() const { return panel_->AllowDeviceComm; }
    void SetAllowDeviceComm(bool IsAllowed) { panel_->SetAllowDeviceComm(IsAllowed); }
    void InputSocket(const std::string &ReturnStr, int32_t IDnum, const std::string &ErrorStr)
    {
        panel_->InputSocket(ReturnStr, IDnum, ErrorStr);
    }
    void Timer() override { panel_->Timer(); }
    // The window became the active child: polled from now on, the selected tab read.
    void Form_Activate();

    ChildPanel &Engine() { return *panel_; }
    QSize sizeHint() const override;
    PanelWidgets &Widgets() { return *widgets_; }

  protected:
    ChildPanelWindow(const PanelTables &Tables, const char *Name, QWidget *Parent);
    // Connects the controls to the panel, once the subclass has made it.
    void Build(ChildPanel &Panel);
    // A block read is running: it is asked to stop and the window closes after it.
    virtual bool StopBusyWork() { return false; }
    // Closes the window (its sub-window inside the main window) when a block read has ended.
    void CloseIfAsked();

    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

    std::unique_ptr<PanelWidgets> widgets_;

  private:
    void MoveFocus(const std::string &Control);

    ChildPanel *panel_ = nullptr;
    QScrollArea *scroll_ = nullptr;
    QPointer<QMdiSubWindow> activatedBy_;
    bool closeAsked_ = false;
};
