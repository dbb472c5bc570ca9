#pragma once
#include "DeviceConnection.h"
#include "DeviceUi.h"
#include "PortMap.h"
#include "TargetList.h"
#include "clsFFS.h"
#include "clsHAL.h"
#include "clsMain.h"
#include "frmComm.h"

#include <string>
#include <vector>

struct CliOptions;

// Where --port (or MvAt.ini) points: the port number and the map that names it.
// Only the chosen port is mapped, so a command never talks to another device.
struct CliPortChoice {
    int Port = 4;
    PortMap Map;
};

// The port of --port Port ("1".."4", a device path, "sim:T[:DIR]") or, when
// empty, of the settings file at IniPath (its stored port, else 4). False
// with a message for a malformed choice.
bool ChoosePort(const std::string &Port, const std::string &IniPath, CliPortChoice &Choice, std::string &Error);

// The speed index of --speed: an index 0..4 or one of the baud rates
// 9600 .. 115200. -1 when it is neither.
int SpeedIndexOf(const std::string &Speed);

// The four device objects and the connection record for one command, and the
// messages the device layer would show in boxes, written to standard error.
class CliDevice : public DeviceUi
{
public:
    explicit CliDevice(const std::string &ProgramFolder);
    ~CliDevice() override;

    // Chooses the port and the speed and reads the target list without
    // connecting; 0 or the exit status after a message.
    int PreparePort(const CliOptions &Options);
    // The device of the chosen port (the link of a simulated one).
    std::string PortDevice() const;
    const std::string &ProgramFolder() const { return folder_; }
    // Connects as the environment does (same target choice). 0 when connected,
    // otherwise the exit status after the reason went to standard error
    // (Quiet: without the reason, for an instrument that may be silent).
    int Connect(const CliOptions &Options, bool Quiet = false);
    // Attaches the flash client; 0 or the exit status after its message.
    int AttachFlash();
    // Processes events until every request sent has been answered or timed out.
    void Drain();
    // True once a communication error or a refusal was shown.
    bool Failed() const { return failed_; }
    void MarkFailed() { failed_ = true; }
    // Waits for the answers of the program commands sent since the connection;
    // false after Action's refusal ("Err=...") went to standard error.
    bool ProgramCommandsAccepted(int Action);
    // The model of the connected instrument ("MV-31"), empty when not connected.
    std::string ConnectedModel() const;
    // Whether the chosen port is a simulated instrument's (sim:T).
    bool OnSimulatedPort() const;
    // Type code of the target that matched.
    int DeviceTypeCode() const;

    void ShowMessage(BoxKind Kind, const std::string &Title, const std::string &Text) override;
    void EnableForConnection(bool) override {}
    void StatusUpdate(int, const std::string &) override {}
    void SetCommActivity(int) override {}

    frmComm Comm;
    clsHAL HAL;
    clsFFS FFS;
    DeviceConnection Record;
    clsMain Main{Comm, HAL, Record};
    std::vector<TargetEntry> Targets;

private:
    int ReachSimulator(const std::string &Command);

    std::string folder_;
    CliPortChoice choice_;
    std::string shownDevice_; // as --port or MvAt.ini names it
    bool failed_ = false;
};
