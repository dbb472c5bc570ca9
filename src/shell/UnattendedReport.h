#pragma once
#include <string>

// Messages of an unattended run ("/END"): written to standard error instead
// of a box; any of them makes the run end with the exit status 1.

// Writes "Title: Text" to standard error and remembers that a message was given.
void ReportUnattended(const std::string &Title, const std::string &Text);
// Whether a message was given since the last reset.
bool UnattendedReported();
void ResetUnattendedReport();
