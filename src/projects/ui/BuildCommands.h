#pragma once
#include "clsMain.h"

// The Run menu's commands and File > Load Program into Flash, on the current
// project (Project()) and the device objects of BuildDevices().

// 0 compiles only; a positive mode loads after an error-free compile and a
// mode above 1 also runs.
void Compile(int Mode);

// The program control actions 1..7 (ProgramAction).
void ProgramCommand(int Action);

// Writes the compiled program (".apf") into the instrument's flash.
void WriteProgramToFlash();

// Whether the connected instrument's software version is at least the
// project's target version; with ShowMessage a refusal is explained.
bool CheckDeviceVersion(bool ShowMessage);

// How Load & Run starts the project's program (start VTP, reset, launcher).
RunSettings ProjectRunSettings();
