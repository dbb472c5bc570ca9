#pragma once
#include "FaultInjector.h"

#include <string>
#include <vector>

namespace mvsim {

// mvsim --type T --link PATH [--state DIR] [--serial SN] [--throttle]
//       [--fault LIST] [--targets DIR] [--version V] [--any-baud] [--seed N] [--events N]
//       [--idle SECONDS]
struct SimCommandLine {
    int type = 0;
    std::string link;
    std::string stateDir;
    std::string serial = "SN000001";
    bool throttle = false;
    FaultSpec faults;
    std::string targetsDir; // empty: "targets" beside the executable
    std::string version;    // empty: the newest version of the type
    bool anyBaud = false;   // serve whatever speed the host has set
    uint32_t seed = 1;      // how the readings move
    int events = 0;         // line events queued at power-on (MV-6620)
    int idleSeconds = 0;    // ends after this long without a request (0: never)
};

// False with a message for unknown options, missing values or bad values.
bool ParseSimCommandLine(const std::vector<std::string> &args, SimCommandLine &out, std::string &error);

const char *SimUsage();

} // namespace mvsim
