#pragma once
// An MV-4410 or MV-6620 panel on a link to the simulated instrument, polled by
// the test instead of the main window's timer.
#include "LinkTestSupport.h"
#include "PanelSim.h"
#include "clsHAL.h"
#include "frmComm.h"

#include <memory>
#include <string>
#include <vector>

class ChildPanelWindow;

struct ChildPanelSim {
    // Type 2 or 3.
    explicit ChildPanelSim(int Type, const QStringList &SimArgs = {});
    ~ChildPanelSim();
    // A fresh panel, shown, given the link and the HAL object, allowed to communicate;
    // its error boxes are recorded in Messages instead of shown.
    ChildPanelWindow &Open();
    void Close();
    // Processes events until no request is pending.
    bool Settle(int TimeoutMs = 5000);
    std::string Shown(const std::string &Control);
    // Types Text into a text box and presses Enter.
    void Enter(const std::string &Control, const std::string &Text);

    bool app = (PanelApp(), true);
    int type;
    SimFolder folder;
    frmComm comm;
    clsHAL hal;
    std::string result;
    std::unique_ptr<ChildPanelWindow> panel;
    std::vector<std::string> Messages;
};
