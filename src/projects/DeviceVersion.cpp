/*
 * Checks that the connected device fits the project. The model must match the target after
 * TrimBlanks and UpperText, and the software version must be at least the project's. The version
 * is the text between the first '[' and the next ']' of the software id, and both sides are
 * compared by LeadingNumber.
 */
#include "DeviceVersion.h"

#include "LeadingNumber.h"
#include "MiscStuff.h"

std::string DeviceVersionText(std::string_view SoftwareId)
{
    // A missing bracket or empty brackets give "0". "X [2.5] Y" gives "2.5".
    const size_t open = SoftwareId.find('[');
    if (open == std::string_view::npos)
        return "0";
    const size_t close = SoftwareId.find(']', open + 1);
    if (close == std::string_view::npos || close == open + 1)
        return "0";
    return std::string(SoftwareId.substr(open + 1, close - open - 1));
}

bool DeviceVersionAtLeast(std::string_view SoftwareId, std::string_view ProjectVersion)
{
    return LeadingNumber(DeviceVersionText(SoftwareId)) >= LeadingNumber(ProjectVersion);
}

std::string IncompatibleVersionsMessage()
{
    return "Operation Canceled.\n\nThe version of the connected device is less than the target version for this "
           "project.  Verify the correct project setting by selecting the [VIEW] [PROJECT SETTINGS] menu command.";
}

DeviceFit CheckDeviceFit(std::string_view DeviceModel, std::string_view SoftwareId,
                         std::string_view ProjectTarget, std::string_view ProjectVersion)
{
    const std::string device = TrimBlanks(DeviceModel), target = TrimBlanks(ProjectTarget);
    // An empty device model skips the model check. An empty DeviceFit returned below means the
    // device fits.
    if (!device.empty() && UpperText(device) != UpperText(target))
        return {
            "Incompatible Device",
            "Operation Canceled.\n\nThe connected device is an " + device + ", but this project is for the " +
                target + ".  Connect the " + target +
                " or verify the project setting by selecting the [VIEW] [PROJECT SETTINGS] menu command."};
    if (!DeviceVersionAtLeast(SoftwareId, ProjectVersion))
        return {"Incompatible Versions", IncompatibleVersionsMessage()};
    return {};
}
