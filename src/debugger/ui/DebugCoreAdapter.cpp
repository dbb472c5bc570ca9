/*
 * Builds the debug build and holds the one debug session shared by the program. DebugFileMap wraps
 * a debug file that has been read. It maps program counters to statement lines, finds the next
 * line with a statement, and judges freshness by file modification times. StartDebugBuild ends any
 * running session and checks the connection. It then saves the project and compiles with the
 * breakpoints, sending compiler errors to the status list. Next it reports moved breakpoints and
 * checks the device version. Only a session that has both opened and started running is stored.
 */
#include "DebugCoreAdapter.h"

#include "BuildCommands.h"
#include "BuildListing.h"
#include "DebugSession.h"
#include "INIdata.h"
#include "ProgramFolder.h"
#include "ProjectCommands.h"
#include "ProjectSession.h"
#include "TargetList.h"
#include "frmComm.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace
{

class DebugFileMap : public ProgramMap
{
  public:
    DebugFileMap(DebugFile File, std::string Path) : file_(std::move(File)), path_(std::move(Path))
    {
        std::error_code ec;
        // The write time is taken at load; a failed read leaves the default time, which Stale then
        // compares against.
        written_ = fs::last_write_time(path_, ec);
    }

    CodePlace PlaceOf(long long Pc) const override
    {
        // The program counter is cut to 32 bits for the lookup. Statements with a line of 0 or
        // less give an invalid place.
        const StatementRecord *r = file_.StatementAt(static_cast<int32_t>(Pc));
        return r && r->Line > 0 ? CodePlace{r->File, r->Line} : CodePlace{};
    }
    int StatementLineFrom(const std::string &File, int Line) const override
    {
        return file_.NextStatementLine(File, Line);
    }
    bool Covers(const std::string &File) const override
    {
        std::error_code ec;
        const fs::path source = fs::path(Project().Path) / File;
        // A file outside the project folder is taken as covered. For a project file, any error
        // reading the times counts as not covered.
        if (!fs::exists(source, ec))
            return true; // a library's source: not edited in the project
        const auto built = fs::last_write_time(path_, ec);
        // The file is covered only when its source is not newer than the debug file. Example: a
        // source saved after the build gives false, so ToggleBreakpoint doesn't snap to a
        // statement line.
        return !ec && fs::last_write_time(source, ec) <= built && !ec;
    }

    bool Stale() const override
    {
        std::error_code ec;
        // A changed or unreadable write time makes DebugController read the map again.
        return fs::last_write_time(path_, ec) != written_ || ec;
    }

  private:
    DebugFile file_;
    std::string path_;
    fs::file_time_type written_;
};

std::unique_ptr<ProgramMap> MapOf(const std::string &Path)
{
    DebugFile file;
    std::string error;
    // An empty path or an unreadable file gives no map, which callers treat as having no places.
    if (Path.empty() || !file.Read(Path, error))
        return nullptr;
    return std::make_unique<DebugFileMap>(std::move(file), Path);
}

std::unique_ptr<DebugSession> &Session()
{
    // A function-local static, so there is one session for the whole program, created only by
    // StartDebugBuild.
    static std::unique_ptr<DebugSession> session;
    return session;
}

void StatusList(const std::string &Line)
{
    if (ProjectHooks().AddCompilerStatus)
        ProjectHooks().AddCompilerStatus(Line);
}

} // namespace

std::unique_ptr<ProgramMap> NormalBuildMap()
{
    const ProjectRecord &p = Project();
    // The normal build's map is <project name>.dbg in the project folder.
    return p.Name.empty() ? nullptr : MapOf(FolderFile(p.Path, p.Name + ".dbg"));
}

std::unique_ptr<ProgramMap> DebugBuildMap()
{
    const ProjectRecord &p = Project();
    return p.Name.empty() ? nullptr : MapOf(DebugBuildFiles(ProjectFilePath(p), p.Path).DbgFile);
}

DebugSession *CurrentSession()
{
    return Session().get();
}

void EndDebugSession()
{
    Session().reset();
}

DebugStartResult StartDebugBuild(const std::vector<Breakpoint> &Breakpoints)
{
    DebugStartResult result;
    // The old session ends first, even when the new one later fails to start.
    EndDebugSession();
    ProjectDevices &devices = BuildDevices();
    if (!devices.Comm || !devices.Main || !devices.Comm->ConnectStatus()) {
        result.Error = "Not connected to an instrument: nothing to debug on.";
        return result;
    }
    SaveProject(false);
    const std::string projectFile = ProjectFilePath(Project());
    if (!fs::exists(projectFile)) {
        result.Error = "The project has not been saved: nothing to debug.";
        return result;
    }
    if (ProjectHooks().ClearCompilerStatus)
        ProjectHooks().ClearCompilerStatus();
    StatusList("Compiling the debug build..." + FolderFile(Project().Path, Project().Name));
    const DebugBuildResult build =
        BuildForDebugging(projectFile, Breakpoints, TargetsFolder(ProgramFolder()), Project().Path);
    if (build.Errors > 0) {
        std::string text;
        ReadWholeFile(build.ErrFile, text);
        for (const std::string &line : ErrorListingLines(text))
            StatusList(line);
        if (ProjectHooks().FocusCompilerStatus)
            ProjectHooks().FocusCompilerStatus();
        result.Error = "Debug build: " + std::to_string(build.Errors) + " compiler error" +
                       (build.Errors == 1 ? "" : "s") + "; nothing loaded.";
        return result;
    }
    StatusList("Compiling the debug build...No Errors.");
    for (size_t i = 0; i < Breakpoints.size() && i < build.Placed.size(); ++i)
        if (build.Placed[i].Line > 0 && build.Placed[i].Line != Breakpoints[i].Line)
            result.Moved.push_back({Breakpoints[i], build.Placed[i].Line});
    if (!CheckDeviceVersion(true)) {
        result.Error = "Not loaded: Incompatible Versions";
        return result;
    }
    // The session is stored only after Open and LoadAndRun have both succeeded. The VTP reported
    // back is the start VTP from the run settings.
    auto session = std::make_unique<DebugSession>(*devices.Comm, *devices.Main);
    std::string error;
    const RunSettings settings = ProjectRunSettings();
    if (!session->Open(build, error) || !session->LoadAndRun(settings, error)) {
        result.Error = "Debug build not started: " + error;
        return result;
    }
    result.Vtp = settings.StartVTP;
    Session() = std::move(session);
    return result;
}
