#pragma once
#include "ProgramEngine.h"

#include <memory>

namespace mvsim {

// The program side the instrument runs: the virtual processors when they are built in.
std::unique_ptr<ProgramEngine> MakeProgramEngine();

} // namespace mvsim
