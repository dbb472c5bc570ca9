/*
 * Builds the folder and file paths of a project and its program. FolderFile joins a folder and a
 * name with the platform separator, and every project file path is the project's Path plus its
 * Name plus a fixed extension.
 */
#include "ProjectRecord.h"

namespace {

#ifdef _WIN32
// FolderFile writes this separator in every separator it adds or converts.
constexpr char Separator = '\\';
#else
constexpr char Separator = '/';
#endif

// Either separator counts, so a Windows folder ending in "/" gets no second separator.
bool EndsInSeparator(std::string_view Folder)
{
    return !Folder.empty() && (Folder.back() == '\\' || Folder.back() == '/');
}

std::string ProjectFileNamed(const ProjectRecord &Project, const char *Extension)
{
    return FolderFile(Project.Path, Project.Name + Extension);
}

} // namespace

// Only the separators in Name are converted; Folder is kept as given. On Windows,
// FolderFile("C:\\p", "lib/x.def") gives "C:\\p\\lib\\x.def". An empty Folder yields Name alone,
// with no leading separator.
std::string FolderFile(std::string_view Folder, std::string_view Name)
{
    std::string out(Folder);
    if (!out.empty() && !EndsInSeparator(out))
        out += Separator;
    for (char c : Name)
        out += (c == '\\' || c == '/') ? Separator : c;
    return out;
}

std::string ProjectsFolderOf(std::string_view ProgramFolder) { return FolderFile(ProgramFolder, "projects"); }
std::string TargetsFolderOf(std::string_view ProgramFolder) { return FolderFile(ProgramFolder, "targets"); }
std::string LibraryFolderOf(std::string_view ProgramFolder) { return FolderFile(ProgramFolder, "lib"); }

std::string ProjectFilePath(const ProjectRecord &Project) { return ProjectFileNamed(Project, ".prj"); }
std::string ObcFilePath(const ProjectRecord &Project) { return ProjectFileNamed(Project, ".obc"); }
std::string ApfFilePath(const ProjectRecord &Project) { return ProjectFileNamed(Project, ".apf"); }
std::string ErrFilePath(const ProjectRecord &Project) { return ProjectFileNamed(Project, ".err"); }
std::string SymFilePath(const ProjectRecord &Project) { return ProjectFileNamed(Project, ".sym"); }

ProjectRecord DefaultProject(std::string_view ProgramFolder, std::string_view TargetName,
                             std::string_view TargetVersion)
{
    ProjectRecord project;
    project.Path = ProjectsFolderOf(ProgramFolder);
    project.Target = TargetName;
    project.Version = TargetVersion;
    return project;
}
