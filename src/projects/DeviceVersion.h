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
