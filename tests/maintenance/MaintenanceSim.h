#pragma once
// A program folder with the installed data and the simulated MV-31 on port 1
// (its state in the folder's "state"), and the four device objects of a session.
#include "DeviceConnection.h"
#include "DeviceUi.h"
#include "SimFixture.h"
#include "TargetList.h"
#include "clsFFS.h"
#include "clsHAL.h"
#include "clsMain.h"
#include "frmComm.h"

#include <QStringList>
#include <functional>
#include <string>
#include <vector>

void EnsureApp();
// Processes events until Done or TimeoutMs; returns Done().
inline bool WaitUntil(const std::function<bool()> &Done, int TimeoutMs = 10000)
{
    return PumpEventsUntil(Done, TimeoutMs);
}

// Keeps what the device layer asked the main window to show.
struct UiRecorder : DeviceUi {
    struct Box {
        BoxKind Kind;
        std::string Title, Text;
    };
    std::vector<Box> Boxes;
    void ShowMessage(BoxKind Kind, const std::string &Title, const std::string &Text) override
    {
        Boxes.push_back({Kind, Title, Text});
    }
    void EnableForConnection(bool) override {}
    void StatusUpdate(int, const std::string &) override {}
    void SetCommActivity(int) override {}
};

class MaintenanceSim
{
  public:
    // Ports: the [PORTS] entries ("$STATE" is the state folder).
    explicit MaintenanceSim(const QStringList &Ports = {QStringLiteral("sim:1:$STATE")},
                            const QStringList &SimArgs = {});
    ~MaintenanceSim();

    std::string Folder() const { return folder.Folder(); }
    std::string SystemFolder() const { return Folder() + "/projects/standard/system/"; }
    std::string StandardFolder() const { return Folder() + "/projects/standard/"; }
    std::string TargetsFolder() const { return Folder() + "/targets/"; }
    std::string StateDir() const { return Folder() + "/state"; }

    // InitDeviceConnection on the record's port; true when connected.
    bool Connect();
    // The flash client attached to the connected instrument.
    bool AttachFlash();

    struct AppFirst {
        AppFirst() { EnsureApp(); }
    } app;
    SimProgramFolder folder;
    frmComm comm;
    clsHAL hal;
    clsFFS ffs;
    DeviceConnection record;
    clsMain main{comm, hal, record};
    std::vector<TargetEntry> targets;
    UiRecorder ui;
};

void WriteText(const std::string &Path, const std::string &Text);
std::string ReadText(const std::string &Path);
