/*
 * Turns a fault text into a FaultSpec and applies it to outgoing answers. The injector draws from
 * one splitmix64 stream started from the seed, so the same seed and the same answers give the same
 * faults. Each Apply draws in a fixed order, drop then garble then lose, and draws only for faults
 * whose probability is above zero.
 */
#include "FaultInjector.h"

#include "MiscStuff.h"

#include <cstdlib>

namespace mvsim {

namespace {

bool ParseDouble(const std::string &text, double &value)
{
    char *end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // The whole text must be a number, so "0.5x" and "" both fail.
    return !text.empty() && end == text.c_str() + text.size();
}

} // namespace

bool ParseFaultSpec(const std::string &text, FaultSpec &faults, std::string &error)
{
    FaultSpec result;
    for (const std::string &field : ParseFields(text, ',', 100)) {
        // Empty fields, as in "drop=0.1,,garble=0.2", are skipped.
        if (field.empty())
            continue;
        const size_t eq = field.find('=');
        const std::string key = field.substr(0, eq);
        double value = 0;
        if (eq == std::string::npos || !ParseDouble(field.substr(eq + 1), value)) {
            error = "fault \"" + field + "\" needs a number (name=value)";
            return false;
        }
        const bool probability = key == "drop" || key == "garble" || key == "lose";
        if (probability && (value < 0 || value > 1)) {
            error = "fault " + key + " must be between 0 and 1";
            return false;
        }
        // Delay must lie in 0..60000 and seed in 0..4294967295; other values fall through to the
        // error. A fractional delay is truncated, so 2.7 gives 2.
        if (key == "drop")
            result.drop = value;
        else if (key == "garble")
            result.garble = value;
        else if (key == "lose")
            result.lose = value;
        else if (key == "delay" && value >= 0 && value <= 60000)
            result.delayMs = static_cast<int>(value);
        else if (key == "seed" && value >= 0 && value <= 4294967295.0)
            result.seed = static_cast<uint32_t>(value);
        else {
            error = "unknown fault or bad value: " + field;
            return false;
        }
    }
    // Written only on success, so a failed parse leaves the caller's spec unchanged.
    faults = result;
    return true;
}

FaultInjector::FaultInjector(const FaultSpec &faults) : faults_(faults), state_(faults.seed * 0x9E3779B97F4A7C15ULL + 1) {}

double FaultInjector::Next()
{
    // splitmix64: the same sequence for a seed on every platform
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    // The top 53 bits scaled by 2^-53 give a value in [0, 1).
    return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
}

bool FaultInjector::Apply(std::string &packet, char delimiter)
{
    if (faults_.drop > 0 && Next() < faults_.drop)
        return false;
    if (faults_.garble > 0 && Next() < faults_.garble && packet.size() > 1) {
        // Index 0..size-2 never reaches the last character, the delimiter; a 5-character packet
        // picks from 0..3.
        const size_t at = static_cast<size_t>(Next() * static_cast<double>(packet.size() - 1));
        char c = packet[at];
        // another printable character, never the delimiter
        do
            c = static_cast<char>(c < '!' || c >= '~' ? '!' : c + 1);
        while (c == delimiter || c == packet[at]);
        packet[at] = c;
    }
    // Removes the last character, which is the delimiter when the packet ends with it.
    if (faults_.lose > 0 && Next() < faults_.lose && !packet.empty())
        packet.pop_back();
    return true;
}

} // namespace mvsim
