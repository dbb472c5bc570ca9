#include "EngineChoice.h"

#include "NullProgramEngine.h"

#if __has_include("VtpEngine.h")
#include "VtpEngine.h"
#define MVSIM_HAVE_VTP 1
#endif

namespace mvsim {

std::unique_ptr<ProgramEngine> MakeProgramEngine()
{
#ifdef MVSIM_HAVE_VTP
    if (auto engine = MakeVtpEngine())
        return engine;
#endif
    return std::make_unique<NullProgramEngine>();
}

} // namespace mvsim
