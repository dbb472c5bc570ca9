// compile and load: the project folder is the folder of the project file given.
#include "CliCommands.h"
#include "CliDevice.h"
#include "CliStatus.h"
#include "CommandLineCompile.h"
#include "CompileProject.h"
#include "DeviceVersion.h"
#include "MiscStuff.h"
#include "ProgramActions.h"
#include "ProgramApf.h"
#include "ProjectFile.h"
#include "ProjectRecord.h"
#include "TargetList.h"
#include "WatchSection.h"
#include "clsMain.h"

#include <QFileInfo>

#include <filesystem>
#include <iostream>

namespace fs = std::filesystem;

namespace {

// The project as the build commands see it: the file's own folder, the name
// its outputs carry.
ProjectRecord CommandLineProjectRecord(const CommandLineProject &Project)
{
    ProjectRecord record;
    WatchState watch;
    ReadProjectFile(Project.File, record, watch);
    // The project's folder is always the project file's own folder, whatever the file records.
    record.Path = Project.Folder;
    // The name is the stem of the object file's path, so later paths built from the record match
    // the compiled outputs.
    record.Name = fs::path(ProjectOutputFile(Project.File, ".obc", Project.Folder)).stem().string();
    return record;
}

// Compiles with the options of mvatc and the FILE:LINE form; packs the flash
// program file after an error-free compile, as the environment does.
int CompileProjectFile(const std::string &File, const std::string &Options, const std::string &Targets,
                       const std::string &ProgramFolder)
{
    CommandLineCompile request;
    request.ProjectFile = File;
    request.Options = Options;
    request.TargetFolder = Targets;
    // FileLine makes errors read as FILE:LINE: error NNNN: MESSAGE.
    request.Form = CommandLineCompile::Listing::FileLine;
    request.ProgramName = "mvat";
    const int status = CompileFromCommandLine(request, ProgramFolder, std::cout, std::cerr);
    // The flash program file is written only after an Ok compile, from the project record read
    // again after compiling.
    if (status == CliStatus::Ok && !BuildApfFile(CommandLineProjectRecord(ResolveCommandLineProject(File)))) {
        std::cerr << "mvat: unable to write the flash program file\n";
        return CliStatus::Failed;
    }
    return status;
}

// "-o OPTIONS" and "-t TARGETFOLDER" as mvatc takes them.
bool CompilerArguments(std::vector<std::string> &Args, std::string &Options, std::string &Targets,
                       std::string &Error)
{
    // i is not advanced after an erase because the next argument moves into slot i. A repeated
    // option keeps its last value: "-o A -o B" gives B.
    for (size_t i = 0; i < Args.size();) {
        if (Args[i] == "-o" || Args[i] == "-t") {
            if (i + 1 >= Args.size()) {
                Error = "option " + Args[i] + " needs a value";
                return false;
            }
            (Args[i] == "-o" ? Options : Targets) = Args[i + 1];
            Args.erase(Args.begin() + static_cast<std::ptrdiff_t>(i), Args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
        } else {
            ++i;
        }
    }
    return true;
}

int Compile(CliContext &Context)
{
    std::vector<std::string> args = Context.Options.Args;
    // Without -o, the compiler options are "D".
    std::string options = "D", targets, error;
    if (!CompilerArguments(args, options, targets, error))
        return CommandUsage(Context, error);
    // Anything left that starts with "-" is an option neither command knows, so it is a usage
    // error.
    if (args.size() != 1 || args[0].rfind("-", 0) == 0)
        return CommandUsage(Context, "needs one project file");
    return CompileProjectFile(args[0], options, targets, Context.ProgramFolder);
}

// Whether the object file is missing or older than the project file or a source.
bool NeedsCompile(const CommandLineProject &Project)
{
    std::error_code ec;
    const std::string obc = ProjectOutputFile(Project.File, ".obc", Project.Folder);
    // With no object file, ec is set and a compile is needed.
    const auto built = fs::last_write_time(obc, ec);
    if (ec)
        return true;
    std::vector<std::string> inputs = ProjectSourcePaths(Project.File, Project.Folder);
    inputs.push_back(Project.File);
    for (const std::string &input : inputs) {
        const auto changed = fs::last_write_time(input, ec);
        // An input whose time cannot be read also forces a compile. An input only as new as the
        // object file counts as up to date.
        if (ec || changed > built)
            return true;
    }
    return false;
}

// The project file of a load, compiled when it needs to be; 0 or the exit status.
int CompileForLoad(const CliContext &Context, bool &Run, CommandLineProject &Project)
{
    std::vector<std::string> args = Context.Options.Args;
    // "--run" is taken out first so it is not seen as the project file.
    Run = TakeSwitch(args, "--run");
    std::string options = "D", targets, error;
    if (!CompilerArguments(args, options, targets, error))
        return CommandUsage(Context, error);
    // A non-zero status ends the load here; past this line, args[0] is taken as the project file.
    if (const int status = OneProjectFile(Context, args))
        return status;
    Project = ResolveCommandLineProject(args[0]);
    // The compile's status is returned; Ok lets the load go on with the fresh object file.
    if (NeedsCompile(Project))
        return CompileProjectFile(args[0], options, targets, Context.ProgramFolder);
    // The folder note is printed only when no compile ran.
    if (const std::string note = FolderNote(Project); !note.empty())
        std::cerr << note << '\n';
    return CliStatus::Ok;
}

int Load(CliContext &Context)
{
    bool run = false;
    CommandLineProject project;
    if (const int status = CompileForLoad(Context, run, project))
        return status;
    const ProjectRecord record = CommandLineProjectRecord(project);

    CliDevice device(Context.ProgramFolder);
    if (const int status = device.Connect(Context.Options))
        return status;
    const int target = device.Record.TargetIndex;
    // A target index out of range gives an empty model name for the fit check.
    const std::string model =
        target >= 0 && target < static_cast<int>(device.Targets.size()) ? device.Targets[target].Name : "";
    // The device's model and software version are checked against the project's target and version
    // before anything is loaded.
    if (const DeviceFit fit =
            CheckDeviceFit(model, device.Record.SoftwareVersion, record.Target, record.Version);
        !fit.Ok()) {
        std::cerr << fit.Title << ": " << fit.Message << '\n';
        return CliStatus::Failed;
    }
    std::cerr << "Load Program..." << '\n';
    if (!device.Main.Program_MemoryLoad(ObcFilePath(record)))
        return CliStatus::Failed;
    // Every program command is checked before the next is sent, so a refused load never goes on to
    // a run.
    if (!device.ProgramCommandsAccepted(0))
        return CliStatus::Failed;
    if (run) {
        std::cerr << "Execute Program..." << '\n';
        // Run settings come from the project record, plus the type code of the connected device.
        RunSettings settings;
        settings.ResetBeforeRun = record.ResetBeforeRun;
        settings.RunWithLauncher = record.RunWithLauncher;
        settings.StartVTP = record.StartVTP;
        settings.DeviceTypeCode = device.DeviceTypeCode();
        device.Main.Program_MemoryRun(settings);
        if (!device.ProgramCommandsAccepted(static_cast<int>(ProgramAction::Run)))
            return CliStatus::Failed;
    }
    // The exit status comes from device.Failed() after the remaining device traffic is drained.
    device.Drain();
    return device.Failed() ? CliStatus::Failed : CliStatus::Ok;
}

} // namespace

int CompileBeforeLoads(const CliContext &Context)
{
    bool run = false;
    CommandLineProject project;
    // Only the compile step of a load runs here; the run flag and the resolved project are
    // discarded.
    return CompileForLoad(Context, run, project);
}

void AddBuildCommands(std::vector<CliCommand> &Commands)
{
    // Each entry gives the command name, its usage line, a one-line summary with a longer help
    // text, and the handler.
    Commands.insert(
        Commands.end(),
        {
            {"compile", "compile PROJECT.prj", "compile as mvatc does, errors as FILE:LINE: error NNNN: MESSAGE\n"
                                               "Takes mvatc's -o OPTIONS and -t TARGETFOLDER and has its exit status;\n"
                                               "errors read FILE:LINE: error NNNN: MESSAGE (mvatc's own form is the\n"
                                               "environment's status lines). An error-free compile also writes the flash\n"
                                               "program file (.apf). The project folder is the project file's own.\n",
             Compile},
            {"load", "load PROJECT.prj [--run]", "compile if needed, load into memory, with --run run it\n"
                                                 "Compiles when the object file is older than a source (the project file\n"
                                                 "and its sources count as sources), loads the program into memory, and\n"
                                                 "with --run runs it as Compile & Load & Run does. Takes mvatc's -o and -t.\n",
             Load},
        });
}
