#pragma once
#include <string>
#include <vector>

struct DeviceConnection;

// The lines of the device information dialog ("\t" is a tab stop).
std::vector<std::string> DeviceInfoLines(const DeviceConnection &Device);

// The lines of the technical support dialog.
std::vector<std::string> SupportLines();
