/*
 * Reads and writes the [PORTS] section that maps port numbers 1..4 to devices, and parses
 * simulated-instrument names. ReadPortMap starts from the platform defaults, so a missing key
 * keeps its default. WritePortMap rebuilds the whole file text with PortMapSectionText in place of
 * the old section.
 */
#include "PortMap.h"

#include "INIdata.h"
#include "LeadingNumber.h"
#include "MiscStuff.h"

#include <filesystem>

PortMap DefaultPortMap()
{
    PortMap map;
#ifdef _WIN32
    map.Devices = {"COM1", "COM2", "COM3", "sim:1"};
#else
    map.Devices = {"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyS0", "sim:1"};
#endif
    return map;
}

PortMap ReadPortMap(const std::string &IniPath)
{
    PortMap map = DefaultPortMap();
    for (int i = 0; i < 4; ++i) {
        const std::string key = "Port" + std::to_string(i + 1);
        map.Devices[i] = TrimBlanks(GPPS("PORTS", key, map.Devices[i], IniPath));
    }
    // Any nonzero leading integer switches the trace on; PortMapSectionText writes -1 for on.
    map.TraceFrames = LeadingInteger(GPPS("PORTS", "TraceFrames", "0", IniPath)) != 0;
    return map;
}

std::string PortMapSectionText(const PortMap &Map)
{
    std::string text = "[PORTS]\r\n";
    for (int i = 0; i < 4; ++i)
        text += "Port" + std::to_string(i + 1) + "=" + Map.Devices[i] + "\r\n";
    text += std::string("TraceFrames=") + (Map.TraceFrames ? "-1" : "0") + "\r\n";
    return text;
}

bool WritePortMap(const std::string &IniPath, const PortMap &Map)
{
    std::string text;
    std::error_code ec;
    // A file that exists but cannot be read stops the write; a missing file starts as empty text.
    if (!ReadWholeFile(IniPath, text) && std::filesystem::exists(IniPath, ec))
        return false;
    const std::string section = PortMapSectionText(Map);
    std::string out;
    bool inPorts = false, written = false;
    for (const std::string &line : SplitFileLines(text)) {
        const std::string trimmed = TrimBlanks(line);
        // Each section header decides whether the lines after it belong to [PORTS]. The new
        // section goes where the first [PORTS] header stood, and the lines of any later [PORTS]
        // section are dropped.
        if (!trimmed.empty() && trimmed.front() == '[') {
            inPorts = UpperText(trimmed) == "[PORTS]";
            if (inPorts && !written) {
                out += section;
                written = true;
            }
        }
        if (!inPorts || trimmed.empty()) // blank lines keep the file's spacing
            out += line + "\r\n";
    }
    // With no [PORTS] section in the file, the section is appended after a blank line.
    if (!written)
        out += (out.empty() ? "" : "\r\n") + section;
    return WriteFileReplacing(IniPath, out);
}

bool ParseSimPort(const std::string &Device, SimPort &Sim)
{
    if (Device.size() < 5 || UpperText(Device.substr(0, 4)) != "SIM:")
        return false;
    const std::string rest = Device.substr(4);
    const size_t colon = rest.find(':');
    const std::string type = rest.substr(0, colon);
    if (type.empty() || type.find_first_not_of("0123456789") != std::string::npos)
        return false;
    // Only digits reach stoi. For example, sim:2:/tmp/s gives type 2 with the folder /tmp/s, while
    // sim:4 fails the range check below.
    Sim.Type = std::stoi(type);
    Sim.StateDir = colon == std::string::npos ? std::string() : rest.substr(colon + 1);
    return Sim.Type >= 1 && Sim.Type <= 3;
}
