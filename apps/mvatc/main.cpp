// mvatc: the command-line compiler.
//   mvatc PROJECT.prj [-o OPTIONS] [-t TARGETFOLDER]
//   mvatc --make-library SOURCE.src --target NAME VERSION [-t TARGETFOLDER] [--lib FOLDER]
// Exit status: 0 without errors, 1 with compile errors, 2 for bad arguments or
// an unreadable project file.

#include "CommandLineCompile.h"
#include "LibraryMaker.h"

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
    "mvatc --make-library SOURCE.src --target NAME VERSION [-t TARGETFOLDER] [--lib FOLDER]\n"
    "  compiles a library source alone for the target (e.g. --target MV-31 3.20) and\n"
    "  installs SOURCE.src, SOURCE.sym and SOURCE.def (its SUB, FUNCTION and CONST\n"
    "  declarations) in the library folder (default: lib beside mvatc), ready for\n"
    "  Add Library in the project settings.\n"
    "\n"
    "Errors are listed as the environment's status lines; the size summary follows\n"
    "an error-free compilation.\n"
    "Exit status: 0 no errors, 1 compile errors, 2 bad arguments or unreadable project file.\n";

// The folder of the running executable: the target of /proc/self/exe where that link can be read,
// otherwise argv[0] made absolute against the current directory. The default target and library
// folders are built from it.
std::string ProgramFolder(const char *argv0)
{
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        exe = std::filesystem::absolute(argv0, ec);
    return exe.parent_path().string();
}

// Every argument error ends here, with status 2 and the short usage line on standard error.
int Usage(const std::string &why)
{
    std::cerr << "mvatc: " << why << "  (usage: mvatc PROJECT.prj [-o OPTIONS] [-t TARGETFOLDER])\n";
    return 2;
}

// Handles "mvatc --make-library ...": argv[1] is the switch itself, so parsing starts at index 2.
// The result of MakeLibrary decides the status: 0 stays 0, a negative result gives 2 and a
// positive one gives 1.
int MakeLibraryCommand(int argc, char **argv)
{
    LibraryBuild build;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        // A switch is taken only when all its values follow; otherwise it falls to the last
        // branch, so "x.src --target MV-31" with no version is reported as unexpected argument
        // "--target".
        if (a == "--target" && i + 2 < argc) {
            build.Target = argv[++i];
            build.TargetVersion = argv[++i];
        } else if (a == "-t" && i + 1 < argc) {
            build.TargetFolder = argv[++i];
        } else if (a == "--lib" && i + 1 < argc) {
            build.LibraryFolder = argv[++i];
        } else if (!a.empty() && a[0] != '-' && build.Source.empty()) {
            // The first word without a leading dash is the source; a second one is rejected as
            // unexpected.
            build.Source = a;
        } else {
            return Usage("unexpected argument \"" + a + "\"");
        }
    }
    if (build.Source.empty() || build.Target.empty())
        return Usage("--make-library needs a source file and --target NAME VERSION");
    const std::string folder = ProgramFolder(argv[0]);
    // A given target folder gets a trailing separator, so it ends like the default does.
    if (build.TargetFolder.empty())
        build.TargetFolder = folder + "/targets/";
    else if (build.TargetFolder.back() != '/' && build.TargetFolder.back() != '\\')
        build.TargetFolder += '/';
    if (build.LibraryFolder.empty())
        build.LibraryFolder = folder + "/lib";
    std::vector<std::string> lines;
    const int result = MakeLibrary(build, lines);
    // Only the lines of a negative result go to standard error; those of a success and of compile
    // errors go to standard output.
    for (const std::string &line : lines)
        (result == 0 ? std::cout : (result < 0 ? std::cerr : std::cout)) << line << '\n';
    return result == 0 ? 0 : (result < 0 ? 2 : 1);
}

} // namespace

int main(int argc, char **argv)
{
    // The library mode is recognised only as the first argument; anywhere else "--make-library" is
    // an unexpected argument.
    if (argc > 1 && std::string(argv[1]) == "--make-library")
        return MakeLibraryCommand(argc, argv);
    CommandLineCompile request;
    bool optionsSet = false, targetsSet = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Help answers wherever it stands, unless an earlier argument has already failed.
        if (a == "--help" || a == "-h") {
            std::cout << HelpText;
            return 0;
        }
        if ((a == "-o" || a == "-t") && i + 1 < argc) {
            // Binds to the flag of this switch so that a repeated -o or -t is caught. A switch
            // given as the last argument has no value and is rejected as unexpected.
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
