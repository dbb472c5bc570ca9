#pragma once
#include <string>

// Which control panel fits the connected instrument.

// The model: the device name up to its first blank; the whole name when it
// has no blank or begins with one.
std::string DeviceModel(const std::string &DeviceName);

// 1 for "MV-31", 2 for "MV-4410", 3 for "MV-6620", 0 for any other model.
int ControlPanelType(const std::string &Model);

// The panel "/HOP" opens: the connected instrument's when it is an MV-4410 or an
// MV-6620, the MV-31's otherwise (another model, or no connection).
int HopPanelType(bool Connected, const std::string &DeviceName);

// The model chosen by an answer to "Select Device": "1", "2" and "3" (after
// the leading-number rule) give the three models, anything else empty text.
std::string ModelForAnswer(const std::string &Answer);
