/*
 * Runs the File menu's project commands (New, Open, Save, Save As and the exit check) on the
 * shared current project, its library, the shell state and the watch data. New, Open and exit
 * first ask whether to save the changed project, and a Cancel stops the command. Each command then
 * closes or clears the source windows, fills the project from defaults or from its file, reopens
 * the source window and updates the caption, status text and recent list. A window may be missing,
 * so MainWindow() is tested before each use, and the other windows are driven through
 * ProjectHooks(), where an unset hook does nothing.
 */
#include "ProjectCommands.h"

#include "DeviceConnection.h"
#include "INIdata.h"
#include "MiscStuff.h"
#include "ProgramFolder.h"
#include "ProjectFile.h"
#include "ProjectPrompts.h"
#include "ProjectSession.h"
#include "RecentProjects.h"
#include "ShellState.h"
#include "ShellWindow.h"
#include "TargetList.h"
#include "UserFolders.h"
#include "VtpVersion.h"
#include "WatchState.h"

#include <filesystem>

const char *const ProjectFileFilter = "Project Files (*.prj)|*.prj|All Files (*.*)|*.*";

namespace {

constexpr const char *ProgramTitle = "M.V. Atelier";

void Status(const std::string &Info, const std::string &State)
{
    if (MainWindow())
        MainWindow()->SetStatusTexts(Info, State);
}

void Caption()
{
    if (MainWindow())
        MainWindow()->SetProjectCaption(Project().Name);
}

void EnableProject()
{
    if (MainWindow())
        MainWindow()->EnableForProject(true);
}

// Calls a hook that may be unset: an empty std::function gives a value-initialised result, so bool
// hooks give false, string hooks give an empty string, and void hooks do nothing.
template <typename Hook, typename... Args> auto Call(const Hook &H, Args &&...A)
{
    using Result = decltype(H(std::forward<Args>(A)...));
    if (!H)
        return Result();
    return H(std::forward<Args>(A)...);
}

// The windows of the project left behind: its source and its compiler messages.
void ResetSourceWindow()
{
    Call(ProjectHooks().ClearSourceChanged);
    Call(ProjectHooks().CloseSourceWindow);
    Call(ProjectHooks().ClearCompilerStatus);
}

bool FileExists(const std::string &Path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(Path, ec);
}

// The save prompt before New, Open and exit; false when the user cancels.
bool SavePrompt(const char *Ending, const char *Title)
{
    // The editor's unsaved text only counts while the source window is open; an unset
    // SourceTextChanged hook counts as unchanged.
    const bool sourceChanged = Shell().SourceWindowOpen && Call(ProjectHooks().SourceTextChanged);
    if (!Shell().ProjectChanged && !sourceChanged)
        return true;
    const PromptAnswer answer = ShowPrompt(
        PromptKind::YesNoCancel, Title, "Do you wish to save the contents of project:  " + Project().Name + Ending);
    if (answer == PromptAnswer::Cancel)
        return false;
    // Yes saves under the current name; No goes on without saving.
    if (answer == PromptAnswer::Yes)
        SaveProject(false);
    return true;
}

void CopySources(const std::string &FromFolder, const std::string &ToFolder)
{
    for (const std::string &source : Project().Sources) {
        const std::string from = FolderFile(FromFolder, source), to = FolderFile(ToFolder, source);
        std::error_code ec;
        // Another spelling of the same folder: the file must not be copied onto itself.
        if (std::filesystem::equivalent(from, to, ec))
            continue;
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
    }
}

// Takes the target chosen in the device connection record, or entry 0 when there is no record. An
// index out of range falls back to the last entry: with 3 targets and TargetIndex 7 the index
// becomes 2. An empty list gives -1 and empty strings.
void DefaultTarget(std::string &Name, std::string &Version)
{
    const std::vector<TargetEntry> targets = ReadTargetList(TargetsFolder(ProgramFolder()) + "targets.dat");
    int index = BuildDevices().Record ? BuildDevices().Record->TargetIndex : 0;
    if (index < 0 || index >= static_cast<int>(targets.size()))
        index = static_cast<int>(targets.size()) - 1;
    Name = index >= 0 ? targets[index].Name : std::string();
    Version = index >= 0 ? targets[index].Version : std::string();
}

} // namespace

void ProjectDefaults()
{
    std::string target, version;
    DefaultTarget(target, version);
    Project() = DefaultProject(ProgramFolder(), target, version);
    // An installed user folder set replaces the default project path, and the projects folder used
    // by the file dialogs follows that path.
    if (const UserFolders user = FoldersFor(ProgramFolder()); user.Installed)
        Project().Path = user.Projects;
    Shell().ProjectsFolder = Project().Path;
    std::string missing;
    // Loads with no project file, so only the default libraries load; the names of missing
    // libraries are not shown here.
    ProjectLibrary().LoadProjectLibraries("", missing);
}

namespace {

// What New Project changes before its settings dialog, so that cancelling the
// dialog puts the previous project back.
struct ProjectSnapshot {
    // Each member is read from the live state when the snapshot is built, so the snapshot has to
    // be taken before ProjectDefaults overwrites that state.
    ProjectRecord Record = Project();
    Library Libraries = ProjectLibrary();
    std::string ProjectsFolder = Shell().ProjectsFolder;
    bool Changed = Shell().ProjectChanged;
    bool Loaded = Shell().ProgramLoaded;
    bool SourceOpen = Shell().SourceWindowOpen;

    // Puts back everything the snapshot holds. The source window's open flag is not written back;
    // the window is reopened through its hook instead.
    void Restore() const
    {
        Project() = Record;
        ProjectLibrary() = Libraries;
        ProjectLibrary().LoadLibraryCatalog(); // the dialog may have added or removed entries
        Shell().ProjectsFolder = ProjectsFolder;
        Shell().ProjectChanged = Changed;
        Shell().ProgramLoaded = Loaded;
        Caption();
        // An empty saved name means there was no project before, so the project commands are
        // disabled again and the status info is cleared.
        const bool open = !Record.Name.empty();
        if (MainWindow())
            MainWindow()->EnableForProject(open);
        Status(open ? "Loaded Project: " + ProjectFilePath(Record) : std::string(), "Ready");
        if (SourceOpen)
            Call(ProjectHooks().OpenSourceWindow);
    }
};

} // namespace

void NewProject()
{
    if (!SavePrompt(" before starting a new project?", "New Project"))
        return;
    // The hourglass shows during the reset and is released before the settings dialog, where the
    // user works.
    BusyPointer busy;
    const ProjectSnapshot before;
    ProjectDefaults();
    Project().Name = "[untitled]";
    ResetSourceWindow();
    Caption();
    Status("New Project:  " + ProjectFilePath(Project()), "Ready");
    EnableProject();
    busy.Release(); // the settings dialog waits for the user
    // An unset settings hook counts as accepted; only an explicit false from the dialog restores
    // the snapshot.
    if (ProjectHooks().ShowProjectSettings && !ProjectHooks().ShowProjectSettings()) {
        before.Restore();
        return;
    }
    BusyPointer opening;
    // Runs after the dialog, because the dialog may have changed the project's target or version.
    DeriveVtpVersion();
    Call(ProjectHooks().OpenSourceWindow);
    Shell().ProjectChanged = false;
    Shell().ProgramLoaded = false;
}

void OpenProject(const std::string &FilePath)
{
    if (!SavePrompt(" before opening a new project?", "Open Project"))
        return;
    std::string chosen = FilePath;
    // An empty path or "-" opens the file dialog; cancelling it, or choosing no name, leaves the
    // current project untouched.
    if (chosen.empty() || chosen == "-") {
        std::string title;
        if (!MainWindow() || !MainWindow()->GetFileDialogName(Shell().ProjectsFolder, ProjectFileFilter, chosen,
                                                              title, true, "Open Project File"))
            return;
        if (chosen.empty())
            return;
    }
    const std::string name = StripExtension(FileOnly(chosen));
    const std::string folder = PathOnly(chosen);
    // The file opened is the chosen name with its extension replaced by .prj, in the chosen
    // folder.
    const std::string file = FolderFile(folder, name + ".prj");

    BusyPointer busy;
    if (!FileExists(file)) {
        // The hourglass is dropped before the error box and stays off afterwards.
        busy.Release();
        ShowMessage(PromptKind::Critical, "Can't open file",
                    "File:  " + file + "  does not exist or can not be accessed.");
        return;
    }
    // Name and Path must be set before ReadProjectFile, which builds the file path from them.
    Project().Name = name;
    Project().Path = folder;
    Shell().ProjectsFolder = folder;
    // Clears the old project's editor and compiler messages before the new file is read.
    ResetSourceWindow();
    ReadProjectFile();
    EnableProject();
    Call(ProjectHooks().OpenSourceWindow);
    UpdateRecentProjects(file);
    Caption();
    Status("Loaded Project: " + file, "Ready");
    Shell().ProjectChanged = false;
    Shell().ProgramLoaded = false;
}

bool SaveProject(bool AskForName)
{
    // Kept so the sources can be copied when Save As picks another folder.
    const std::string oldPath = Project().Path;
    // A project whose file does not exist yet, such as a new "[untitled]" one, always goes through
    // the dialog, which suggests the current name.
    if (AskForName || !FileExists(ProjectFilePath(Project()))) {
        std::string chosen, title = Project().Name;
        if (!MainWindow() || !MainWindow()->GetFileDialogName(Shell().ProjectsFolder, ProjectFileFilter, chosen,
                                                              title, false, "Save Project File"))
            return false;
        if (chosen.empty())
            return false;
        Project().Name = StripExtension(FileOnly(chosen));
        Project().Path = PathOnly(chosen);
        Shell().ProjectsFolder = Project().Path;
    }
    // The sources are copied to the new folder before the editor saves and before the project file
    // is written there.
    if (Project().Path != oldPath)
        CopySources(oldPath, Project().Path);

    if (Shell().SourceWindowOpen) {
        const std::string error = Call(ProjectHooks().SaveSourceFile);
        // If the editor fails to save, the command stops before the project file is written, and
        // the project stays marked as changed.
        if (!error.empty()) {
            ShowMessage(PromptKind::Critical, "Error in Saving Project File(s)", error);
            return false;
        }
    }
    if (!WriteProjectFile())
        return false;
    UpdateRecentProjects(ProjectFilePath(Project()));
    Caption();
    Status("Saved Project: " + ProjectFilePath(Project()), "Ready");
    Shell().ProjectChanged = false;
    return true;
}

// SavePrompt is false only on Cancel, so true here means the exit is cancelled.
bool AskSaveOnExit() { return !SavePrompt(" before exiting this program?", "Exit Program"); }

void ReadProjectFile()
{
    const std::string file = ProjectFilePath(Project());
    ::ReadProjectFile(file, Project(), Watch());
    // The VTP version depends on the target and version just read from the file.
    DeriveVtpVersion();
    std::string missing;
    if (!ProjectLibrary().LoadProjectLibraries(file, missing))
        ShowMessage(PromptKind::Warning, "Load Project Libraries",
                    "One or more of the library files associated with this project are not present.  The "
                    "libraries are: \n" +
                        missing);
}

bool WriteProjectFile()
{
    // Used library names and sources are each joined with "|"; an empty error string means the
    // write succeeded.
    const std::string error = ::WriteProjectFile(Project(), Watch(), ProjectLibrary().UsedLibraryNames("|"),
                                                 ProjectLibrary().UsedLibrarySources("|"));
    if (error.empty())
        return true;
    ShowMessage(PromptKind::Critical, "Save Project Data",
                "File or disk error in saving the project data:\n\n" + error);
    return false;
}

void UpdateRecentProjects(const std::string &FilePath)
{
    ::UpdateRecentProjects(Shell().RecentProjects, FilePath);
    if (MainWindow())
        MainWindow()->UpdateRecentMenu();
}

void DeriveVtpVersion()
{
    Project().VtpVersion = ::DeriveVtpVersion(TargetsFolder(ProgramFolder()), Project().Target, Project().Version);
}
