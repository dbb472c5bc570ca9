#pragma once
#include "TargetList.h"

#include <string>
#include <vector>

// What the splash window's target display shows, as text placed in twips.

struct DisplayText {
    int X = 0; // twips from the area's left edge
    int Y = 0; // twips from its top
    std::string Text;
    bool Bold = false;
};

// The version as the display shows it: up to and including its first "."
// followed by "xx" when that "." is at the second character or later
// ("1.25" gives "1.xx"); otherwise the whole version.
std::string ShortTargetVersion(const std::string &Version);

// The text after the first blank of the device name; the whole name without one.
std::string DeviceNameTail(const std::string &DeviceName);

// The texts of the display for the target list and the connected device's
// name. LineHeight is the height of one written line in twips: writing a
// text moves the position down by it.
std::vector<DisplayText> TargetDisplayTexts(const std::vector<TargetEntry> &Targets,
                                            const std::string &DeviceName, int LineHeight);

// The code word typed at the splash window that shows the control panel entry.
bool IsCodeWord(const std::string &Typed);
