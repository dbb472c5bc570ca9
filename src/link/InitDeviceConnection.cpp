/*
 * Connects to the instrument by trying targets from the list until one's name begins the device
 * name and its version is the closest one not above the device's. InitDeviceConnection makes up to
 * three passes. Each pass points the record at a target's data files and reinitialises
 * communications. Only after a recognised connection is the identity read and the parameter
 * callback run. The text functions build status lines from the connection state.
 */
#include "InitDeviceConnection.h"

#include "DeviceConnection.h"
#include "DeviceUi.h"
#include "LeadingNumber.h"
#include "clsMain.h"
#include "frmComm.h"

#include <algorithm>

namespace
{
bool BeginsWith(const std::string &Text, const std::string &Prefix)
{
    return Text.compare(0, Prefix.size(), Prefix) == 0;
}
} // namespace

double DeviceVersion(const std::string &DeviceName)
{
    const size_t open = DeviceName.find('[');
    // The number LeadingNumber reads just after the first '['; 0 when the name has none.
    return open == std::string::npos ? 0.0 : LeadingNumber(std::string_view(DeviceName).substr(open + 1));
}

int ChooseTargetVersion(const std::vector<TargetEntry> &Targets, const std::string &DeviceName, int Current)
{
    const double device = DeviceVersion(DeviceName);
    int choice = Current;
    // Starting at 99 means only differences under 99 can be chosen.
    float best = 99.0f;
    for (size_t i = 0; i < Targets.size(); ++i) {
        if (!BeginsWith(DeviceName, Targets[i].Name))
            continue;
        float diff = static_cast<float>(device - LeadingNumber(Targets[i].Version));
        // Treats a target up to 0.001 above the device as equal, absorbing float rounding. For
        // example, for device 2.1 with targets 2.0, 2.1 and 2.2 the differences are 0.1, 0 and
        // -0.1, so 2.1 is chosen; without 2.1 it would be 2.0. If no target's version is at or
        // below the device's, Current is returned.
        if (diff < 0 && diff >= -0.001f)
            diff = 0;
        if (diff >= 0 && diff < best) {
            best = diff;
            choice = static_cast<int>(i);
        }
    }
    return choice;
}

void InitDeviceConnection(clsMain &Main, std::vector<TargetEntry> &Targets, const std::string &Folder,
                          TargetDisplay *StatusWindow, const std::function<void()> &ReadDeviceParameters)
{
    DeviceConnection &record = Main.Record();
    frmComm &comm = Main.Comm();
    const int count = static_cast<int>(Targets.size());
    if (count == 0)
        return;
    // A stored index outside the list is clamped into it.
    int current = std::clamp(record.TargetIndex, 0, count - 1);
    auto update = [&] {
        if (StatusWindow)
            StatusWindow->UpdateTargetData();
    };
    auto good = [&] { return record.ErrorText.empty() && comm.ConnectStatus(); };

    // Pass 1 tries the current target. Pass 2 follows a switch to another target whose name
    // matches the device. Pass 3 follows a switch to the best version and always ends the loop.
    for (int pass = 1;;) {
        record.TargetIndex = current;
        Targets[current].DisplayStatus = TargetEntry::Searching;
        update();
        SetTargetFiles(record, Targets[current], Folder);
        Main.Init_DeviceCommunications();
        if (!good())
            Targets[current].DisplayStatus = TargetEntry::NotConnected;
        // On pass 1, a name that matches no target sets ErrorText. That makes good() false, and
        // the loop then breaks.
        if (pass == 1 && good() && !BeginsWith(record.Name, Targets[current].Name)) {
            Targets[current].DisplayStatus = TargetEntry::NotConnected;
            int other = -1;
            // The first other target whose name begins the device name is taken.
            for (int i = 0; i < count && other < 0; ++i)
                if (i != current && BeginsWith(record.Name, Targets[i].Name))
                    other = i;
            if (other >= 0) {
                current = other;
                pass = 2;
                continue;
            }
            record.ErrorText = "Unrecognized device:  " + record.Name;
        }
        if (pass == 3 || !good())
            break;
        const int choice = ChooseTargetVersion(Targets, record.Name, current);
        if (choice == current)
            break;
        Targets[current].DisplayStatus = TargetEntry::NotConnected; // not left showing "searching"
        current = choice;
        pass = 3;
    }
    record.TargetIndex = current;
    const bool recognized = good();
    // Init_GetDeviceInfo runs only for a recognised device; an error it records makes the next
    // good() false.
    if (recognized)
        Main.Init_GetDeviceInfo(Targets[current].TypeCode);
    if (!good()) {
        // A connection whose identity read failed is not taken up again by the
        // search for a lost instrument.
        if (recognized)
            comm.StopLookingForInstrument();
        Targets[current].DisplayStatus = TargetEntry::NotConnected;
        update();
        return;
    }
    Targets[current].DisplayStatus = TargetEntry::Connected;
    update();
    if (ReadDeviceParameters)
        ReadDeviceParameters();
}

std::string ConnectionStatusText(const frmComm &Comm)
{
    return Comm.ConnectStatus() ? "Connected to:  " + Comm.DeviceName()
                                : "NOT connected to any target devices.";
}

std::string LineHealthText(const frmComm &Comm)
{
    const frmComm::Health h = Comm.LineHealth();
    // Empty when there is nothing to report, so LinkStatusText adds no health part.
    if (h.Timeouts == 0 && h.ReadingErrors == 0)
        return {};
    auto count = [](int n, const char *one, const char *many) {
        // For example, 1 timeout and 3 bad readings give "Line: 1 timeout, 3 implausible readings
        // in the last minute".
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    std::string text = "Line: ";
    if (h.Timeouts)
        text += count(h.Timeouts, "timeout", "timeouts");
    if (h.Timeouts && h.ReadingErrors)
        text += ", ";
    if (h.ReadingErrors)
        text += count(h.ReadingErrors, "implausible reading", "implausible readings");
    return text + " in the last minute";
}

std::string LinkStatusText(const frmComm &Comm)
{
    // Each note is put in front of the text, so the final order is speed note, port note, line
    // note, connection text, then health.
    std::string text = ConnectionStatusText(Comm);
    if (!Comm.ConnectStatus() && !Comm.LineNote().empty())
        text = Comm.LineNote() + "  -  " + text;
    if (!Comm.PortNote().empty())
        text = Comm.PortNote() + "  -  " + text;
    if (!Comm.SpeedNote().empty())
        text = Comm.SpeedNote() + "  -  " + text;
    const std::string health = Comm.ConnectStatus() ? LineHealthText(Comm) : std::string();
    if (!health.empty())
        text += "  -  " + health;
    return text;
}

std::string StartupStatusText(const DeviceConnection &Record, const frmComm &Comm)
{
    // Unlike LinkStatusText, this leaves out the line and speed notes and health, and puts
    // Record.ErrorText first.
    std::string text =
        Comm.ConnectStatus() ? "Connected to:  " + Comm.DeviceName() : "NOT connected to any target device.";
    if (!Comm.PortNote().empty())
        text = Comm.PortNote() + "  -  " + text;
    if (!Record.ErrorText.empty())
        text = Record.ErrorText + "  -  " + text;
    return text;
}
