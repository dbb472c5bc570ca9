/*
 * Turns the argument list into a SimCommandLine, checking each option as it comes and stopping at
 * the first bad one. Options may come in any order, and a repeated option overwrites the earlier
 * one; only --type and --link are required. On failure out is left unchanged and error holds the
 * reason.
 */
#include "SimCommandLine.h"

#include "MiscStuff.h"

namespace mvsim {

const char *SimUsage()
{
    return "usage: mvsim --type T --link PATH [--state DIR] [--serial SN] [--throttle]\n"
           "             [--fault drop=P,garble=P,lose=P,delay=MS,seed=N] [--targets DIR]\n"
           "             [--version V] [--any-baud] [--seed N] [--events N] [--idle SECONDS]\n"
           "  T: 1 MV-31, 2 MV-4410, 3 MV-6620\n";
}

bool ParseSimCommandLine(const std::vector<std::string> &args, SimCommandLine &out, std::string &error)
{
    SimCommandLine cl;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        // Takes the next argument as the option's value and steps past it. A missing or empty next
        // argument is refused, while one starting with "--" is still taken as a value.
        auto value = [&](std::string &into) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = a + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        std::string v;
        if (a == "--type") {
            if (!value(v))
                return false;
            if (v != "1" && v != "2" && v != "3") {
                error = "--type must be 1, 2 or 3";
                return false;
            }
            // Only "1", "2" or "3" pass, so the digit itself is the type.
            cl.type = v[0] - '0';
        } else if (a == "--link") {
            if (!value(cl.link))
                return false;
        } else if (a == "--state") {
            if (!value(cl.stateDir))
                return false;
        } else if (a == "--serial") {
            if (!value(cl.serial))
                return false;
            if (cl.serial.size() > 63) {
                error = "--serial is longer than 63 characters";
                return false;
            }
        } else if (a == "--targets") {
            if (!value(cl.targetsDir))
                return false;
        } else if (a == "--version") {
            if (!value(cl.version))
                return false;
        } else if (a == "--fault") {
            if (!value(v) || !ParseFaultSpec(v, cl.faults, error))
                return false;
        } else if (a == "--seed") {
            if (!value(v))
                return false;
            int seed = 0;
            if (!ParseDecimalDigits(v, seed)) {
                error = "--seed must be a whole number of 1 to 9 digits";
                return false;
            }
            cl.seed = static_cast<uint32_t>(seed);
        } else if (a == "--events") {
            // The range check runs after the parse, so a value outside the range gives the same
            // message as unreadable text.
            if (!value(v) || !ParseDecimalDigits(v, cl.events) || cl.events > 100000) {
                error = "--events must be a whole number up to 100000";
                return false;
            }
        } else if (a == "--idle") {
            if (!value(v) || !ParseDecimalDigits(v, cl.idleSeconds) || cl.idleSeconds < 1 || cl.idleSeconds > 86400) {
                error = "--idle must be a whole number of seconds from 1 to 86400";
                return false;
            }
        } else if (a == "--throttle") {
            // Flags take no value, so the loop index is not advanced.
            cl.throttle = true;
        } else if (a == "--any-baud") {
            cl.anyBaud = true;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    // This is checked after the loop because the required options may appear anywhere; type stays
    // 0 unless --type was given.
    if (cl.type == 0 || cl.link.empty()) {
        error = "--type and --link are required";
        return false;
    }
    out = cl;
    return true;
}

} // namespace mvsim
