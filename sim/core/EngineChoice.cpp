/*
 * Builds the VTP engine, sized by the limits read from the target's data file.
 */
#include "EngineChoice.h"

#include "VtpEngine.h"

namespace mvsim {

std::unique_ptr<ProgramEngine> MakeProgramEngine(const std::string &vtpDataFile)
{
    return MakeVtpEngine(ReadVtpLimits(vtpDataFile));
}

} // namespace mvsim
