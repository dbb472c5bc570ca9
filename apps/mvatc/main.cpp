// mvatc: the command-line compiler.
//   mvatc PROJECT.prj [-o OPTIONS] [-t TARGETFOLDER]
// Exit status: 0 without errors, 1 with compile errors, 2 for bad arguments or
// an unreadable project file.

#include "CommandLineCompile.h"

#include <filesystem>
#include <iostream>
#include <string>

namespace {

const char *const HelpText =
    "usage: mvatc PROJECT.prj [-o OPTIONS] [-t TARGETFOLDER]\n"
    "\n"
    "Compiles the project into VTP object code (.obc, .sym, .dbg and .err beside\n"
    "the project file). The project folder is the folder of the project file given;\n"
    "when its stored Path names another folder, a line on standard error says so.\n"
    "\n"
    "  -o OPTIONS       compiler options: \"D\" stops at the first error (default),\n"
    "                   \"CD\" goes on until the project's MaxErrorCount\n"
    "  -t TARGETFOLDER  the target definitions folder (default: targets beside mvatc)\n"
    "  --help           this text\n"
    "\n"
    "Errors are listed as the environment's status lines; the size summary follows\n"
    "an error-free compilation.\n"
    "Exit status: 0 no errors, 1 compile errors, 2 bad arguments or unreadable project file.\n";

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
    CommandLineCompile request;
    bool optionsSet = false, targetsSet = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << HelpText;
            return 0;
        }
        if ((a == "-o" || a == "-t") && i + 1 < argc) {
            bool &seen = a == "-o" ? optionsSet : targetsSet;
            if (seen)
                return Usage("option " + a + " given twice");
            seen = true;
            (a == "-o" ? request.Options : request.TargetFolder) = argv[++i];
        } else if (a.empty() || a[0] == '-' || !request.ProjectFile.empty()) {
            return Usage("unexpected argument \"" + a + "\"");
        } else {
            request.ProjectFile = a;
        }
    }
    if (request.ProjectFile.empty())
        return Usage("no project file given");
    return CompileFromCommandLine(request, ProgramFolder(argv[0]), std::cout, std::cerr);
}
