/*
 * Decides where the programs write. FoldersFor treats a program folder that holds the install
 * marker, or cannot be written, as installed and builds XDG-style settings and state folders plus
 * a projects folder under HOME; otherwise everything stays in the program folder. SeedUserFolders
 * takes those folders and, for an installed program only, creates them and copies the shipped
 * settings file and sample projects without overwriting. CopyMissing reports failures as text, and
 * the first failure becomes the result.
 */
#include "UserFolders.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
std::string Env(const char *Name)
{
    const char *v = std::getenv(Name);
    // An unset variable reads as empty.
    return v ? std::string(v) : std::string();
}

// $VAR when it is an absolute path (as the XDG rules ask), else HOME + Fallback.
std::string XdgFolder(const char *Var, const std::string &Home, const char *Fallback)
{
    const std::string v = Env(Var);
    // An unset or relative value falls back. Example: with XDG_CONFIG_HOME unset and HOME=/home/u,
    // the result is "/home/u/.config/mvatelier".
    return (!v.empty() && v.front() == '/' ? v : Home + Fallback) + "/mvatelier";
}

bool IsInstalled(const std::string &Folder)
{
    std::error_code ec;
    // The error-code form means a failed check counts as "no marker" instead of throwing.
    if (fs::exists(fs::path(Folder) / InstalledMarker, ec))
        return true;
    // access returns non-zero for a folder that cannot be written, and also for one that does not
    // exist, so both count as installed.
    return ::access(Folder.c_str(), W_OK) != 0;
}

std::string CopyMissing(const fs::path &From, const fs::path &To)
{
    std::error_code ec;
    // The parent folder is made first so the copy has a place to land.
    fs::create_directories(To.parent_path(), ec);
    if (ec)
        return To.parent_path().string() + ": " + ec.message();
    // skip_existing keeps any file the user already has.
    fs::copy(From, To, fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
    return ec ? To.string() + ": " + ec.message() : std::string();
}
} // namespace

UserFolders FoldersFor(const std::string &ProgramFolder)
{
    UserFolders f;
    f.Installed = IsInstalled(ProgramFolder);
    if (!f.Installed) {
        f.Settings = f.State = ProgramFolder;
        f.Projects = ProgramFolder + "/projects";
        return f;
    }
    std::string home = Env("HOME");
    // Without HOME, the user's folders go under the temporary folder, so the paths stay absolute.
    if (home.empty())
        home = fs::temp_directory_path().string();
    f.Settings = XdgFolder("XDG_CONFIG_HOME", home, "/.config");
    f.State = XdgFolder("XDG_DATA_HOME", home, "/.local/share");
    f.Projects = home + "/MvAtelier";
    return f;
}

std::string SeedUserFolders(const std::string &ProgramFolder, const UserFolders &Folders)
{
    if (!Folders.Installed)
        return {};
    std::error_code ec;
    for (const std::string &dir : {Folders.Settings, Folders.State}) {
        fs::create_directories(dir, ec);
        if (ec)
            return dir + ": " + ec.message();
    }
    const fs::path ini = fs::path(ProgramFolder) / "MvAt.ini";
    if (fs::exists(ini, ec) && !fs::exists(Folders.SettingsFile(), ec))
        if (std::string e = CopyMissing(ini, Folders.SettingsFile()); !e.empty())
            return e;
    // A projects folder that already exists, even an empty one, stops all sample copying.
    if (fs::exists(Folders.Projects, ec))
        return {};
    const fs::path standard = fs::path(ProgramFolder) / "projects" / "standard";
    std::string error;
    // If projects/standard is missing, the iterator sets ec and the loop runs zero times, so
    // nothing is copied and no error is returned.
    for (const fs::directory_entry &sample : fs::directory_iterator(standard, ec)) {
        if (!sample.is_directory(ec))
            continue;
        bool project = false;
        for (const fs::directory_entry &f : fs::directory_iterator(sample.path(), ec))
            project = project || f.path().extension() == ".prj";
        if (!project)
            continue;
        const std::string e =
            CopyMissing(sample.path(), fs::path(Folders.Projects) / sample.path().filename());
        // Only the first failure is kept, but copying goes on with the other samples.
        if (error.empty())
            error = e;
    }
    // The projects folder is created even after a failed copy, so the next start does not try to
    // seed it again.
    fs::create_directories(Folders.Projects, ec);
    return error;
}
