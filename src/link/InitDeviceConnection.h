#pragma once
#include "TargetList.h"

#include <functional>
#include <string>
#include <vector>

class clsMain;
class frmComm;
class TargetDisplay;
struct DeviceConnection;

// (Re)connects to the instrument from the record's port, speed and target
// index, picks the target whose name and version match the device, and reads
// its identity. StatusWindow (may be null) is told whenever a target's display
// status changes. After a successful connection ReadDeviceParameters runs
// (the flash client's copy of the unit parameter data; may be empty).
void InitDeviceConnection(clsMain &Main, std::vector<TargetEntry> &Targets, const std::string &TargetsFolder,
                          TargetDisplay *StatusWindow,
                          const std::function<void()> &ReadDeviceParameters = {});

// The version in a device name: the number after its first "[", 0 without one.
double DeviceVersion(const std::string &DeviceName);

// The target whose name begins the device name and whose version is nearest
// at or below the device's; Current when none qualifies.
int ChooseTargetVersion(const std::vector<TargetEntry> &Targets, const std::string &DeviceName, int Current);

// First status panel after start-up: "Connected to:  " and the name, or the
// not-connected text, preceded by the record's error text and "  -  ".
std::string StartupStatusText(const DeviceConnection &Record, const frmComm &Comm);
// The same without the error text, as the link window and refreshes show it.
std::string ConnectionStatusText(const frmComm &Comm);
// The line's health of the last minute ("Line: 12 timeouts in the last
// minute", "Line: 2 timeouts, 5 implausible readings in the last minute"), or
// empty when nothing went wrong.
std::string LineHealthText(const frmComm &Comm);
// ConnectionStatusText with the port note before it and the line's health after it.
std::string LinkStatusText(const frmComm &Comm);
