#pragma once
#include <string>
#include <string_view>

// The version inside a software version text: what stands between its first
// "[" and the next "]"; "0" when there is no such text.
std::string DeviceVersionText(std::string_view SoftwareId);

// Whether the device's version (from its software version text) is at least
// the project's target version, both compared as leading numbers.
bool DeviceVersionAtLeast(std::string_view SoftwareId, std::string_view ProjectVersion);

// The "Incompatible Versions" warning text.
std::string IncompatibleVersionsMessage();

// Whether a program of a project may go into the connected device: the device
// must be of the project's target model (when its model is known) and of at
// least the project's target version. Empty Message when it may.
struct DeviceFit {
    std::string Title; // of the warning
    std::string Message;
    bool Ok() const { return Message.empty(); }
};
// DeviceModel: the name of the target the connected device matched; empty
// when not known (not connected), which leaves the version check alone.
DeviceFit CheckDeviceFit(std::string_view DeviceModel, std::string_view SoftwareId,
                         std::string_view ProjectTarget, std::string_view ProjectVersion);
