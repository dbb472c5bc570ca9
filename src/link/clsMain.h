#pragma once
#include "InputSocketTarget.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class frmComm;
class BootProgress;
class clsHAL;
class DeviceUi;
struct DeviceConnection;

// What running from memory needs of the project and its target.
struct RunSettings {
    bool ResetBeforeRun = false;
    bool RunWithLauncher = false;
    int StartVTP = 1;
    int DeviceTypeCode = 0; // of the project's target
};

// The device controller: opens the connection, reads the instrument's identity
// into the connection record and sends the program commands. It shows nothing
// itself; messages, enabling and status texts go through DeviceUi.
class clsMain : public InputSocketTarget
{
  public:
    clsMain(frmComm &Comm, clsHAL &HAL, DeviceConnection &Record);

    void SetUi(DeviceUi *Ui) { ui_ = Ui; }
    // Called first when the connection opens: the flash client reloads its cached block.
    void SetReCacheHook(std::function<void()> Hook) { reCache_ = std::move(Hook); }

    void Init_DeviceCommunications();
    void Init_GetDeviceInfo(int DeviceTypeCode);
    void InputSocket(const std::string &ResponseStr, int32_t IDnum, const std::string &ErrorStr) override;

    void Program_Control(int Action, int VTP, int64_t FileNumber);
    void Program_MemoryRun(const RunSettings &Settings);
    bool Program_MemoryLoad(const std::string &ObcFile);
    void DeviceReboot();

    // Starts the instrument from the application image FileName through its
    // boot loader on PortNum (1..4), sending the image at speed index
    // PortSpeed (0..4). UpdateObject (may be null) follows the steps. True
    // when the instrument reported that the program runs; the port is then
    // left open at the boot's speed, unconnected. On a simulated instrument
    // the power is switched for the user. Failures are shown through the
    // DeviceUi and kept in BootFailure.
    bool BootFromFile(const std::string &FileName, int PortNum, int PortSpeed, BootProgress *UpdateObject);
    // The boot ends at its next wait.
    void BootFromFileCancel() { bootCancel_ = true; }
    bool BootRunning() const { return bootRunning_; }
    // Why the last boot failed ("Operation Cancelled" when cancelled); empty after success.
    const std::string &BootFailure() const { return bootFailure_; }

    // Processes events until every program command sent so far has its answer
    // (or the link dropped it); returns the first refusal ("Err=...") among
    // those answers, or empty.
    std::string AwaitCommandAnswers();
    // Why a program command of the last AwaitCommandAnswers got no answer (the
    // connection lost, a timeout), so a load cut short is no success; empty
    // when every one was answered.
    const std::string &CommandsLost() const { return commandsLost_; }

    // Sends Query (IDnum 2) and processes events until its answer, refusal or
    // timeout has come. False when it failed or another query is already waiting.
    bool SyncQuery(const std::string &Query, std::string &Result);

    frmComm &Comm() { return comm_; }
    clsHAL &HAL() { return hal_; }
    DeviceConnection &Record() { return record_; }
    DeviceUi *Ui() { return ui_; }

  private:
    void Send(const std::string &Command);
    // One identity text of the initialisation: an optional selector write, then the read.
    struct InitStep {
        std::string Selector;
        int32_t Parameter = 0;
        std::string Property;
        int32_t Id = 0;
        int Tries = 1;
        bool Done = false;
    };
    void SendStep(const InitStep &Step);
    bool RetryInitStep(int32_t IDnum, const std::string &ErrorStr);

    frmComm &comm_;
    clsHAL &hal_;
    DeviceConnection &record_;
    DeviceUi *ui_ = nullptr;
    std::function<void()> reCache_;

    bool infoComplete_ = false;
    std::vector<InitStep> initSteps_;
    bool initializing_ = false;
    int initWrites_ = 0; // selector writes of the initialisation not yet answered
    uint32_t initProgressTick_ = 0;
    bool queryWaiting_ = false;
    int commandsWaiting_ = 0;   // program commands sent and not yet answered
    std::string refusal_;       // the first refused one since the last AwaitCommandAnswers
    std::string commandError_;  // the first one that failed on the link since then
    std::string commandsLost_;
    bool queryFailed_ = false;
    std::string queryResult_;

    bool bootCancel_ = false;
    bool bootRunning_ = false;
    std::string bootFailure_;
};
