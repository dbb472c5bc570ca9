/*
 * Runs a compilation for the command line. It first checks that the project file can be opened,
 * then takes that file's own folder as the project folder and notes on Err when the stored folder
 * differs. It then calls CompileProject with a PhasePrinter for progress. On success it prints the
 * size lines and any start-process warning to Out; on errors it reads the project's .err file back
 * and prints each non-empty line in the requested listing form. The exit status is 0, 1 or 2.
 */
#include "CommandLineCompile.h"

#include "CompileProgress.h"
#include "CompileProject.h"
#include "CompilerListing.h"
#include "INIdata.h"
#include "StartProcessCheck.h"

#include <filesystem>
#include <fstream>
#include <ostream>

namespace fs = std::filesystem;

namespace {

// Prints each new phase text.
class PhasePrinter : public CompileProgress
{
public:
    explicit PhasePrinter(std::ostream &Err) : err_(Err) {}
    void Phase(const std::string &PhaseText, int) override
    {
        // Phase can arrive several times with the same text and a rising bar, such as "[Reading
        // Project Data...]" at 4 and then 7; comparing with last_ prints each text once.
        if (PhaseText != last_)
            err_ << PhaseText << '\n';
        last_ = PhaseText;
    }
    void Counters(long, long, const std::string &) override {}
    void Message(const std::string &Text) override { err_ << Text << '\n'; }

private:
    std::ostream &err_;
    std::string last_;
};

// Two paths name the same folder when the file system says they are equivalent; failing that,
// their normalised weakly canonical forms are compared. Errors are kept in ec and never thrown.
bool SameFolder(const std::string &A, const std::string &B)
{
    std::error_code ec;
    if (fs::equivalent(A, B, ec))
        return true;
    return fs::weakly_canonical(A, ec).lexically_normal() == fs::weakly_canonical(B, ec).lexically_normal();
}

} // namespace

CommandLineProject ResolveCommandLineProject(const std::string &ProjectFile)
{
    std::error_code ec;
    // The given path is resolved against the current directory and normalised, so a relative
    // "../a.prj" becomes a full path whose parent is the project folder.
    fs::path file = fs::absolute(ProjectFile, ec).lexically_normal();
    return {file.string(), file.parent_path().string()};
}

std::string FolderNote(const CommandLineProject &Project)
{
    const std::string stored = StoredProjectFolder(Project.File);
    // No note is given when the project file stores no folder or names this same one.
    if (stored.empty() || SameFolder(stored, Project.Folder))
        return {};
    return "Note: the project file names the folder " + stored + "; using its own folder " + Project.Folder;
}

int CompileFromCommandLine(const CommandLineCompile &Request, const std::string &ProgramFolder, std::ostream &Out,
                           std::ostream &Err)
{
    std::error_code ec;
    // A folder is rejected by its own test, apart from the stream open that catches missing or
    // unreadable files.
    if (!std::ifstream(Request.ProjectFile, std::ios::binary) || fs::is_directory(Request.ProjectFile, ec)) {
        Err << Request.ProgramName << ": cannot read the project file \"" << Request.ProjectFile << "\"\n";
        return 2;
    }
    SetProgramFolder(ProgramFolder);
    // An explicit target folder is passed as given; otherwise "targets/" in the program folder is
    // used, already ending in a separator.
    const std::string targets = Request.TargetFolder.empty() ? ProgramFolder + "/targets/" : Request.TargetFolder;
    const CommandLineProject project = ResolveCommandLineProject(Request.ProjectFile);
    const std::string note = FolderNote(project);
    if (!note.empty())
        Err << note << '\n';

    PhasePrinter printer(Err);
    std::string summary;
    // The resolved folder is passed as ProjectFolder, so sources and outputs are found beside the
    // project file and not at its stored Path.
    const int errors = CompileProject(project.File, Request.Options, summary, targets, &printer, project.Folder);
    if (errors == 0) {
        for (const std::string &line : SizeLines(summary))
            Out << line << '\n';
        const std::string warning =
            StartProcessWarning(ProjectOutputFile(project.File, ".sym", project.Folder),
                                GPPS("OPTIONS", "StartProcess", "(none)", project.File));
        if (!warning.empty())
            Out << warning << '\n';
        return 0;
    }
    const std::vector<std::string> sources = ProjectSourcePaths(project.File, project.Folder);
    // The error file was just written by this compilation with CR LF line ends, so getline leaves
    // a '\r' that is removed before the line is rewritten.
    std::ifstream err(ProjectOutputFile(project.File, ".err", project.Folder), std::ios::binary);
    for (std::string line; std::getline(err, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        Out << (Request.Form == CommandLineCompile::Listing::FileLine
                    ? CompilerMessageLine(line, sources, project.Folder, project.File)
                    : StatusLine(line))
            << '\n';
    }
    return 1;
}
