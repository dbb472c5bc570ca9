#pragma once
#include <string>
#include <vector>

// Why a serial port did not open, or stopped working, in words that name the
// device and the fix. The same words reach the environment and mvat.

// A process that has the device open.
struct PortHolder {
    int Pid = 0;
    std::string Program; // its name, e.g. "mvat"
};

// What is known about a device whose open failed.
struct PortOpenFacts {
    std::string Device;     // the path as given
    int PortError = 0;      // the QSerialPort error of the failed open
    std::string SystemText; // the port's error text
    bool Exists = false;
    bool CharDevice = false;
    bool Folder = false;
    bool Accessible = true;               // this user may read and write it
    std::string Group;                    // the group that owns the device node
    std::string User;                     // this user's name
    std::vector<PortHolder> Holders;      // processes that have it open
    std::vector<std::string> SerialPorts; // the serial ports this machine lists
};

enum class PortFault {
    Missing,          // no such path
    NotSerial,        // a file, a folder, a device that is no terminal (/dev/null)
    PermissionDenied, // this user may not open it
    Busy,             // another program holds it
    Other,
};

PortFault ClassifyPortOpen(const PortOpenFacts &Facts);
// One or two sentences: the device, what is wrong, what to do.
std::string PortOpenText(const PortOpenFacts &Facts);

// The facts of this machine about Device after its open failed with PortError.
PortOpenFacts ExaminePortOpen(const std::string &Device, int PortError, const std::string &SystemText);
// ExaminePortOpen worded by PortOpenText.
std::string DescribePortOpenFailure(const std::string &Device, int PortError, const std::string &SystemText);

// The device vanished while the link used it.
std::string PortRemovedText(const std::string &Device);
// The instrument on Device answers every command with "ERR": its boot loader runs.
std::string BootLoaderText(const std::string &Device);
// The program names whose processes count as this system's own.
bool IsOwnProgram(const std::string &Program);
