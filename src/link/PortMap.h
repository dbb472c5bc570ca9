#pragma once
#include <array>
#include <string>

// Port numbers 1..4 name devices through the section [PORTS] of MvAt.ini
// (keys Port1..Port4). A device "sim:T" or "sim:T:DIR" is the simulated
// instrument of type T, with its state in DIR (default sim/T in the program folder).
struct PortMap {
    std::array<std::string, 4> Devices;
    bool TraceFrames = false; // key TraceFrames: switches the frame trace on
};

PortMap DefaultPortMap();
// The map of the settings file at IniPath; missing keys keep their defaults.
PortMap ReadPortMap(const std::string &IniPath);
// The section as the settings file holds it, CR LF line ends, for the whole-file writer.
std::string PortMapSectionText(const PortMap &Map);
// Replaces the [PORTS] section of the settings file at IniPath with Map, the
// rest of the file kept (a missing file is created). False, the file as it
// was, when it cannot be read or written.
bool WritePortMap(const std::string &IniPath, const PortMap &Map);

struct SimPort {
    int Type = 1;
    std::string StateDir; // empty: the default folder
};
// True when Device names the simulated instrument; fills Sim.
bool ParseSimPort(const std::string &Device, SimPort &Sim);
