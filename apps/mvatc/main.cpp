// mvatc: the command-line compiler.
//   mvatc PROJECT.prj [-o OPTIONS] [-t TARGETFOLDER]
// Exit status: 0 without errors, 1 with compile errors, 2 for bad arguments or
// an unreadable project file.

#include "CompileProgress.h"
#include "CompileProject.h"
#include "CompilerListing.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

// Prints each new phase text to standard error.
class PhasePrinter : public CompileProgress {
public:
    void Phase(const std::string &PhaseText, int) override
    {
        if (PhaseText != last_)
            std::cerr << PhaseText << '\n';
        last_ = PhaseText;
    }
    void Counters(long, long, const std::string &) override {}
    void Message(const std::string &Text) override { std::cerr << Text << '\n'; }

private:
    std::string last_;
};

std::string ProgramFolder(const char *argv0)
{
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        exe = std::filesystem::absolute(argv0, ec);
    return exe.parent_path().string();
}

int Usage(const std::string &why)
{
    std::cerr << "mvatc: " << why << "  (usage: mvatc PROJECT.prj [-o OPTIONS] [-t TARGETFOLDER])\n";
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    std::string project, options = "D", targets;
    bool optionsSet = false, targetsSet = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if ((a == "-o" || a == "-t") && i + 1 < argc) {
            bool &seen = a == "-o" ? optionsSet : targetsSet;
            if (seen)
                return Usage("option " + a + " given twice");
            seen = true;
            (a == "-o" ? options : targets) = argv[++i];
        } else if (a.empty() || a[0] == '-' || !project.empty()) {
            return Usage("unexpected argument \"" + a + "\"");
        } else {
            project = a;
        }
    }
    if (project.empty())
        return Usage("no project file given");
    if (!std::ifstream(project, std::ios::binary) || std::filesystem::is_directory(project))
        return Usage("cannot read the project file \"" + project + "\"");

    std::string folder = ProgramFolder(argv[0]);
    SetProgramFolder(folder);
    if (targets.empty())
        targets = folder + "/targets/";

    PhasePrinter printer;
    std::string summary;
    std::string path = std::filesystem::absolute(project).string();
    int errors = CompileProject(path, options, summary, targets, &printer);

    if (errors > 0) {
        std::ifstream err(ProjectOutputFile(path, ".err"), std::ios::binary);
        for (std::string line; std::getline(err, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty())
                std::cout << StatusLine(line) << '\n';
        }
        return 1;
    }
    for (const std::string &line : SizeLines(summary))
        std::cout << line << '\n';
    return 0;
}
