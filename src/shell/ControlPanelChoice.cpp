/*
 * Maps an instrument's name, or a typed answer, to one of three control panel models and their
 * numbers. HopPanelType joins DeviceModel and ControlPanelType to pick a panel, falling back to
 * type 1.
 */
#include "ControlPanelChoice.h"

#include "LeadingNumber.h"
#include "MiscStuff.h"

std::string DeviceModel(const std::string &DeviceName)
{
    const size_t blank = DeviceName.find(' ');
    if (blank == std::string::npos || blank == 0)
        return DeviceName;
    return DeviceName.substr(0, blank);
}

int ControlPanelType(const std::string &Model)
{
    if (Model == "MV-31")
        return 1;
    if (Model == "MV-4410")
        return 2;
    if (Model == "MV-6620")
        return 3;
    return 0;
}

int HopPanelType(bool Connected, const std::string &DeviceName)
{
    const int type = Connected ? ControlPanelType(DeviceModel(DeviceName)) : 0;
    // Types 0 and 1 both give 1, so an MV-31, an unknown model or no connection all open panel 1;
    // "MV-6620 rev B" gives DeviceModel "MV-6620" and so type 3.
    return type == 2 || type == 3 ? type : 1;
}

std::string ModelForAnswer(const std::string &Answer)
{
    if (TrimBlanks(Answer).empty())
        return {};
    switch (LeadingInteger(Answer)) {
    case 1:
        return "MV-31";
    case 2:
        return "MV-4410";
    case 3:
        return "MV-6620";
    default:
        return {};
    }
}
