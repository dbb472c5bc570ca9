#pragma once
#include "PortMap.h"

#include <array>
#include <string>
#include <vector>

// A device a port number can name: a serial port of this machine or a
// simulated instrument.
struct PortChoice {
    std::string Device; // what goes into [PORTS]: a path (COM1 on Windows) or "sim:T"
    std::string Description;
    std::string Manufacturer;
    std::string SerialNumber;
    int VendorId = -1; // USB ids; -1 when not a USB device
    int ProductId = -1;
    bool Simulated = false;
};

// One port number of the map and its device.
struct PortRow {
    int Number = 1;
    std::string Device;
    bool Found = false; // a serial port of this machine, an existing path or a simulated instrument
};

struct PortListing {
    std::array<PortRow, 4> Ports;
    std::vector<PortChoice> Serial;    // the machine's serial ports, by device name
    std::vector<PortChoice> Simulated; // sim:1 .. sim:3
};

// The port map of the settings file at IniPath and what each port may name.
PortListing ListPorts(const std::string &IniPath);
// The same for a map at hand.
PortListing ListPorts(const PortMap &Map);

// The details of a choice in one line, e.g. "FT232R USB UART; FTDI; serial
// number A10K; USB 0403:6001"; empty when nothing is known.
std::string PortChoiceDetails(const PortChoice &Choice);

// The machine's serial ports, by device name.
std::vector<PortChoice> MachineSerialPorts();
// What Listed holds for the port at Device (a link to it included); Device
// itself and nothing else when it is not listed.
PortChoice PortIdentity(const std::string &Device, const std::vector<PortChoice> &Listed);
// Where the device last seen as Was is now: its own path when that exists and
// shows no other USB serial number, else the one listed port with Was's USB
// serial number (and vendor and product ids); empty while it is not back.
std::string ReturningPortPath(const PortChoice &Was, bool PathExists, const std::vector<PortChoice> &Listed);
