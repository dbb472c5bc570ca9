// ports: the port map and the devices its ports may name.
#include "CliCommands.h"
#include "CliJson.h"
#include "CliStatus.h"
#include "PortChoices.h"
#include "UserFolders.h"

#include <iostream>

namespace
{

// Builds the JSON object of one serial port; a negative vendor or product id is written as null
// instead of a number, so -1 gives null while 1027 stays 1027.
QJsonObject ChoiceObject(const PortChoice &Choice)
{
    QJsonObject o;
    o["device"] = JsonText(Choice.Device);
    o["description"] = JsonText(Choice.Description);
    o["manufacturer"] = JsonText(Choice.Manufacturer);
    o["serialNumber"] = JsonText(Choice.SerialNumber);
    o["vendorId"] = Choice.VendorId >= 0 ? QJsonValue(Choice.VendorId) : QJsonValue();
    o["productId"] = Choice.ProductId >= 0 ? QJsonValue(Choice.ProductId) : QJsonValue();
    return o;
}

// Lists the port map of the settings file, the serial ports of this machine and the simulated
// instruments, either as one JSON document or as three text sections. It refuses arguments and
// --port because it reads settings and talks to no instrument.
int Ports(CliContext &Context)
{
    if (!Context.Options.Args.empty())
        return CommandUsage(Context, "takes no arguments");
    if (!Context.Options.Port.empty())
        return CommandUsage(Context, "lists the port map of MvAt.ini; --port does not apply");
    // The settings file is found from the program folder, not from the current directory.
    const std::string ini = FoldersFor(Context.ProgramFolder).SettingsFile();
    const PortListing listing = ListPorts(ini);
    if (Context.Options.Json) {
        QJsonArray ports, serial, simulated;
        // Each port row keeps its "found" flag, so a mapped device that does not exist still
        // appears, with found false.
        for (const PortRow &row : listing.Ports)
            ports.append(
                QJsonObject{{"port", row.Number}, {"device", JsonText(row.Device)}, {"found", row.Found}});
        for (const PortChoice &c : listing.Serial)
            serial.append(ChoiceObject(c));
        // Simulated entries carry only device and description, unlike the full objects built for
        // serial ports.
        for (const PortChoice &c : listing.Simulated)
            simulated.append(
                QJsonObject{{"device", JsonText(c.Device)}, {"description", JsonText(c.Description)}});
        PrintJson(QJsonDocument(QJsonObject{{"settingsFile", JsonText(ini)},
                                            {"ports", ports},
                                            {"serialPorts", serial},
                                            {"simulated", simulated}}));
        return CliStatus::Ok;
    }
    std::cout << "Port map ([PORTS] of " << OutputText(ini) << "):\n";
    for (const PortRow &row : listing.Ports)
        std::cout << "  " << row.Number << "  " << OutputText(row.Device)
                  << (row.Found ? "" : "  (not found)") << '\n';
    std::cout << "Serial ports of this machine:\n";
    // Only the serial section prints "(none)" when empty; an empty simulated list prints just its
    // heading.
    if (listing.Serial.empty())
        std::cout << "  (none)\n";
    for (const PortChoice &c : listing.Serial) {
        // The details follow after two spaces only when PortChoiceDetails returns non-empty text;
        // otherwise the line holds the device alone.
        const std::string details = PortChoiceDetails(c);
        std::cout << "  " << OutputText(c.Device) << (details.empty() ? "" : "  " + OutputText(details))
                  << '\n';
    }
    std::cout << "Simulated instruments:\n";
    for (const PortChoice &c : listing.Simulated)
        std::cout << "  " << c.Device << "  " << c.Description << '\n';
    return CliStatus::Ok;
}

} // namespace

void AddPortCommands(std::vector<CliCommand> &Commands)
{
    Commands.push_back({"ports", "ports",
                        "the port map and the serial ports of this machine\n"
                        "Ports 1..4 of [PORTS] in MvAt.ini with their devices (\"(not found)\" when the\n"
                        "device does not exist), then the machine's serial ports with description,\n"
                        "manufacturer, serial number and USB vendor:product id, then sim:1..sim:3.\n"
                        "With --json one object {settingsFile, ports, serialPorts, simulated}.\n",
                        Ports});
}
