/*
 * Turns a failed port open into a message the user can act on. ExaminePortOpen gathers the Qt
 * error code and the node's facts from ProbePortNode. Where the fault needs them, it also gathers
 * the machine's serial ports or the processes holding the device. ClassifyPortOpen picks one fault
 * from these facts, PortOpenText words it, and DescribePortOpenFailure runs both steps.
 * PortRemovedText and BootLoaderText are fixed messages for other link events.
 */
#include "PortOpenError.h"

#include "PortChoices.h"
#include "PortNodeProbe.h"

#include <QSerialPort>

#include <algorithm>

namespace
{

std::string JoinComma(const std::vector<std::string> &Items)
{
    std::string text;
    for (const std::string &item : Items)
        text += (text.empty() ? "" : ", ") + item;
    return text;
}

std::string MissingText(const PortOpenFacts &Facts)
{
    if (Facts.SerialPorts.empty())
        return Facts.Device +
               " does not exist, and this machine shows no serial ports (is the adapter plugged in?).";
    return Facts.Device + " does not exist; the serial ports of this machine are " +
           JoinComma(Facts.SerialPorts) + ".";
}

std::string NotSerialText(const PortOpenFacts &Facts)
{
    if (Facts.Folder)
        return Facts.Device + " is a folder, not a serial port.";
    if (!Facts.CharDevice)
        return Facts.Device + " is a file, not a serial port.";
    return Facts.Device + " is not a serial port.";
}

std::string PermissionText(const PortOpenFacts &Facts)
{
    // Without a known user name, the text shows USER in its place.
    const std::string user = Facts.User.empty() ? std::string("USER") : Facts.User;
    std::string text = "Permission denied: " + user + " may not open " + Facts.Device;
    // A node of group root, or of an unknown group, gets no usermod advice.
    if (Facts.Group.empty() || Facts.Group == "root")
        return text + "; ask the administrator for access to it.";
    return text + ", which belongs to the group " + Facts.Group + ". Add " + user +
           " to that group with \"sudo usermod -aG " + Facts.Group + " " + user +
           "\", then log out and in again.";
}

// The holder to name: one of this system's programs before the simulator,
// which keeps its own side of a pseudo-terminal open anyway.
const PortHolder *HolderToName(const std::vector<PortHolder> &Holders)
{
    const PortHolder *best = nullptr;
    // Rank 3 goes to this system's own programs, 2 to any other program and 1 to mvsim, and a tie
    // keeps the first holder found. For example, holders mvsim and minicom name minicom.
    auto rank = [](const PortHolder &h) {
        return h.Program == "mvsim" ? 1 : IsOwnProgram(h.Program) ? 3 : 2;
    };
    for (const PortHolder &h : Holders)
        if (!best || rank(h) > rank(*best))
            best = &h;
    return best;
}

std::string BusyText(const PortOpenFacts &Facts)
{
    const PortHolder *h = HolderToName(Facts.Holders);
    if (!h)
        return Facts.Device + " is in use by another program; close it or choose another port.";
    const std::string process = "process " + std::to_string(h->Pid);
    // IsOwnProgram is also true for mvsim, so a lone mvsim holder is named with the end-it
    // wording.
    if (IsOwnProgram(h->Program))
        return Facts.Device + " is in use by " + h->Program + " (" + process +
               "); end it or choose another port.";
    return Facts.Device + " is in use by another program (" + (h->Program.empty() ? "" : h->Program + ", ") +
           process + "); close it or choose another port.";
}

} // namespace

bool IsOwnProgram(const std::string &Program)
{
    return Program == "mvatelier" || Program == "mvat" || Program == "mvsim";
}

PortFault ClassifyPortOpen(const PortOpenFacts &Facts)
{
    // The checks run in this order and the first match wins: a missing node is Missing whatever
    // the Qt error, and a folder is NotSerial even when it is unreadable.
    if (!Facts.Exists || Facts.PortError == QSerialPort::DeviceNotFoundError)
        return PortFault::Missing;
    if (Facts.Folder || !Facts.CharDevice || Facts.PortError == QSerialPort::UnsupportedOperationError)
        return PortFault::NotSerial;
    if (!Facts.Accessible)
        return PortFault::PermissionDenied;
    // Qt reports a port locked or held exclusively by another program as a permission error.
    if (Facts.PortError == QSerialPort::PermissionError || !Facts.Holders.empty())
        return PortFault::Busy;
    return PortFault::Other;
}

std::string PortOpenText(const PortOpenFacts &Facts)
{
    switch (ClassifyPortOpen(Facts)) {
    case PortFault::Missing:
        return MissingText(Facts);
    case PortFault::NotSerial:
        return NotSerialText(Facts);
    case PortFault::PermissionDenied:
        return PermissionText(Facts);
    case PortFault::Busy:
        return BusyText(Facts);
    case PortFault::Other:
        break;
    }
    // For Other, the message is the device plus the system's text when there is one, e.g.
    // "/dev/ttyS0 cannot be opened: Input/output error."
    return Facts.Device + " cannot be opened" + (Facts.SystemText.empty() ? "" : ": " + Facts.SystemText) +
           ".";
}

PortOpenFacts ExaminePortOpen(const std::string &Device, int PortError, const std::string &SystemText)
{
    PortOpenFacts facts;
    facts.Device = Device;
    facts.PortError = PortError;
    facts.SystemText = SystemText;
    const PortNode node = ProbePortNode(Device);
    facts.Exists = node.Exists;
    facts.CharDevice = node.CharDevice;
    facts.Folder = node.Folder;
    facts.Accessible = node.Accessible;
    facts.Group = node.Group;
    facts.User = node.User;
    // The fault is classified here only to decide which extra lists to gather; PortOpenText
    // classifies again with them.
    const PortFault fault = ClassifyPortOpen(facts);
    if (fault == PortFault::Missing) {
        // The map passed is empty; only the paths of the machine's serial ports are used, for
        // MissingText.
        for (const PortChoice &c : ListPorts(PortMap{}).Serial)
            facts.SerialPorts.push_back(c.Device);
    } else if (fault == PortFault::Busy || fault == PortFault::Other) {
        facts.Holders = ProcessesHolding(Device);
    }
    return facts;
}

std::string DescribePortOpenFailure(const std::string &Device, int PortError, const std::string &SystemText)
{
    return PortOpenText(ExaminePortOpen(Device, PortError, SystemText));
}

std::string PortRemovedText(const std::string &Device)
{
    return Device +
           " was removed while connected (cable or adapter pulled); the link reconnects when it is back.";
}

std::string BootLoaderText(const std::string &Device)
{
    return "The instrument on " + Device +
           " answers \"ERR\": its boot loader runs, not its system. Boot it from an application image (mvat "
           "boot "
           "IMAGE.x, or Help > Restore System Files... > Boot System from File) or restore its system (mvat "
           "restore, "
           "or Help > Restore System Files...).";
}
