/*
 * Works out where a project's debug build lives and runs that build. The folder is "debug" inside
 * the project folder, and the four file names come from the stem of the project's ".obc" output
 * name. BuildForDebugging creates the folder, compiles with the breakpoints and pairs each
 * requested breakpoint with the line where it was placed.
 */
#include "DebugBuild.h"

#include "CompileProject.h"
#include "DebugCompile.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace
{

std::string FolderOf(const std::string &ProjectFile, const std::string &ProjectFolder)
{
    // An empty ProjectFolder means the folder stored in the project file.
    return ProjectFolder.empty() ? StoredProjectFolder(ProjectFile) : ProjectFolder;
}

DebugBuildResult FilesIn(const std::string &ProjectFile, const std::string &Folder)
{
    DebugBuildResult r;
    r.Folder = DebugBuildFolder(Folder);
    const std::string name = fs::path(ProjectOutputFile(ProjectFile, ".obc", Folder)).stem().string();
    const std::string base = r.Folder + "/" + name;
    r.ObcFile = base + ".obc";
    r.SymFile = base + ".sym";
    r.DbgFile = base + ".dbg";
    r.ErrFile = base + ".err";
    return r;
}

} // namespace

std::string DebugBuildFolder(const std::string &ProjectFolder)
{
    return ProjectFolder + "/debug";
}

DebugBuildResult DebugBuildFiles(const std::string &ProjectFile, const std::string &ProjectFolder)
{
    return FilesIn(ProjectFile, FolderOf(ProjectFile, ProjectFolder));
}

DebugBuildResult BuildForDebugging(const std::string &ProjectFile, const std::vector<Breakpoint> &Breakpoints,
                                   const std::string &TargetFolder, const std::string &ProjectFolder)
{
    const std::string folder = FolderOf(ProjectFile, ProjectFolder);
    DebugBuildResult r = FilesIn(ProjectFile, folder);
    std::error_code ec;
    // The error-code form throws nothing if the folder cannot be made; the compile then runs as
    // usual.
    fs::create_directories(r.Folder, ec);
    DebugCompile debug;
    debug.OutputFolder = r.Folder;
    for (const Breakpoint &b : Breakpoints)
        debug.Breakpoints.push_back({b.File, b.Line});
    r.Errors = CompileProjectForDebugging(ProjectFile, "", r.Summary, TargetFolder, debug, folder);
    for (size_t i = 0; i < Breakpoints.size(); ++i)
        r.Placed.push_back({Breakpoints[i].File, i < debug.Placed.size() ? debug.Placed[i] : 0});
    return r;
}
