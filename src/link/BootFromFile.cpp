// The boot loader dialogue: power-on announcement, speed change, the image
// line by line, run.
#include "BootProgress.h"
#include "DeviceConnection.h"
#include "DeviceUi.h"
#include "MiscStuff.h"
#include "clsMain.h"
#include "frmComm.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <functional>

namespace
{
// send appends this to every command and image line.
constexpr const char *LineEnd = "\r\n";
// WaitMs runs with this once after CCB goes out and once after the port is reset, so the port
// changes speed between two 200 ms pauses.
constexpr uint32_t SpeedChangeWaitMs = 200;

// Indexed by the same number that goes out in "CCB<n>". Entry 0 is the speed the port opens at,
// before the loader's announcement.
const char *const SpeedTable[] = {"9600,N,8,1", "19200,N,8,1", "38400,N,8,1", "57600,N,8,1", "115200,N,8,1"};

// The lines of an image, without line ends; blank lines (a final line end,
// say) are not records and get no answer, so they are not sent.
std::vector<std::string> ImageLines(const QByteArray &Bytes)
{
    // Leading blanks stay. Blank lines stay in the list, so the index of each entry is its line
    // number in the file less one. An empty input gives one empty line, and the transfer loop
    // skips it.
    std::vector<std::string> lines;
    for (const QByteArray &raw : Bytes.split('\n')) {
        std::string line(raw.constData(), static_cast<size_t>(raw.size()));
        // Strips trailing CR, spaces and tabs, so "S1 \r" becomes "S1".
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}
} // namespace

std::string BootSpeedSettings(int SpeedIndex)
{
    // The index range 0..4 matches the five entries of SpeedTable.
    return SpeedIndex >= 0 && SpeedIndex <= 4 ? SpeedTable[SpeedIndex] : "";
}

// Checks the inputs, then opens the port at SpeedTable[0] and runs rows 0..7, each waiting on the
// loader's answer. Returns true only after "GO". On every false return, bootFailure_ holds the
// text shown.
bool clsMain::BootFromFile(const std::string &FileName, int PortNum, int PortSpeed, BootProgress *UpdateObject)
{
    // Cleared first, so a cancel left over from an earlier boot does not end this one at its first
    // wait.
    bootCancel_ = false;
    bootFailure_.clear();
    auto report = [&](int id, const std::string &data) {
        if (UpdateObject)
            UpdateObject->StatusUpdate(id, data);
    };
    // Returns false, so each failure path can be written as return fail(...). Only the cancel
    // title gets an information box; every other title gets a critical one.
    auto fail = [&](const std::string &title, const std::string &text) {
        bootFailure_ = text;
        if (ui_)
            ui_->ShowMessage(title == "Operation Interrupted" ? DeviceUi::BoxKind::Information
                                                              : DeviceUi::BoxKind::Critical,
                             title, text);
        return false;
    };
    // Selecting the row just added makes the following AppendToRow write its "OK" into that row.
    auto step = [&](int row, const std::string &text) {
        report(BootProgress::AddRow, text);
        report(BootProgress::SelectRow, std::to_string(row));
    };
    // Processes events until Done; false when the boot was cancelled first.
    auto waitFor = [&](const std::function<bool()> &Done) {
        // There is no time limit: the loop ends only on Done or a cancel. bootCancel_ is checked
        // both before polling and after events run, so a cancel raised during processEvents ends
        // the wait before the next poll.
        for (;;) {
            if (bootCancel_)
                return false;
            comm_.ProcessReceived();
            if (Done())
                return true;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            if (bootCancel_)
                return false;
            QThread::usleep(100);
        }
    };
    auto cancelled = [&] { return fail("Operation Interrupted", "Operation Cancelled"); };
    auto reply = [&] { return comm_.UnclaimedRxData(); };
    // An answer that can never become the awaited one ends the boot rather than the wait.
    auto refused = [&](const char *command) {
        return fail("Error", std::string("The boot loader refused ") + command + " (answer \"" + reply() +
                                 "\").  Turn the unit off and start again.");
    };
    // Clearing the unclaimed reply before writing means the next waitFor sees only the answer to
    // this text, not a leftover answer.
    auto send = [&](const std::string &text) {
        comm_.SetUnclaimedRxData("");
        comm_.WriteRaw(text + LineEnd);
    };

    QFile image(QString::fromLocal8Bit(FileName.c_str()));
    if (FileName.empty() || !image.exists())
        return fail("Error", "Invalid file name.  Operation aborted.");
    if (PortNum < 1 || PortNum > 4)
        return fail("Error", "No Communications port selected.  Operation aborted.");
    if (PortSpeed < 0 || PortSpeed > 4)
        return fail("Error", "No Communications speed selected.  Operation aborted.");
    if (!image.open(QIODevice::ReadOnly))
        return fail("Error", image.errorString().toStdString());
    const QByteArray bytes = image.readAll();
    image.close();
    const std::vector<std::string> lines = ImageLines(bytes);

    // Sets bootRunning_ for the rest of the method and clears it on every return, failures
    // included.
    struct Running {
        bool &flag;
        explicit Running(bool &f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(bootRunning_);

    // 0: the port at the boot loader's first speed
    step(0, "Setup Comm Port:  ");
    record_.Connected = false;
    if (const std::string error = comm_.OpenRawPort(PortNum, SpeedTable[0]); !error.empty())
        return fail("Error", error);
    report(BootProgress::AppendToRow, "\t\tOK");

    // 1: the announcement after power-on; the simulated instrument is switched for the user
    step(1, "Turn on the unit:  ");
    if (comm_.OnSimulatedPort())
        comm_.PowerCycleSimulated(true);
    // Nothing is sent here; the loader's "ABL1" at power-on is the first answer awaited.
    if (!waitFor([&] { return reply() == "ABL1"; }))
        return cancelled();
    report(BootProgress::AppendToRow, "\t\tOK");

    step(2, "Establish Communications:  ");
    send("CGPI");
    // Any non-empty answer counts; its content is not checked.
    if (!waitFor([&] { return !reply().empty(); }))
        return cancelled();
    report(BootProgress::AppendToRow, "\tOK");

    step(3, "Change Baud Rate:  ");
    // For example, PortSpeed 4 sends "CCB4" and then switches the port to "115200,N,8,1". No
    // answer is awaited here; the CGPI of row 4, at the new speed, is what checks the line.
    send("CCB" + std::to_string(PortSpeed));
    WaitMs(SpeedChangeWaitMs);
    if (!comm_.SetRawSettings(SpeedTable[PortSpeed]))
        return fail("Error", "Unable to apply the port settings " + std::string(SpeedTable[PortSpeed]));
    report(BootProgress::AppendToRow, "\tOK");
    WaitMs(SpeedChangeWaitMs);

    step(4, "Verify Baud Rate:  ");
    send("CGPI");
    if (!waitFor([&] { return !reply().empty(); }))
        return cancelled();
    report(BootProgress::AppendToRow, "\t\tOK");

    step(5, "Setup For Program Transfer:  ");
    send("CLDP");
    if (!waitFor([&] { return !reply().empty(); }))
        return cancelled();
    if (reply() != "OK")
        return refused("CLDP");
    report(BootProgress::AppendToRow, "\tOK");

    step(6, "File Transfer:  \t\t0 %");
    // total counts every byte of the file, line ends and blank lines included, while count adds
    // only the sent text. The loop's figure therefore stays under 100, and the final "100" is sent
    // after it. For example, 20 lines of 48 characters with CR LF make 1000 bytes, and the loop
    // ends at 960, which is 96 %. An empty file uses 1.0 so the division never divides by zero.
    const double total = bytes.isEmpty() ? 1.0 : static_cast<double>(bytes.size());
    int64_t count = 0;
    int lastPercent = -1;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty())
            continue;
        send(lines[i]);
        if (!waitFor([&] { return !reply().empty(); }))
            return cancelled();
        if (reply() != "OK")
            return fail("error", "Error in File Transfer\n\nLine " + std::to_string(i + 1) +
                                     " of the image was refused:\n" + lines[i].substr(0, 60));
        count += static_cast<int64_t>(lines[i].size());
        const int percent = static_cast<int>(100.0 * static_cast<double>(count) / total);
        if (percent != lastPercent) { // the list is redrawn only when the figure changes
            report(BootProgress::TransferPercent, std::to_string(percent));
            lastPercent = percent;
        }
    }
    report(BootProgress::TransferPercent, "100");

    step(7, "Execute Program:");
    send("CRPG");
    if (!waitFor([&] { return !reply().empty(); }))
        return cancelled();
    if (reply() != "GO")
        return refused("CRPG");
    report(BootProgress::AppendToRow, "\t\tOK");
    return true;
}
