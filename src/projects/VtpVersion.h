#pragma once
#include <string>

// The VTP version of a target: "VersionNum" of the VTP data file of the first
// entry of "targets.dat" in TargetsFolder whose name (any case) and version
// (as numbers) match. 1 when none matches or Version is not a number.
float DeriveVtpVersion(const std::string &TargetsFolder, const std::string &Target, const std::string &Version);

// Whether Text, blanks aside, is one decimal number and nothing else.
bool IsNumberText(const std::string &Text);
