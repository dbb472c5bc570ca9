#pragma once
#include "CliOptions.h"

#include <string>
#include <vector>

// What a command gets: the parsed command line and the program folder.
struct CliContext {
    CliOptions Options;
    std::string ProgramFolder;
};

// One command of mvat: its name ("flash ls" for the flash commands), its
// usage line, its help text and what runs it. Run returns the exit status.
struct CliCommand {
    const char *Name;
    const char *Usage;
    const char *Help;
    int (*Run)(CliContext &Context);
};

// Every command, in the order of the help text.
const std::vector<CliCommand> &CliCommands();

// The command groups, each appends its commands.
void AddDeviceCommands(std::vector<CliCommand> &Commands);
void AddBuildCommands(std::vector<CliCommand> &Commands);
void AddFlashCommands(std::vector<CliCommand> &Commands);
void AddMaintenanceCommands(std::vector<CliCommand> &Commands);
void AddPortCommands(std::vector<CliCommand> &Commands);
void AddSimCommands(std::vector<CliCommand> &Commands);
void AddDebugCommands(std::vector<CliCommand> &Commands);

// Runs the command once per port of "--port P1,P2,..." (Ports), each in a
// mvat of its own, all at once; the worst exit status.
int RunOnSeveralPorts(const CliContext &Context, const std::vector<std::string> &Arguments,
                      const std::vector<std::string> &Ports);
// A load's compile, done once before the load runs on several ports; 0 or the exit status.
int CompileBeforeLoads(const CliContext &Context);

// Runs mvat with its arguments (without the program's name); the exit status.
int RunMvat(const std::vector<std::string> &Arguments, const std::string &ProgramFolder);

// Whether the command prints JSON with --json.
bool JsonOutput(const std::string &Command);

// The text of "mvat --help".
std::string MvatHelpText();

// Milliseconds since the program started (StartCliClock, called first by main).
void StartCliClock();
long long CliClockMs();

// A usage error of a command: the message and a pointer to its help; status 2.
int CommandUsage(const CliContext &Context, const std::string &Why);
// The arguments left after a command's options: one readable project file,
// else the message; 0 or the usage status.
int OneProjectFile(const CliContext &Context, const std::vector<std::string> &Args);
