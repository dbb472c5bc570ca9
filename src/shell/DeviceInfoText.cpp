/*
 * Builds the fixed text lines of the device information and technical support dialogs.
 * DeviceInfoLines copies fields of a DeviceConnection into labelled, tab-aligned lines, and
 * SupportLines returns constant contact text.
 */
#include "DeviceInfoText.h"

#include "DeviceConnection.h"

std::vector<std::string> DeviceInfoLines(const DeviceConnection &Device)
{
    // The empty strings become blank lines between the identity, version and unit groups, and the
    // four version fields after VersionInfo start with two tabs so they line up under its value.
    return {
        "  Name:\t\t" + Device.Name,
        "  Serial No.:\t" + Device.SerialNumber,
        "  Last Cal. Date:\t" + Device.CalDate,
        "",
        "  Version Info:\t" + Device.VersionInfo,
        "\t\t" + Device.SoftwareVersion,
        "\t\t" + Device.HalVersion,
        "\t\t" + Device.FfsVersion,
        "\t\t" + Device.VtpVersion,
        "",
        "  Unit ID:\t" + Device.UnitId,
    };
}

std::vector<std::string> SupportLines()
{
    // Each entry is one dialog line; a leading tab indents a value under the label on the line
    // before it.
    return {
        "If you encounter problems while using the M.V. Atelier ",
        "development environment, please contact us so that ",
        "we can provide assistance.  You can reach us in",
        "any of the following manners.",
        "",
        "Email:",
        "\tsupport@morvane-vozareruviv.example",
        "Website:",
        "\twww.morvane-vozareruviv.example",
        "Telephone:",
        "\t+1 555 0143 200",
        "Fax:",
        "\t+1 555 0143 201",
        "Mail:",
        "\tMorvane Vozareruviv Inc.",
        "\tTechnical Support",
        "\t1200 Harbour Lane, Suite 40",
        "\tPortsmouth, NH 03801",
    };
}
