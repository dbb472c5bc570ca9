#pragma once
// An MV-31 panel on a link to the simulated instrument, and the requests it
// sent as the link's frame trace recorded them (with their IDnums).
#include "LinkTestSupport.h"
#include "PanelWidgets.h"
#include "clsHAL.h"
#include "frmComm.h"
#include "frmControl.h"

#include <QStringList>
#include <memory>
#include <string>
#include <vector>

// The application object the widgets need (before EnsureApp's core one).
void PanelApp();

struct Frame {
    std::string What; // TX, RX, REFUSED, TIMEOUT...
    int Id = 0;
    std::string Text;
};

// Records the link's frame trace while it lives.
class PanelTrace
{
  public:
    PanelTrace();
    ~PanelTrace();
    void Clear();
    std::vector<Frame> Of(const char *What) const;
    // The requests sent, as "frame#id" ("?HN15#2").
    std::vector<std::string> Requests() const;
};

struct PanelSim {
    explicit PanelSim(const QStringList &SimArgs = {}, const char *Version = "mv31v4");
    ~PanelSim();
    // A fresh panel given the link and HAL, activated with its timer stopped, so
    // the test drives the ticks.
    frmControl &OpenPanel();
    void ClosePanel() { panel.reset(); }
    // Processes events until no request is pending.
    bool Settle(int TimeoutMs = 5000);
    QWidget *Control(const std::string &Name) { return panel->Widgets().Control(Name); }
    std::string Shown(const std::string &Name) { return panel->Widgets().Text(Name); }
    // What a control shows: a list's entry, a check box's state ("0", "1", "2"),
    // a lamp's colour ("red", "black"), otherwise its text.
    std::string Display(const std::string &Name);
    // Selects a tab (re-selecting it when it is already selected) and settles.
    void SelectTab(int Tab);
    // Sends a line to mvsim's standard input.
    void SimCommand(const char *Line);

    bool app = (PanelApp(), true); // before the folder makes a core application
    SimFolder folder;
    frmComm comm;
    clsHAL hal;
    std::string result;
    std::unique_ptr<frmControl> panel;
};
