/*
 * Decides whether a project's compiled program still matches its sources, words the question to
 * ask when it does not, and creates empty files for listed sources that are absent. JudgeProgram
 * tests in order: a readable program time, an empty error listing, then whether any source is
 * newer.
 */
#include "ProgramFreshness.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

bool Exists(const std::string &Path)
{
    std::error_code ec;
    return fs::is_regular_file(Path, ec);
}

} // namespace

ProgramFreshness JudgeProgram(const ProjectRecord &Project, const std::string &ProgramFile)
{
    std::error_code ec;
    const auto programTime = fs::last_write_time(ProgramFile, ec);
    // With no readable program time there is nothing to compare, so the program counts as current.
    if (ec)
        return ProgramFreshness::Current;
    // Every compile deletes the listing first and writes it only with errors.
    const uintmax_t errorBytes = fs::file_size(ErrFilePath(Project), ec);
    // A missing error file sets ec and is taken as no errors.
    if (!ec && errorBytes > 0)
        return ProgramFreshness::LastCompileFailed;
    for (const std::string &source : Project.Sources) {
        const auto sourceTime = fs::last_write_time(FolderFile(Project.Path, source), ec);
        // Sources whose time cannot be read are skipped; the first newer one decides.
        if (!ec && sourceTime > programTime)
            return ProgramFreshness::SourceNewer;
    }
    return ProgramFreshness::Current;
}

std::string StaleProgramQuestion(ProgramFreshness Freshness, const ProjectRecord &Project,
                                 const std::string &Action)
{
    // Every value other than LastCompileFailed, Current included, is worded as a changed source.
    const std::string why = Freshness == ProgramFreshness::LastCompileFailed
                                ? "The last compile of project:  " + Project.Name +
                                      "  failed, so its compiled program is an older one."
                                : "A source file of project:  " + Project.Name +
                                      "  was changed after the program was compiled.";
    return why + "\n\nDo you wish to " + Action + " the older program anyway?";
}

std::string CreateMissingSources(const ProjectRecord &Project)
{
    for (const std::string &source : Project.Sources) {
        const std::string path = FolderFile(Project.Path, source);
        if (source == "[untitled]" || Exists(path))
            continue; // an unnamed file is saved under a name first
        // Append mode creates the file without emptying one that already exists; the first file
        // that cannot be created stops the loop with its message.
        std::ofstream out(path, std::ios::binary | std::ios::app);
        if (!out)
            return "The new source file:  " + path + "  could not be created.";
    }
    return {};
}
