/*
 * Lists the devices a port number can name and finds a serial adapter again after it is unplugged.
 * ListPorts joins the machine's ports from QSerialPortInfo, the three simulated instruments and a
 * check of each mapped device. PortIdentity remembers an adapter by its listing entry, and
 * ReturningPortPath later uses that entry to find the path it came back under.
 */
#include "PortChoices.h"

#include <QFileInfo>
#include <QSerialPortInfo>

#include <algorithm>
#include <cstdio>

namespace
{

std::string Text(const QString &Value)
{
    return Value.trimmed().toLatin1().toStdString();
}

} // namespace

std::vector<PortChoice> MachineSerialPorts()
{
    std::vector<PortChoice> ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        PortChoice c;
        c.Device = Text(info.systemLocation());
        c.Description = Text(info.description());
        c.Manufacturer = Text(info.manufacturer());
        c.SerialNumber = Text(info.serialNumber());
        // The ids stay -1 unless the port reports them, and PortChoiceDetails and
        // ReturningPortPath read -1 as unknown.
        if (info.hasVendorIdentifier())
            c.VendorId = info.vendorIdentifier();
        if (info.hasProductIdentifier())
            c.ProductId = info.productIdentifier();
        ports.push_back(std::move(c));
    }
    std::sort(ports.begin(), ports.end(),
              [](const PortChoice &a, const PortChoice &b) { return a.Device < b.Device; });
    return ports;
}

namespace
{

std::string Hex4(int Value)
{
    char buf[8];
    // Masked to 16 bits so four digits always suffice; for example, 1027 gives 0403.
    std::snprintf(buf, sizeof buf, "%04x", Value & 0xffff);
    return buf;
}

} // namespace

PortListing ListPorts(const std::string &IniPath)
{
    return ListPorts(ReadPortMap(IniPath));
}

PortListing ListPorts(const PortMap &Map)
{
    PortListing listing;
    listing.Serial = MachineSerialPorts();
    for (int type = 1; type <= 3; ++type) {
        PortChoice sim;
        sim.Device = "sim:" + std::to_string(type);
        sim.Description = "simulated instrument, type " + std::to_string(type);
        sim.Simulated = true;
        listing.Simulated.push_back(sim);
    }
    for (int i = 0; i < 4; ++i) {
        PortRow &row = listing.Ports[i];
        row.Number = i + 1;
        row.Device = Map.Devices[i];
        SimPort sim;
        const bool listed = std::any_of(listing.Serial.begin(), listing.Serial.end(),
                                        [&](const PortChoice &c) { return c.Device == row.Device; });
        // A row is Found when Qt lists its device, when it names a simulated instrument, or when
        // it exists as a path that Qt does not list.
        row.Found = listed || ParseSimPort(row.Device, sim) ||
                    (!row.Device.empty() && QFileInfo::exists(QString::fromLatin1(row.Device.c_str())));
    }
    return listing;
}

std::string PortChoiceDetails(const PortChoice &Choice)
{
    std::vector<std::string> parts;
    if (!Choice.Description.empty())
        parts.push_back(Choice.Description);
    if (!Choice.Manufacturer.empty())
        parts.push_back(Choice.Manufacturer);
    if (!Choice.SerialNumber.empty())
        parts.push_back("serial number " + Choice.SerialNumber);
    if (Choice.VendorId >= 0 || Choice.ProductId >= 0)
        parts.push_back("USB " + (Choice.VendorId >= 0 ? Hex4(Choice.VendorId) : std::string("?")) + ":" +
                        (Choice.ProductId >= 0 ? Hex4(Choice.ProductId) : std::string("?")));
    std::string text;
    for (const std::string &p : parts)
        text += (text.empty() ? "" : "; ") + p;
    return text;
}

PortChoice PortIdentity(const std::string &Device, const std::vector<PortChoice> &Listed)
{
    // The canonical path resolves links, so a link to a listed port still finds its entry; Qt
    // gives an empty path when nothing exists at Device.
    const std::string target =
        QFileInfo(QString::fromLocal8Bit(Device.c_str())).canonicalFilePath().toStdString();
    PortChoice identity;
    for (const PortChoice &c : Listed)
        if (c.Device == Device || (!target.empty() && c.Device == target)) {
            identity = c;
            break;
        }
    // Device is kept as given, not replaced by the listed target it links to.
    identity.Device = Device;
    return identity;
}

std::string ReturningPortPath(const PortChoice &Was, bool PathExists, const std::vector<PortChoice> &Listed)
{
    auto sameAdapter = [&](const PortChoice &c) {
        // The same adapter means an equal serial number, with equal ids wherever Was knew them.
        return c.SerialNumber == Was.SerialNumber && (Was.VendorId < 0 || c.VendorId == Was.VendorId) &&
               (Was.ProductId < 0 || c.ProductId == Was.ProductId);
    };
    if (PathExists) {
        const auto at = std::find_if(Listed.begin(), Listed.end(),
                                     [&](const PortChoice &c) { return c.Device == Was.Device; });
        // The old path counts as taken by another adapter only when both serial numbers are known
        // and differ; with either one unknown, the path is trusted.
        const bool other =
            at != Listed.end() && !Was.SerialNumber.empty() && !at->SerialNumber.empty() && !sameAdapter(*at);
        if (!other)
            return Was.Device;
    }
    // Without a serial number there is nothing to search by.
    if (Was.SerialNumber.empty())
        return {};
    const PortChoice *found = nullptr;
    for (const PortChoice &c : Listed) {
        // The old path is skipped here: either it is absent, or it was found holding another
        // adapter.
        if (c.Device == Was.Device || !sameAdapter(c))
            continue;
        if (found)
            return {}; // two of them: not this one's to choose
        found = &c;
    }
    return found ? found->Device : std::string();
}
