/*
 * Writes unattended messages to standard error and keeps one process-wide flag recording that a
 * message was written, until ResetUnattendedReport clears it.
 */
#include "UnattendedReport.h"

#include <iostream>

namespace {
bool &Reported()
{
    static bool reported = false;
    return reported;
}
} // namespace

void ReportUnattended(const std::string &Title, const std::string &Text)
{
    Reported() = true;
    // An empty title writes the text alone, without the ": " prefix.
    if (Title.empty())
        std::cerr << Text << std::endl;
    else
        std::cerr << Title << ": " << Text << std::endl;
}

bool UnattendedReported() { return Reported(); }

void ResetUnattendedReport() { Reported() = false; }
