/*
 * Runs the maintenance actions on an MV-31 instrument. The full restore boots the instrument from
 * an application image over a serial port, then rewrites its flash through auto-config scripts;
 * each single update reconnects and runs one script. Run stages the chosen image, the unit
 * parameter file and the scripts that name them in a fresh temporary folder held in work_, and
 * clears it afterwards. Progress goes to the UI as a percentage and as status rows through rows_;
 * Stop sets stop_, which the actions check between steps, and cancels any boot in progress.
 */
#include "SystemRestore.h"

#include "AppVersions.h"
#include "MaintenanceTexts.h"
#include "PowerOnWait.h"
#include "DeviceConnection.h"
#include "clsFFS.h"
#include "clsMain.h"
#include "frmComm.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <set>

namespace
{
// Pauses in milliseconds before reconnecting and after a reboot request.
constexpr uint32_t ReconnectPauseMs = 1000;
constexpr uint32_t RebootPauseMs = 1500;
constexpr int BootSpeed = 0; // 9600

// QFile::copy does not replace an existing file.
bool CopyReplacing(const std::string &From, const std::string &To, std::string &Error)
{
    // Paths are converted with the local 8-bit encoding, as the other file checks here do.
    const QString from = QString::fromLocal8Bit(From.c_str()), to = QString::fromLocal8Bit(To.c_str());
    QFile source(from);
    if (!source.exists()) {
        Error = "File not found: " + From;
        return false;
    }
    // A leftover ".new" is removed first because the copy would not overwrite it.
    QFile::remove(to + ".new");
    if (!source.copy(to + ".new")) {
        Error = source.errorString().toStdString();
        return false;
    }
    // The destination is removed before the rename for the same reason: a rename onto an existing
    // file fails.
    QFile::remove(to);
    if (!QFile::rename(to + ".new", to)) {
        Error = "Unable to replace " + To;
        return false;
    }
    return true;
}
} // namespace

SystemRestore::SystemRestore(MaintenanceSession &Session, MaintenanceUi *Ui) : s_(Session), ui_(Ui), rows_(Ui) {}

const std::vector<std::string> &SystemRestore::ActionNames()
{
    static const std::vector<std::string> names{
        "Full System Restore (all files)",   "Update System Application Only",
        "Update Unit Parameter Data Only",   "Update System Program Files Only",
        "Update Standard Program Files Only", "Boot System from File"};
    return names;
}

std::string SystemRestore::ActionDescription(int Action)
{
    // The note ends four of the six descriptions, those of the single updates.
    const std::string note = "Note, if the flash directory is corrupted, then choose the Full System Restore action.";
    switch (Action) {
    case FullRestore:
        return "Restores all files in the flash memory to the factory default settings.  "
               "Can be used if the display shows ERR1, ERR2, or ERR3.  Note, this will "
               "erase all user programs from memory.";
    case UpdateApplication:
        return "Updates the primary system application program to the latest version.  No "
               "other files will be effected.  " + note;
    case UpdateParameters:
        return "Updates the device's parameter data file, which contains all of the calibration "
               "factors.  Can be used if the display shows ERR2.  " + note;
    case UpdateSystemPrograms:
        return "Updates the system program files only.  All user program files are left intact.  "
               "Can be used if the display shows ERR3.  " + note;
    case UpdateStandardPrograms:
        return "Updates the standard program files (P10 to P99) to factory default.  All user program files are "
               "left intact.  " + note;
    case BootOnly:
        return "Load and execute a primary system application program.  This selection does not modify the "
               "flash memory data in any way.";
    default:
        return {};
    }
}

std::string SystemRestore::DeviceLabel(bool VariantB)
{
    return VariantB ? "MV-31(b):  For hardware and software version 4 and over."
                    : "MV-31(a):  For hardware and software version 3 and under.";
}

std::vector<std::string> SystemRestore::SerialNumbers() const
{
    std::set<std::string> found;
    // Names are "SN" plus exactly six characters plus ".apf", in any case; the "SN*" listing
    // filter only narrows the candidates. "SN123456.apf" yields "SN123456".
    static const QRegularExpression pattern(QStringLiteral("^SN.{6}\\.apf$"), QRegularExpression::CaseInsensitiveOption);
    // Both the installed and the user's system folder are searched; the set drops duplicates and
    // sorts the names.
    for (const std::string &folder : {s_.SystemFolder(), s_.WorkSystemFolder()}) {
        const QDir dir(QString::fromStdString(folder));
        for (const QString &f : dir.entryList({QStringLiteral("SN*")}, QDir::Files, QDir::Name))
            if (pattern.match(f).hasMatch())
                found.insert(f.section('.', 0, 0).toStdString());
    }
    std::vector<std::string> names(found.begin(), found.end());
    // An empty result still gives the caller one entry to show.
    if (names.empty())
        names.push_back("(none avail.)");
    return names;
}

void SystemRestore::Stop()
{
    // The flag is only seen at the next check between steps, so a script that is already running
    // completes; a boot in progress is cancelled at once.
    stop_ = true;
    s_.Main.BootFromFileCancel();
}

void SystemRestore::Progress(int Percent)
{
    if (ui_)
        ui_->SetProgress(Percent);
}

void SystemRestore::Warn(const std::string &Title, const std::string &Text)
{
    if (ui_)
        ui_->ShowMessage(MaintenanceUi::BoxKind::Warning, Title, Text);
}

bool SystemRestore::ChooseImage(bool VariantB)
{
    AppVersionEntry image;
    // Returns false without a message when no entry qualifies; the callers report this as NoImage.
    if (!ChooseRestoreImage(ReadAppVersions(s_.SystemFolder() + "appver.dat"), VariantB, image))
        return false;
    std::string error;
    // The image is staged under a fixed name, with the write script beside it, so Script runs the
    // staged script that names it.
    if (!CopyReplacing(s_.SystemFolder() + image.File, work_ + "system/M31_CODE.x", error) ||
        !CopyReplacing(s_.StandardFolder() + "SR_WriteApp.acx", work_ + "SR_WriteApp.acx", error)) {
        Warn("Error in Reading File", "Error in reading source program file.  \n" + error);
        return false;
    }
    return true;
}

bool SystemRestore::CopyParameters(const std::string &Serial, const std::string &Title)
{
    // The user's own copy (saved from the instrument) before the installed one.
    std::string from = s_.WorkSystemFolder() + Serial + ".apf";
    // Falls back to the installed copy without checking that it exists; CopyReplacing then reports
    // a missing file.
    if (!QFile::exists(QString::fromLocal8Bit(from.c_str())))
        from = s_.SystemFolder() + Serial + ".apf";
    std::string error;
    // Both copies go into the work folder; the first failure's reason is shown and the action
    // stops.
    if (CopyReplacing(from, work_ + "system/UnitParamData.apf", error) &&
        CopyReplacing(s_.StandardFolder() + "SR_WriteUPDF.acx", work_ + "SR_WriteUPDF.acx", error))
        return true;
    Warn(Title, error + "\n\nOperation stopped.");
    return false;
}

std::string SystemRestore::ModelRefusal(const std::string &Model)
{
    // Empty means the models agree and the action may go on.
    if (Model == FilesModel)
        return {};
    return std::string("The installed system files are the ") + FilesModel + "'s; the instrument is an " + Model +
           ".  Nothing was written.";
}

// The connected instrument's model must be the files' own.
bool SystemRestore::RefusedModel(const std::string &Title)
{
    const int target = s_.Main.Record().TargetIndex;
    // With no connection, or a target index outside the list, there is nothing to compare, so the
    // action is not refused.
    if (!s_.Main.Comm().ConnectStatus() || target < 0 || target >= static_cast<int>(s_.Targets.size()))
        return false;
    const std::string refusal = ModelRefusal(s_.Targets[static_cast<size_t>(target)].Name);
    if (refusal.empty())
        return false;
    rows_.Add("Error:  " + refusal);
    Warn(Title, refusal);
    return true;
}

bool SystemRestore::Reconnect()
{
    // The row stays as added when the link fails; on success it is rewritten with "OK".
    rows_.Add("Init. Device Communications...");
    if (!MaintenanceStep::Reconnect(s_, ReconnectPauseMs))
        return false;
    rows_.Replace("Init. Device Communications\tOK");
    return true;
}

// One script step: its row, the script, the progress figure. A failing script
// ends the action with its message (the instrument is not reported restored).
bool SystemRestore::Script(const char *Row, const char *ScriptName, int Percent, const std::string &Title)
{
    rows_.Add(Row);
    // A script that names a working copy runs from the work folder beside it.
    const std::string staged = work_ + ScriptName;
    // Because work_ is a new folder on each Run, only scripts staged during this run are found
    // there; the rest run from the standard folder.
    const std::string failure = MaintenanceStep::RunScript(
        s_, ui_,
        QFile::exists(QString::fromLocal8Bit(staged.c_str())) ? staged : s_.StandardFolder() + ScriptName);
    if (!failure.empty()) {
        rows_.Add("Error:  " + failure);
        Warn(Title, std::string(ScriptName) + ":  " + failure);
        return false;
    }
    // The progress figure advances only when the script succeeded.
    Progress(Percent);
    return true;
}

SystemRestore::Outcome SystemRestore::Run(int ActionIndex, bool VariantB, const std::string &Serial, int Port)
{
    // Indices outside FullRestore..UpdateStandardPrograms fail at once, as does a call while
    // running_ is set.
    if (ActionIndex < FullRestore || ActionIndex > UpdateStandardPrograms || running_)
        return Outcome::Failed;
    // The working copies (the chosen image, the unit parameters and the scripts
    // naming them) live in a temporary folder, never in the installed files.
    QTemporaryDir work;
    // The temporary folder and its contents are removed when work goes out of scope at the end of
    // Run, which is why work_ is cleared there too.
    if (!work.isValid() || !QDir(work.path()).mkpath(QStringLiteral("system"))) {
        Warn("Error in Reading File", "Unable to create a temporary folder.");
        return Outcome::Failed;
    }
    // An absolute path with a trailing slash, so file names are appended directly.
    work_ = QDir(work.path()).absolutePath().toStdString() + "/";
    stop_ = false;
    running_ = true;
    rows_.Clear();
    Progress(0);
    if (ui_)
        ui_->SetBusy(true);
    const Outcome outcome = ActionIndex == FullRestore ? FullSystemRestore(VariantB, Serial, Port)
                                                       : SingleUpdate(ActionIndex, VariantB, Serial);
    if (ui_)
        ui_->SetBusy(false);
    running_ = false;
    work_.clear();
    return outcome;
}

SystemRestore::Outcome SystemRestore::FullSystemRestore(bool VariantB, const std::string &Serial, int Port)
{
    const std::string title = "Full System Restore";
    // The model is checked on the existing connection before anything is booted.
    if (RefusedModel(title))
        return Outcome::Failed;
    // The power-cycle instructions appear only when the port is not a simulated instrument's in
    // the port map.
    if (!s_.PortIsSimulated(Port) && ui_)
        ui_->ShowMessage(MaintenanceUi::BoxKind::Information, "System Boot",
                         "Connect the Unit to the specified Comm port and turn off the power.  When instructed, "
                         "turn the power on.");
    // Without an image, nothing has touched the instrument yet.
    if (!ChooseImage(VariantB))
        return Outcome::NoImage;
    // Wraps rows_, so the boot's reports still reach the rows and the UI while the power-on step
    // is timed.
    PowerOnWait powerOn(s_.Main, &rows_, powerOnSeconds_);
    // The staged image is sent at BootSpeed; the boot's waits process events, so Stop and the
    // power-on timer can cancel it.
    if (!s_.Main.BootFromFile(work_ + "system/M31_CODE.x", Port, BootSpeed, &powerOn)) {
        if (powerOn.Expired()) {
            rows_.Add("Error:  " + PowerOnWait::ExpiredText(powerOnSeconds_));
            Warn(title, PowerOnWait::ExpiredText(powerOnSeconds_));
        }
        // A cancelled boot reports Stopped when Stop caused it, and Failed otherwise, including an
        // expired power-on wait.
        return stop_ ? Outcome::Stopped : Outcome::Failed;
    }
    if (stop_)
        return Outcome::Stopped;
    if (!Reconnect()) {
        Warn(title, "Failed to establish communications.  Can not proceed.");
        return Outcome::Failed;
    }
    // From here on the flash is rewritten: an unfinished restore says how to recover.
    bool flashChanged = false;
    auto unfinished = [&](Outcome o) {
        if (flashChanged)
            Warn(title, MaintenanceText::RestoreUnfinished);
        return o;
    };
    if (const std::string error = MaintenanceStep::AttachFlash(s_); !error.empty()) {
        rows_.Add("Error:  " + error);
        Warn(title, error);
        return Outcome::Failed;
    }
    rows_.Add("Init Flash Memory...");
    // While the flash client is busy the directory is not rebuilt and flashChanged stays false;
    // the scripts that follow refuse to run while it stays busy.
    if (!s_.FFS.Busy()) {
        flashChanged = true;
        if (!s_.FFS.NewDirectory()) {
            rows_.Add("Unable to Initialize Directory:");
            rows_.Add("   " + s_.FFS.ErrorStr());
            return unfinished(Outcome::Failed);
        }
    }
    // The full restore's progress runs 50, 70, 75, 80, 95 and 100 across the steps below.
    Progress(50);
    if (stop_)
        return unfinished(Outcome::Stopped);
    if (!Script("Write Application Program...", "SR_WriteApp.acx", 70, title))
        return unfinished(Outcome::Failed);
    if (stop_)
        return unfinished(Outcome::Stopped);
    // The unit parameters are staged only now, after the application is written, using the serial
    // number the caller chose.
    if (!CopyParameters(Serial, title))
        return unfinished(Outcome::Failed);
    if (!Script("Write Unit Parameter File...", "SR_WriteUPDF.acx", 75, title))
        return unfinished(Outcome::Failed);
    if (stop_)
        return unfinished(Outcome::Stopped);
    if (!Script("Write System Programs...", "SR_WriteSystem.acx", 80, title))
        return unfinished(Outcome::Failed);
    if (stop_)
        return unfinished(Outcome::Stopped);
    if (!Script("Write Standard Programs...", "SR_WriteStandard.acx", 95, title))
        return unfinished(Outcome::Failed);
    if (stop_)
        return unfinished(Outcome::Stopped);
    // After the reboot, a lost link ends the action as Failed without the recovery text, since
    // every write has already succeeded.
    rows_.Add("Reboot...");
    MaintenanceStep::Reboot(s_, RebootPauseMs);
    if (!Reconnect()) {
        Warn(title, "Failed to establish communications.  Can not proceed.");
        return Outcome::Failed;
    }
    rows_.Add("Done.");
    Progress(100);
    return Outcome::Done;
}

SystemRestore::Outcome SystemRestore::SingleUpdate(int ActionIndex, bool VariantB, const std::string &Serial)
{
    // One single update: its warning title, status row, script and the progress figure after the
    // script.
    struct Plan {
        const char *title, *row, *script;
        int percent;
    };
    static const Plan plans[] = {
        {},
        {"Write Application File", "Write Application Program...", "SR_WriteApp.acx", 70},
        {"Write Parameter Data File", "Write Unit Parameter File...", "SR_WriteUPDF.acx", 75},
        {"Write System Program Files", "Write System Programs...", "SR_WriteSystem.acx", 70},
        {"Write Standard Program Files", "Write Standard Programs...", "SR_WriteStandard.acx", 70},
    };
    // Indexed by the action number, which Run has already range-checked.
    const Plan &plan = plans[ActionIndex];
    auto noLink = [&] {
        Warn(plan.title, "Unable to establish communications.");
        return Outcome::Failed;
    };
    Progress(10);
    // Only the application update needs an image, and it is staged before any connection is made.
    if (ActionIndex == UpdateApplication && !ChooseImage(VariantB))
        return Outcome::NoImage;
    if (stop_)
        return Outcome::Stopped;
    // Unlike the full restore, the model is checked after reconnecting, on the fresh link.
    if (!Reconnect())
        return noLink();
    if (RefusedModel(plan.title))
        return Outcome::Failed;
    if (stop_)
        return Outcome::Stopped;
    // Only the parameter update stages the unit parameter file and its script; the application
    // update's script was staged by ChooseImage, and the other updates run theirs from the
    // standard folder.
    if (ActionIndex == UpdateParameters && !CopyParameters(Serial, plan.title))
        return Outcome::Failed;
    if (const std::string error = MaintenanceStep::AttachFlash(s_); !error.empty()) {
        rows_.Add("Error:  " + error);
        Warn(plan.title, error);
        return Outcome::Failed;
    }
    if (!Script(plan.row, plan.script, plan.percent, plan.title))
        return Outcome::Failed;
    if (stop_)
        return Outcome::Stopped;
    rows_.Add("Reboot...");
    MaintenanceStep::Reboot(s_, RebootPauseMs);
    // Progress shows 85 once the reboot's pause has passed, before the link is re-established.
    Progress(85);
    if (stop_)
        return Outcome::Stopped;
    if (!Reconnect())
        return noLink();
    rows_.Add("Done.");
    Progress(100);
    return Outcome::Done;
}
