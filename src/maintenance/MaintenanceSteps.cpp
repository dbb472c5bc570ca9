/*
 * Gives MaintenanceSession its folder and port helpers and implements the steps that the restore
 * and the update share. Every step works through the session's clsMain and clsFFS; RunScript
 * brackets an auto-config script between stopping all instrument programs and starting the system
 * programs again, and passes the script's messages to the procedure's UI through ScriptUi.
 */
#include "AutoConfig.h"
#include "DeviceConnection.h"
#include "FlashOpsUi.h"
#include "INIdata.h"
#include "InitDeviceConnection.h"
#include "MaintenanceSession.h"
#include "MaintenanceUi.h"
#include "MiscStuff.h"
#include "PortMap.h"
#include "UserFolders.h"
#include "WaitMsEvents.h"
#include "clsFFS.h"
#include "clsMain.h"
#include "frmComm.h"

#include <QDir>

namespace
{
constexpr int StopAll = 6;    // "PX" + VTP
constexpr int RunFile = 2;    // "PS" + VTP + "F" + file
constexpr uint32_t StopSettleMs = 200;

// Scripts run unattended: messages go to the procedure's UI, questions are not asked.
class ScriptUi : public FlashOpsUi, public AutoConfigProgress
{
  public:
    // Only ShowMessage reaches the UI; AskYesNo answers no to every question, and status, progress
    // and busy reports are dropped.
    explicit ScriptUi(MaintenanceUi *Ui) : ui_(Ui) {}
    void SetStatus(const std::string &) override {}
    void ShowMessage(BoxKind Kind, const std::string &Title, const std::string &Text) override
    {
        if (ui_)
            ui_->ShowMessage(static_cast<MaintenanceUi::BoxKind>(Kind), Title, Text);
    }
    bool AskYesNo(const std::string &, const std::string &) override { return false; }
    void SetBusy(bool) override {}
    void ShowCommand(const std::string &) override {}
    void ShowProgress(int) override {}
    void ShowStatus(const std::string &) override {}

  private:
    MaintenanceUi *ui_;
};
} // namespace

std::string MaintenanceSession::StandardFolder() const
{
    // QDir joins the path; the trailing slash lets callers append file names directly.
    return QDir(QString::fromStdString(ProgramFolder)).filePath("projects/standard").toStdString() + "/";
}

std::string MaintenanceSession::SystemFolder() const
{
    return StandardFolder() + "system/";
}

std::string MaintenanceSession::WorkSystemFolder() const
{
    return FoldersFor(ProgramFolder).SystemFolder();
}

bool MaintenanceSession::PortIsSimulated(int Port) const
{
    if (Port < 1 || Port > 4)
        return false;
    // The port map is read from the settings file on every call; port n reads entry n - 1.
    const PortMap map = ReadPortMap(FoldersFor(ProgramFolder).SettingsFile());
    SimPort sim;
    return ParseSimPort(map.Devices[static_cast<size_t>(Port - 1)], sim);
}

namespace MaintenanceStep
{

bool Reconnect(MaintenanceSession &S, uint32_t PauseMs)
{
    WaitMs(PauseMs);
    InitDeviceConnection(S.Main, S.Targets, TargetsFolder(S.ProgramFolder), nullptr, S.AfterConnect);
    // Success is judged only by the link status after the connection attempt.
    return S.Main.Comm().ConnectStatus();
}

std::string AttachFlash(MaintenanceSession &S)
{
    S.FFS.SetCommDevice(&S.Main.Comm(), S.Main.Record().FfsFile);
    return S.FFS.ErrorStr();
}

std::string RunScript(MaintenanceSession &S, MaintenanceUi *Ui, const std::string &ScriptPath)
{
    // Refuses before any program is stopped while the flash client has a transaction open.
    if (S.FFS.Busy())
        return "Another file transaction is already in progress.";
    S.Main.Program_Control(StopAll, 0, 0);
    // Waits while processing events so the stop can settle before the script talks to the flash.
    WaitMsEvents(StopSettleMs);
    ScriptUi ui(Ui);
    AutoConfigScript script(S.FFS, ui, ui);
    const bool ok = script.Run(ScriptPath);
    // Runs after the script whether it succeeded or not, so the instrument is left with its system
    // programs running.
    S.Main.Program_Control(StopAll, 0, 0);
    S.Main.Program_Control(RunFile, 1, 1);
    if (ok)
        return {};
    // The script's own failure takes precedence, then the flash client's error, then a generic
    // message naming the script file.
    if (!script.Failure().empty())
        return script.Failure();
    return S.FFS.ErrorStr().empty() ? "Unable to run " + FileOnly(ScriptPath) : S.FFS.ErrorStr();
}

void Reboot(MaintenanceSession &S, uint32_t PauseMs)
{
    S.Main.DeviceReboot();
    WaitMs(PauseMs);
}

} // namespace MaintenanceStep
