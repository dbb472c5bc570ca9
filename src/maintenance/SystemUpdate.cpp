/*
 * Carries out the system update of a connected instrument. Load reads the instrument's version and
 * picks an update image from appver.dat. Run refuses reentry, marks the UI busy and calls
 * Procedure, which works through twelve ordered steps: it saves the unit parameter data and user
 * programs from the flash into a working folder named after the serial number, initialises the
 * flash, writes the application image, the parameters, the system script's files and the saved
 * programs, then restarts the unit and removes the folder. Stop only sets a flag, which Halted
 * turns into a question at each step boundary. Fail and a confirmed halt write the status rows to
 * Error.txt.
 */
#include "SystemUpdate.h"

#include "AutoConfig.h"
#include "DeviceConnection.h"
#include "DeviceParameters.h"
#include "FlashItem.h"
#include "INIdata.h"
#include "InitDeviceConnection.h"
#include "LeadingNumber.h"
#include "MiscStuff.h"
#include "clsFFS.h"
#include "clsMain.h"
#include "frmComm.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace
{
// Pause handed to the reboot in step 11, in milliseconds (3 s).
constexpr uint32_t RebootPauseMs = 3000;
constexpr const char *ErrorTitle = "Error in Updating System Files";
constexpr const char *AppTitle = "Primary MV-31 Application Program";
// Flash file IDs that step 5 treats as user programs; the low 16 bits name the saved file, e.g.
// 0x3000A gives upf_10.apf.
constexpr int32_t FirstUserProgram = 0x3000A, LastUserProgram = 0x3FFFE;

// Moves an existing working folder aside under its name and a time stamp
// ("-yyyyMMdd-hhmmss", "-2" and on when taken): after a failed or halted update
// it may hold the only copies of the instrument's files. The new name, or
// empty when it could not be moved.
std::string MoveAside(const std::string &Folder)
{
    QString path = QString::fromLocal8Bit(Folder.c_str());
    // Trailing separators are chopped so the rename moves the folder itself and the stamp joins
    // its name rather than following a slash.
    while (path.endsWith('/') || path.endsWith('\\'))
        path.chop(1);
    const QString stamped = path + QDateTime::currentDateTime().toString(QStringLiteral("-yyyyMMdd-hhmmss"));
    QString target = stamped;
    // Tries the stamped name, then "-2" up to "-99"; if the last is still taken, the check below
    // returns empty.
    for (int n = 2; QFileInfo::exists(target) && n < 100; ++n)
        target = stamped + '-' + QString::number(n);
    if (QFileInfo::exists(target) || !QDir().rename(path, target))
        return {};
    // Only the last path component is returned, for the status row.
    return QFileInfo(target).fileName().toLocal8Bit().toStdString();
}
} // namespace

SystemUpdate::SystemUpdate(MaintenanceSession &Session, MaintenanceUi *Ui) : s_(Session), ui_(Ui), rows_(Ui) {}

double SystemUpdate::EstimateMinutes(int64_t Bytes, const std::string &Baud)
{
    // A baud text without a leading number reads as 0 and is replaced by 1 so the division is
    // defined; e.g. 100000 bytes at "9600" gives 100000/9600 × 0.2 + 0.5 ≈ 2.58 minutes.
    double baud = LeadingNumber(Baud);
    if (baud == 0)
        baud = 1;
    return static_cast<double>(Bytes) / baud * 0.2 + 0.5;
}

std::string SystemUpdate::MinutesText(double Minutes)
{
    char text[32];
    // One decimal place, so 2.583 becomes "2.6"; snprintf truncates rather than overruns the
    // buffer.
    std::snprintf(text, sizeof text, "%.1f", Minutes);
    return text;
}

void SystemUpdate::ReadCurrentVersion()
{
    // Both the number ImageIsNewer compares and the text the window shows come from the session's
    // connection record; step 11 calls this again after the restart.
    const DeviceConnection &record = s_.Main.Record();
    version_ = DeviceVersion(record.SoftwareVersion);
    current_ = "  " + record.Name + " [" + VersionText(version_) + "]";
}

bool SystemUpdate::Load()
{
    const DeviceConnection &record = s_.Main.Record();
    ReadCurrentVersion();
    // Cleared first so a failed Load leaves no target text from an earlier call.
    updateTo_.clear();
    // When ChooseUpdateImage returns true, image_ holds the chosen entry; its File is what
    // Procedure later checks and writes.
    if (ChooseUpdateImage(ReadAppVersions(s_.SystemFolder() + "appver.dat"), record.Name, version_, image_)) {
        updateTo_ = "  " + record.Name + " [" + VersionText(image_.Version) + "]";
        return true;
    }
    rows_.Add("Version information not available.  Update can not proceed.");
    return false;
}

void SystemUpdate::Stop()
{
    // Ignored when nothing runs or a stop is already pending, so repeated presses change nothing.
    if (!running_ || stop_)
        return;
    stop_ = true;
    if (ui_)
        ui_->SetCaption(std::string(Caption) + "  [Stop Update Pending...]");
}

bool SystemUpdate::WriteErrorFile(const std::string &Path)
{
    std::string text;
    // One row per line, each ended with CR LF.
    for (const std::string &row : rows_.Rows())
        text += row + "\r\n";
    return WriteFileReplacing(Path, text);
}

SystemUpdate::Outcome SystemUpdate::Fail(const std::string &Row)
{
    rows_.Add(Row);
    // Before the working folder is known: the root of the drive, else (not
    // writable there) the system folder. Other errors are ignored: the rows
    // are on the screen.
    if (!work_.empty())
        WriteErrorFile(work_ + "Error.txt");
    else if (!WriteErrorFile(QDir::rootPath().toStdString() + "Error.txt"))
        WriteErrorFile(s_.WorkSystemFolder() + "Error.txt");
    return Outcome::Failed;
}

SystemUpdate::Outcome SystemUpdate::Unexpected(const std::string &Description)
{
    // Gives a warning box as well as the row, which carries the same "Error:  " prefix as the
    // flash errors.
    if (ui_)
        ui_->ShowMessage(MaintenanceUi::BoxKind::Warning, ErrorTitle, Description + "\n\nFile update is halted.");
    return Fail("Error:  " + Description);
}

// At a step boundary: a pending stop asks whether to halt.
bool SystemUpdate::Halted()
{
    if (!stop_)
        return false;
    // Without a UI nobody can be asked, so the answer counts as no: the request is dropped and the
    // run continues.
    const bool yes = ui_ && ui_->AskYesNo("Halt Update?", "The file update procedure is not finished.  Are you "
                                                          "sure you wish to stop the update process?");
    if (yes) {
        rows_.Add("File update halted by user intervention.");
        // The working folder's Error.txt once step 2 has set it, else the session's work system
        // folder.
        WriteErrorFile(work_.empty() ? s_.WorkSystemFolder() + "Error.txt" : work_ + "Error.txt");
        return true;
    }
    // Clearing the flag and restoring the caption lets a later Stop ask again.
    stop_ = false;
    if (ui_)
        ui_->SetCaption(Caption);
    return false;
}

bool SystemUpdate::FlashReady(Outcome &Result)
{
    // Procedure puts this check before its flash calls so none starts while the file system
    // reports another transaction.
    if (!s_.FFS.Busy())
        return true;
    Result = Fail("Error:  Another file transaction is already in progress.");
    return false;
}

// Turns a false flash result into a Failed outcome with the file system's own error text; in the
// || chains the first failure ends the chain.
bool SystemUpdate::FlashOk(bool Ok, Outcome &Result)
{
    if (!Ok)
        Result = Fail("Error:  " + s_.FFS.ErrorStr());
    return Ok;
}

SystemUpdate::Outcome SystemUpdate::Run()
{
    // A call during a run is refused without touching the rows.
    if (running_)
        return Outcome::Failed;
    stop_ = false;
    running_ = true;
    // While work_ is empty, Fail and Halted fall back to the root or system folder for Error.txt.
    work_.clear();
    if (ui_)
        ui_->SetBusy(true);
    const Outcome outcome = Procedure();
    // Caption and busy state are restored whatever Procedure returns, including a halt part-way.
    if (ui_) {
        ui_->SetCaption(Caption);
        ui_->SetBusy(false);
    }
    running_ = false;
    return outcome;
}

SystemUpdate::Outcome SystemUpdate::Procedure()
{
    // Filled in by FlashReady or FlashOk when they return false, and then returned as is.
    Outcome r = Outcome::Failed;
    const DeviceConnection &record = s_.Main.Record();
    // 1. the flash client on the link
    rows_.Clear();
    if (const std::string error = MaintenanceStep::AttachFlash(s_); !error.empty()) {
        if (ui_) {
            ui_->ShowMessage(MaintenanceUi::BoxKind::Warning, ErrorTitle, error);
            ui_->EnableForConnection(false);
        }
        return Fail("Error:  Unable to establish connection.");
    }
    // The image must be there before anything in the flash is dropped.
    const std::string imagePath = s_.SystemFolder() + image_.File;
    const QFileInfo image(QString::fromLocal8Bit(imagePath.c_str()));
    // An empty File, or a path that is not a readable file, stops the run before the flash is
    // touched.
    if (image_.File.empty() || !image.isFile() || !image.isReadable())
        return Unexpected("The application image " + imagePath + " cannot be read.");
    // The serial number becomes part of the folder name, so an unusable one or the unknown
    // placeholder stops the run here.
    if (!SerialNumberUsableAsFileName(record.SerialNumber) || record.SerialNumber == UnknownText)
        return Unexpected("The instrument's serial number (" + record.SerialNumber +
                          ") cannot name a working folder.");
    if (Halted())
        return Outcome::Halted;

    // 2. working folder
    work_ = s_.WorkSystemFolder() + "Temp" + record.SerialNumber + "/";
    rows_.Add("Create temporary directory for files...");
    std::string kept;
    // A folder left by an earlier run may hold the only copies of an instrument's files, so it is
    // renamed, never reused or emptied.
    if (QFileInfo::exists(QString::fromLocal8Bit(work_.c_str()))) {
        kept = MoveAside(work_);
        if (kept.empty()) {
            const std::string folder = work_;
            work_.clear(); // its files stay as they are, Error.txt included
            return Unexpected("The folder " + folder +
                              " holds the files of an earlier update and cannot be moved aside.  Move or "
                              "rename it, then update again.");
        }
    }
    // mkpath also creates missing parent folders.
    if (!QDir().mkpath(QString::fromLocal8Bit(work_.c_str())))
        return Unexpected("Unable to create the folder " + work_);
    rows_.Append("Done.");
    if (!kept.empty())
        rows_.Add("  The files of an earlier update were kept in " + kept + ".");
    if (Halted())
        return Outcome::Halted;

    // 3. directory
    rows_.Add("Reading flash file directory...");
    int32_t entries = 0;
    if (!FlashReady(r) || !FlashOk(s_.FFS.ReadDirectory(entries), r))
        return r;
    rows_.Append("Done.");
    if (Halted())
        return Outcome::Halted;

    // 4. unit parameter data
    rows_.Add("Saving the Unit Parameter Data file for unit:  " + record.SerialNumber + "...");
    // Copied so steps 4 and 5 work from the directory read in step 3.
    const std::vector<DirEntry> directory = s_.FFS.Directory();
    bool found = false;
    for (const DirEntry &e : directory)
        found = found || (e.FileStatus && e.FileID == FileIdUnitParameters);
    if (!found)
        return Fail("Error:  Unable to locate Unit Parameter Data file.");
    int32_t items = 0;
    // Saved as UPDF.apf; step 8 writes this same file back.
    if (!FlashReady(r) || !FlashOk(s_.FFS.ReadFileToDisk(FileIdUnitParameters, items, work_ + "UPDF.apf"), r))
        return r;
    rows_.Append("Done.");
    if (Halted())
        return Outcome::Halted;

    // 5. user programs
    rows_.Add("Saving the user program files:");
    // The heading row's index is kept so that, after the per-program rows, Select returns to it
    // and Append completes it.
    const int savingRow = rows_.Selected();
    for (const DirEntry &e : directory) {
        if (!e.FileStatus || e.FileID < FirstUserProgram || e.FileID > LastUserProgram)
            continue;
        // Named by the low 16 bits in decimal, e.g. ID 0x30014 gives upf_20.apf.
        const std::string number = std::to_string(e.FileID & 0xFFFF);
        const std::string row = "  Save program number " + number + "...";
        // The row shows the size while the file is read; Replace then swaps in the Done text.
        rows_.Add(row + std::to_string(e.FileLength) + " bytes");
        if (!FlashReady(r) ||
            !FlashOk(s_.FFS.ReadFileToDisk(e.FileID, items, work_ + "upf_" + number + ".apf"), r))
            return r;
        rows_.Replace(row + "Done.");
        if (Halted())
            return Outcome::Halted;
    }
    rows_.Select(savingRow);
    rows_.Append("Done.  ");

    // 6. flash initialised
    rows_.Add("Initializing the flash file system...");
    // From here on the saved copies in the working folder are what gets written back; a failure
    // leaves the folder and its files in place.
    if (!FlashReady(r) || !FlashOk(s_.FFS.NewDirectory(), r))
        return r;
    rows_.Append("Done.");
    if (Halted())
        return Outcome::Halted;

    // 7. application
    const std::string write = "Write the application program...";
    // The estimate uses the image's size on disk and the link's current baud text.
    rows_.Add(write + "estimate " +
              MinutesText(EstimateMinutes(image.size(), s_.Main.Comm().CommBaud())) + " minutes");
    // SaveDirectory follows each write stage so the directory is stored before the next stage
    // starts.
    if (!FlashReady(r) ||
        !FlashOk(s_.FFS.WriteAppFile(FileIdSystemApp, AppTitle, image_.File, imagePath), r) ||
        !FlashOk(s_.FFS.SaveDirectory(), r))
        return r;
    rows_.Replace(write + "Done.");
    if (Halted())
        return Outcome::Halted;

    // 8. unit parameter data back
    rows_.Add("Write Unit Parameter Data File...");
    if (!FlashReady(r) || !FlashOk(s_.FFS.WriteFile(work_ + "UPDF.apf"), r) || !FlashOk(s_.FFS.SaveDirectory(), r))
        return r;
    rows_.Append("Done.");
    if (Halted())
        return Outcome::Halted;

    // 9. system programs of the system script
    const std::string script = s_.StandardFolder() + "SR_WriteSystem.acx";
    std::string text;
    if (!ReadWholeFile(script, text))
        return Unexpected("Unable to open the system script " + script);
    for (const std::string &raw : SplitFileLines(text)) {
        const std::vector<std::string> f = ParseFields(TrimBlanks(raw), '|', 5);
        if (f.size() == 2 && UpperText(f[0]) == "WRITEFILE") {
            rows_.Add("Write File:  " + f[1] + "...");
            if (!FlashReady(r) ||
                !FlashOk(s_.FFS.WriteFile(AutoConfigScript::ResolvePath(s_.StandardFolder(), f[1])), r))
                return r;
            rows_.Append("Done.");
        }
        if (Halted())
            return Outcome::Halted;
    }
    if (!FlashReady(r) || !FlashOk(s_.FFS.SaveDirectory(), r))
        return r;

    // 10. user programs back
    const QDir work(QString::fromLocal8Bit(work_.c_str()));
    // The folder was created fresh in step 2, so only files saved in step 5 match; name order is
    // textual, putting upf_10.apf before upf_2.apf.
    for (const QString &name : work.entryList({QStringLiteral("upf_*.apf")}, QDir::Files, QDir::Name)) {
        rows_.Add("Write File:  " + name.toStdString() + "...");
        if (!FlashReady(r) || !FlashOk(s_.FFS.WriteFile(work_ + name.toStdString()), r))
            return r;
        rows_.Append("Done.");
        if (Halted())
            return Outcome::Halted;
    }
    if (!FlashReady(r) || !FlashOk(s_.FFS.SaveDirectory(), r))
        return r;

    // 11. restart
    rows_.Add("Reset unit and establish communications...");
    MaintenanceStep::Reboot(s_, RebootPauseMs);
    // A reconnection failure ends the run with the working folder kept.
    if (!MaintenanceStep::Reconnect(s_, 0))
        return Fail("Error:  Unable to establish communications.");
    ReadCurrentVersion(); // the restarted instrument's
    rows_.Append("Done.");
    if (Halted())
        return Outcome::Halted;

    // 12. working folder removed
    rows_.Add("Remove temporary directory and files...");
    // Only .apf files and Error.txt are deleted; rmdir removes the folder only if it is then
    // empty, and its result is not checked.
    for (const QString &name : work.entryList({QStringLiteral("*.apf")}, QDir::Files))
        QFile::remove(work.filePath(name));
    QFile::remove(work.filePath(QStringLiteral("Error.txt")));
    QDir().rmdir(work.path());
    rows_.Append("Done.");
    rows_.Add("File Update Complete.");
    return Outcome::Done;
}
