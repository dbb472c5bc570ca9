/*
 * Runs the project's build and program commands against the connected instrument: compiling,
 * loading and running, program control, and writing the compiled program to flash. The code reads
 * the open project through Project(), the device objects through BuildDevices() and the shell
 * flags through Shell(). Optional window callbacks come through ProjectHooks() and are each
 * checked before use. Compile saves and compiles the project, lists the result and builds the APF
 * file, then may load and run it. WriteProgramToFlash stops all programs, writes the APF through
 * the flash file system and restarts the system programs.
 */
#include "BuildCommands.h"

#include "ApfFile.h"
#include "BuildListing.h"
#include "CompilerListing.h"
#include "CompileProject.h"
#include "StartProcessCheck.h"
#include "DeviceConnection.h"
#include "DeviceVersion.h"
#include "INIdata.h"
#include "MiscStuff.h"
#include "ProgramActions.h"
#include "ProgramApf.h"
#include "ProgramFreshness.h"
#include "ProgramFolder.h"
#include "ProjectCommands.h"
#include "ProjectPrompts.h"
#include "ProjectSession.h"
#include "ShellState.h"
#include "ShellWindow.h"
#include "TargetList.h"
#include "WaitMsEvents.h"
#include "clsFFS.h"
#include "clsMain.h"
#include "frmComm.h"

#include <filesystem>

namespace {

// Title of every message and prompt raised while writing to flash.
constexpr const char *FlashTitle = "Write Program to Flash";

// Does nothing when there is no main window.
void Status(const std::string &Info, const std::string &State)
{
    if (MainWindow())
        MainWindow()->SetStatusTexts(Info, State);
}

// With the error_code overload, file system errors give false instead of an exception.
bool FileExists(const std::string &Path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(Path, ec);
}

// The compiler status list is a window hook; without that hook, lines are dropped.
void StatusList(const std::string &Line)
{
    if (ProjectHooks().AddCompilerStatus)
        ProjectHooks().AddCompilerStatus(Line);
}

void ClearStatusList()
{
    if (ProjectHooks().ClearCompilerStatus)
        ProjectHooks().ClearCompilerStatus();
}

// Called before compiling and before every program command. Without a flash file system object,
// nothing is marked.
void StaleFlashCache()
{
    if (BuildDevices().FFS)
        BuildDevices().FFS->SetReCache(true);
}

// The device type code of the connected target.
int ConnectedTypeCode()
{
    // Unlike ConnectedModel, this does not need an open connection. With a record, it takes the
    // type code of the target the record matched, read afresh from targets.dat. It falls back to
    // DeviceTypeCode when there is no record or the record's index is out of range.
    const DeviceConnection *record = BuildDevices().Record;
    if (!record)
        return BuildDevices().DeviceTypeCode;
    const std::vector<TargetEntry> targets = ReadTargetList(TargetsFolder(ProgramFolder()) + "targets.dat");
    if (record->TargetIndex >= 0 && record->TargetIndex < static_cast<int>(targets.size()))
        return targets[record->TargetIndex].TypeCode;
    return BuildDevices().DeviceTypeCode;
}

// The model of the connected device: the name of the target it matched; empty when not connected.
std::string ConnectedModel()
{
    const DeviceConnection *record = BuildDevices().Record;
    // The model is empty unless a record exists and the communication object reports a connection.
    if (!record || !BuildDevices().Comm || !BuildDevices().Comm->ConnectStatus())
        return {};
    const std::vector<TargetEntry> targets = ReadTargetList(TargetsFolder(ProgramFolder()) + "targets.dat");
    if (record->TargetIndex >= 0 && record->TargetIndex < static_cast<int>(targets.size()))
        return targets[record->TargetIndex].Name;
    return {};
}

// Panel 1 after a refused load: the warning's title, never an earlier "Done".
void LoadRefused()
{
    const DeviceConnection *record = BuildDevices().Record;
    // Runs the same check as CheckDeviceVersion. If that check now passes, the panel reads
    // "Incompatible Versions" instead of a fit title.
    const DeviceFit fit = CheckDeviceFit(ConnectedModel(), record ? record->SoftwareVersion : std::string(),
                                         Project().Target, Project().Version);
    Status("Not loaded: " + (fit.Ok() ? std::string("Incompatible Versions") : fit.Title), "*");
}

} // namespace

// Collects the project's run options and the connected device's type code at each call, so changes
// to the project or device show up in the next run.
RunSettings ProjectRunSettings()
{
    RunSettings settings;
    settings.ResetBeforeRun = Project().ResetBeforeRun;
    settings.RunWithLauncher = Project().RunWithLauncher;
    settings.StartVTP = Project().StartVTP;
    settings.DeviceTypeCode = ConnectedTypeCode();
    return settings;
}

namespace {

bool LoadProgram()
{
    clsMain *device = BuildDevices().Main;
    // Loaded once every piece has its answer: a load cut short (the cable
    // pulled) is not. The instrument's refusals stay uninspected.
    Shell().ProgramLoaded = device && device->Program_MemoryLoad(ObcFilePath(Project())) &&
                            (device->AwaitCommandAnswers(), device->CommandsLost().empty());
    // ProgramLoaded is set on every attempt, so a failed load clears an earlier success; without a
    // device it is false.
    return Shell().ProgramLoaded;
}

void RunProgram()
{
    if (BuildDevices().Main)
        BuildDevices().Main->Program_MemoryRun(ProjectRunSettings());
}

// Steps run in the order given. Control steps are skipped without a device, and a MemoryRun step
// goes through RunProgram with the current run settings.
void RunSteps(const std::vector<ProgramStep> &Steps)
{
    clsMain *device = BuildDevices().Main;
    for (const ProgramStep &step : Steps) {
        switch (step.What) {
        case ProgramStep::Control:
            if (device)
                device->Program_Control(step.Action, step.Vtp, step.FileNumber);
            break;
        case ProgramStep::MemoryRun:
            RunProgram();
            break;
        case ProgramStep::WaitEvents:
            WaitMsEvents(step.Ms);
            break;
        case ProgramStep::WaitBusy:
            WaitMs(step.Ms);
            break;
        }
    }
}

// An older program than the sources is sent only when the user says so.
bool StaleProgramAccepted(const std::string &ProgramFile, const std::string &Title, const std::string &Action)
{
    ProgramFreshness freshness = JudgeProgram(Project(), ProgramFile);
    // Only a Current verdict can be overturned, and only while the source window is open and the
    // hook reports changed text.
    if (freshness == ProgramFreshness::Current && Shell().SourceWindowOpen && ProjectHooks().SourceTextChanged &&
        ProjectHooks().SourceTextChanged())
        freshness = ProgramFreshness::SourceNewer; // edited and not yet saved
    if (freshness == ProgramFreshness::Current)
        return true;
    if (ShowPrompt(PromptKind::YesNo, Title, StaleProgramQuestion(freshness, Project(), Action)) ==
        PromptAnswer::Yes)
        return true;
    Status("Canceled: the compiled program is older than the sources.", "*");
    return false;
}

// The file is checked first because JudgeProgram treats a missing program as current. The device
// check comes before the staleness prompt, and RunProgram follows only a complete load.
void LoadAndRun()
{
    Status("Load Program...", "Busy");
    if (!FileExists(ObcFilePath(Project()))) {
        ShowMessage(PromptKind::Information, "No Program File",
                    "Download program file can not be found.  Compile the project without errors before "
                    "downloading program.");
        return;
    }
    if (!CheckDeviceVersion(true)) {
        LoadRefused();
        return;
    }
    if (!StaleProgramAccepted(ObcFilePath(Project()), "Load & Run", "load and run"))
        return;
    if (LoadProgram()) {
        RunProgram();
        Status("Ready", "*");
    } else {
        Status("Error in loading program", "*");
    }
}

// The device's refusal of a program command, or a short confirmation, in the first panel.
void ReportProgramAnswers(int Action, int FileNumber)
{
    clsMain *device = BuildDevices().Main;
    // The device's answers are awaited first. A refusal text replaces any confirmation, and
    // without a device there is nothing to refuse.
    const std::string refusal = device ? device->AwaitCommandAnswers() : std::string();
    if (!refusal.empty()) {
        Status(ProgramActionRefusal(Action, refusal), "*");
        return;
    }
    const bool connected = BuildDevices().Comm && BuildDevices().Comm->ConnectStatus();
    const std::string confirmation = ProgramActionConfirmation(Action, Project().StartVTP, FileNumber);
    // A confirmation is shown only while connected, and only for actions that have one.
    if (connected && !confirmation.empty())
        Status(confirmation, "*");
}

void ListErrors()
{
    std::string text;
    // An error listing that cannot be read adds nothing to the list.
    if (!ReadWholeFile(ErrFilePath(Project()), text))
        return;
    for (const std::string &line : ErrorListingLines(text))
        StatusList(line);
}

// Loads (and runs) after an error-free compile.
void LoadAfterCompile(int Mode)
{
    // Mode 0 or less only compiles, 1 also loads, and above 1 loads and runs. The file and
    // staleness checks of LoadAndRun are skipped here, since this runs only after an error-free
    // compile has built the program.
    if (Mode <= 0)
        return;
    if (!CheckDeviceVersion(true)) {
        LoadRefused();
        return;
    }
    Status("Load Program...", "Busy");
    if (!LoadProgram()) {
        Status("Error in loading program", "*");
        return;
    }
    if (Mode > 1) {
        Status("Execute Program...", "Busy");
        RunProgram();
    }
}

// Looks for a file of this identifier in the flash directory read last.
bool FlashHoldsFile(int32_t FileID, int32_t Entries)
{
    // Needs a flash file system object, and Entries from a ReadDirectory just made. An entry that
    // cannot be read counts as no match.
    for (int i = 0; i < Entries; ++i) {
        bool inUse = false;
        int32_t id = 0, offset = 0, length = 0;
        if (BuildDevices().FFS->ReadDirInfo(i, inUse, id, offset, length) && inUse && id == FileID)
            return true;
    }
    return false;
}

void DisconnectedAfter(const std::string &Error)
{
    ShowMessage(PromptKind::Warning, FlashTitle, Error);
    // Also turns off the main window's connection controls after a flash error.
    if (MainWindow())
        MainWindow()->EnableForConnection(false);
}

// Restart lets WriteProgramToFlash send the restart of the system programs; Failed makes it skip
// that step.
enum class FlashStep { Restart, Failed };

// Steps 2 to 5 of writing to flash; Failed skips the restart of the system programs.
FlashStep WriteApfToFlash()
{
    // Every return is Restart except for an APF file that cannot be read. So a cancel, a missing
    // connection or a failed save still restarts the system programs.
    ProjectDevices &dev = BuildDevices();
    if (!dev.FFS) {
        ShowMessage(PromptKind::Warning, FlashTitle, "Not connected to a device.");
        return FlashStep::Restart;
    }
    clsFFS &ffs = *dev.FFS;
    // The communication device is bound first; any error string left after that is handled as a
    // lost connection.
    ffs.SetCommDevice(dev.Comm, dev.Record ? dev.Record->FfsFile : std::string());
    if (!ffs.ErrorStr().empty()) {
        DisconnectedAfter(ffs.ErrorStr());
        return FlashStep::Restart;
    }
    Status("Write program:  " + Project().Name + " to the flash memory", "Busy");
    const std::string apf = ApfFilePath(Project());
    if (!FileExists(apf)) {
        ShowMessage(PromptKind::Warning, FlashTitle, "Program has not been successfully compiled yet.");
        return FlashStep::Restart;
    }
    // The staleness prompt comes after the existence check, because JudgeProgram counts a missing
    // file as current.
    if (!StaleProgramAccepted(apf, FlashTitle, "write to the flash memory"))
        return FlashStep::Restart;
    int32_t entries = 0;
    if (!ffs.ReadDirectory(entries)) {
        DisconnectedAfter(ffs.ErrorStr());
        return FlashStep::Restart;
    }
    ApfFile file;
    std::string error;
    if (!ReadApfFile(apf, file, error)) {
        ShowMessage(PromptKind::Critical, FlashTitle, error);
        return FlashStep::Failed;
    }
    // The overwrite question is asked only when the directory read above holds a file with this
    // identifier.
    if (FlashHoldsFile(file.FileID, entries) &&
        ShowPrompt(PromptKind::YesNo, FlashTitle,
                   "You are about to overwrite an existing program.  Do you wish to continue?") != PromptAnswer::Yes)
        return FlashStep::Restart;

    // The new file is built item by item in the APF's order. The directory is saved only if the
    // file was saved, and either failure shows the flash file system's error text.
    ffs.NewFile();
    for (const FlashItem &item : file.Items)
        ffs.AddItem(item.ItemID, item.ItemType, item.ItemData);
    Status("Saving program to flash memory...", "Busy");
    if (!ffs.SaveFile(file.FileID) || !ffs.SaveDirectory())
        ShowMessage(PromptKind::Warning, FlashTitle, ffs.ErrorStr());
    return FlashStep::Restart;
}

} // namespace

// The parameter hides the function of the same name, hence the global ::ShowMessage below. With no
// record the software version is empty, and when not connected the model is empty.
bool CheckDeviceVersion(bool ShowMessage)
{
    const std::string software = BuildDevices().Record ? BuildDevices().Record->SoftwareVersion : std::string();
    const DeviceFit fit = CheckDeviceFit(ConnectedModel(), software, Project().Target, Project().Version);
    if (fit.Ok())
        return true;
    if (ShowMessage)
        ::ShowMessage(PromptKind::Warning, fit.Title, fit.Message);
    return false;
}

void Compile(int Mode)
{
    // The library check runs before anything is saved or compiled.
    const std::string mismatch = ProjectLibrary().CheckCompatibility(Project().Target, Project().Version);
    if (!mismatch.empty()) {
        ShowMessage(PromptKind::Warning, "Project Library Mismatch", mismatch);
        return;
    }
    StaleFlashCache();
    Status("Saving Project Files...", "Busy");
    SaveProject(false);
    const std::string projectFile = ProjectFilePath(Project());
    if (!FileExists(projectFile)) {
        Status("*", "Ready"); // not saved: nothing to compile
        return;
    }
    const std::string notCreated = CreateMissingSources(Project());
    if (!notCreated.empty()) {
        ShowMessage(PromptKind::Critical, "Compile", notCreated);
        Status("*", "Ready");
        return;
    }

    ClearStatusList();
    StatusList("Compiling..." + FolderFile(Project().Path, Project().Name));
    std::error_code ec;
    // The old APF file is removed before compiling. After a failed compile none is left, and
    // writing to flash then reports the program as not compiled.
    std::filesystem::remove(ApfFilePath(Project()), ec);

    Status("Compiling Project Files...", "Busy");
    std::string summary;
    // Without a progress hook, the compiler gets a null progress pointer.
    CompileProgress *progress = ProjectHooks().CompilerProgress ? ProjectHooks().CompilerProgress() : nullptr;
    const int errors = CompileProject(projectFile, CompileOptionText(Project().StopOnFirst), summary,
                                      TargetsFolder(ProgramFolder()), progress);

    ClearStatusList();
    // Above the errors a count, never "Done"; without errors the list is rewritten below.
    StatusList(errors == 1  ? std::string("Compiling...1 Error.")
               : errors > 1 ? "Compiling..." + std::to_string(errors) + " Errors."
                            : std::string("Compiling...Done"));
    // The error listing is read even after a clean compile; in that case the list is then cleared
    // and replaced by the size summary.
    ListErrors();
    if (errors > 0) {
        Status("Compiler Errors", "Ready");
    } else {
        Status("Done", "Ready");
        ClearStatusList();
        StatusList("Compiling...No Errors.");
        for (const std::string &line : SizeLines(summary))
            StatusList(line);
        if (const std::string warning = StartProcessWarning(SymFilePath(Project()), Project().StartProcess);
            !warning.empty())
            StatusList(warning);
        // The APF file is built only after an error-free compile, and before any load.
        BuildApfFile(Project());
        LoadAfterCompile(Mode);
    }

    // These closing steps run after both outcomes.
    Status("*", "Ready");
    if (ProjectHooks().FocusCompilerStatus)
        ProjectHooks().FocusCompilerStatus();
    if (Shell().SourceWindowOpen && ProjectHooks().ReapplyInstantHelp)
        ProjectHooks().ReapplyInstantHelp();
}

void ProgramCommand(int Action)
{
    StaleFlashCache();
    Status("*", "Busy");
    // Load & Run has its own path. Every other action becomes a list of steps, and the device's
    // answers to them are reported afterwards.
    if (Action == static_cast<int>(ProgramAction::LoadAndRun)) {
        LoadAndRun();
    } else {
        int fileNumber = 0;
        if (Action == static_cast<int>(ProgramAction::RunFlashProgram)) {
            std::string answer;
            ShowPrompt(PromptKind::Input, "Run Program File", "File Number to execute:", &answer);
            // Only RunFlashProgram asks for a file number; the other actions pass 0.
            fileNumber = FlashProgramNumberFromAnswer(answer.c_str());
        }
        RunSteps(ProgramActionSteps(Action, Project().StartVTP, fileNumber));
        ReportProgramAnswers(Action, fileNumber);
    }
    Status("*", "Ready");
}

void WriteProgramToFlash()
{
    // All programs are stopped before the flash is written.
    ProgramCommand(static_cast<int>(ProgramAction::StopAll));
    BusyPointer busy;
    if (WriteApfToFlash() == FlashStep::Failed) {
        // The busy pointer is released before the last status. After Failed, the system programs
        // are not restarted and the first panel is cleared.
        busy.Release();
        Status("", "Ready");
        return;
    }
    ProgramCommand(static_cast<int>(ProgramAction::RestartSystemPrograms));
    busy.Release();
    Status("Done.", "Ready");
}
