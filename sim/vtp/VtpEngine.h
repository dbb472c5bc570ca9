#pragma once
#include <memory>

#include "ProgramEngine.h"
#include "VtpLimits.h"

namespace mvsim
{

// The program side of the simulated instrument: virtual processors that run
// compiled object code, the RAM program, the program commands and the
// variable queries. Answers: "OK" to an accepted command, "Err=" and a reason
// to a refused one; query values joined by ":", texts in quotation marks.
std::unique_ptr<ProgramEngine> MakeVtpEngine();
std::unique_ptr<ProgramEngine> MakeVtpEngine(const VtpLimits &limits);

} // namespace mvsim
