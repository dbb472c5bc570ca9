#pragma once
#include <string>

class clsFFS;
class frmComm;
class DeviceUi;

// Keeps a copy of the instrument's unit parameter data file (0x20000) as
// "<serial number>.apf" in the folder "projects/standard/system" of the
// program folder, unless that file exists already. Progress goes to the first
// status panel of StatusWindow (may be null); failures end it silently.
// Returns the path written, or empty when nothing was written.
std::string ReadDeviceParameters(clsFFS &FFS, frmComm &Comm, const std::string &FfsFile,
                                 const std::string &ProgramFolder, DeviceUi *StatusWindow);

// Whether an instrument's serial number can name a file in that folder: not
// empty, no path separators, no drive, not "." or "..".
bool SerialNumberUsableAsFileName(const std::string &Serial);
