#pragma once
#include "ProgramActions.h"

#include <functional>
#include <vector>

class clsMain;

// Carries out the steps of a program action on the device controller;
// MemoryRun runs the loaded program (may be empty).
void RunProgramSteps(clsMain &Main, const std::vector<ProgramStep> &Steps, const std::function<void()> &MemoryRun);
