#pragma once
// A program folder with the installed targets and mvsim as port 1, the device
// objects connected to it as start-up connects them, and a main window.
#include "DeviceConnection.h"
#include "DeviceUi.h"
#include "SimFixture.h"
#include "clsHAL.h"
#include "clsMain.h"
#include "frmComm.h"
#include "frmMDI.h"

#include <QApplication>

#include <functional>
#include <memory>
#include <string>

QApplication &TestApp();
// Processes events until Done or TimeoutMs; returns Done().
inline bool WaitFor(const std::function<bool()> &Done, int TimeoutMs = 10000)
{
    return PumpEventsUntil(Done, TimeoutMs);
}

class SimSession
{
  public:
    // Port1 names the instrument: "sim:1:$STATE" (mvsim started by the link) or
    // a device path.
    // SimArgs go to an mvsim the link starts (e.g. "--throttle").
    explicit SimSession(const std::string &Port1 = "sim:1:$STATE", const QStringList &SimArgs = {});
    ~SimSession();

    // Connects as start-up does (link, speed, identity, property table).
    bool Connect();
    // Compiles Source as a project's one source file and loads it into RAM.
    bool LoadProgram(const std::string &Source, std::string &Error);
    // Sends Text and waits for its answer ("error: ..." on failure).
    std::string Ask(const std::string &Text);

    std::string Folder() const { return folder_.Folder(); }

    struct AppFirst {
        AppFirst() { TestApp(); }
    } app_; // the application exists before the link's timer
    SimProgramFolder folder_;
    frmComm Comm;
    clsHAL HAL;
    DeviceConnection Record;
    clsMain Main{Comm, HAL, Record};
    std::unique_ptr<frmMDI> Mdi;
};
