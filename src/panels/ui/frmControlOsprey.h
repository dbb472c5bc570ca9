#pragma once
#include "ChildPanelWindow.h"
#include "OspreyPanel.h"

class QListWidget;
class QPlainTextEdit;
class QRadioButton;

// The MV-6620 control panel: the readings frame and eight tabs built from the
// tables, with the event log, the capture view choice and the boxes of the block reads.
class frmControlOsprey : public ChildPanelWindow, public OspreyBoxes
{
  public:
    explicit frmControlOsprey(QWidget *parent = nullptr);
    ~frmControlOsprey() override;

    OspreyPanel &Panel() { return *panel_; }
    QListWidget *lstEvents() const { return events_; }

  protected:
    bool StopBusyWork() override;

    // OspreyBoxes
    void SetBox(const std::string &Box, const std::string &Text) override;
    void AppendBox(const std::string &Box, const std::string &Text) override;
    int LogCount() const override;
    void LogRemoveFirst() override;
    void LogAdd(const std::string &Line) override;
    void SetBusy(bool Busy) override;

  private:
    QPlainTextEdit *Box(const std::string &Name) const;
    void ChooseView(int View);

    std::unique_ptr<OspreyPanel> panel_;
    QListWidget *events_ = nullptr;
    QPlainTextEdit *fskData_ = nullptr, *capData_ = nullptr, *systemInfo_ = nullptr;
    QRadioButton *optCap_[2] = {};
};
