#pragma once
#include "ProgramEngine.h"

#include <memory>
#include <string>

namespace mvsim {

// The virtual processors of the instrument, sized by the target's VTP data file.
std::unique_ptr<ProgramEngine> MakeProgramEngine(const std::string &vtpDataFile);

} // namespace mvsim
