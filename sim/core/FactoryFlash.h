#pragma once
#include "FlashLayout.h"
#include "SimTarget.h"

#include <string>
#include <vector>

namespace mvsim {

// The files of a new instrument: the primary system application 0x10000, the unit
// parameter data 0x20000 (name at item 2, serial number 3, version text 4,
// calibration date 7, calibration values), system programs 1 to 9 and a few
// standard programs from 10 on.
std::vector<FlashFile> FactoryFiles(const SimTarget &target, const std::string &serial);

// The whole factory flash image of `target`; empty with a reason when it does not fit.
std::vector<uint8_t> FactoryFlashImage(const SimTarget &target, const std::string &serial,
                                       std::string &error);

} // namespace mvsim
