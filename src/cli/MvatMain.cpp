/*
 * Runs one mvat command line. RunMvat parses the options, answers --version and --help itself, and
 * resolves the command name, where "flash" and "sim" take the next word as part of the name. It
 * then either hands a comma list of ports to RunOnSeveralPorts or checks --json and calls the
 * command's Run. CliCommands builds the command registry once from the Add*Commands functions; the
 * help text and FindCommand both read it. A single timer is shared: StartCliClock starts it, and
 * CliClockMs reads 0 until then.
 */
#include "CliCommands.h"
#include "CliStatus.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <filesystem>
#include <iostream>

namespace {

const char *const Header = "usage: mvat [--port P] [--speed N] [--trace] [--json] COMMAND ...\n"
                           "\n"
                           "The instrument from the command line, for scripts and continuous integration.\n"
                           "\n"
                           "Commands:\n";

const char *const Footer =
    "\n"
    "Options:\n"
    "  --port P    1..4 through [PORTS] of MvAt.ini in the program folder, a device\n"
    "              path, or sim:T[:DIR] (the simulated instrument of type T, its\n"
    "              state in DIR; it stays on between commands, see sim stop);\n"
    "              default: the port stored in MvAt.ini, else 4\n"
    "  --port P1,P2,...\n"
    "              the command on each port at once: each output line begins\n"
    "              with \"PORT: \", then one line \"PORT: OK\" or \"PORT: FAILED\n"
    "              (exit status N)\" per port; with --json one JSON object per\n"
    "              port and line; the exit status is the worst of them\n"
    "  --speed N   line speed after connecting: index 0..4 or 9600 .. 115200 baud;\n"
    "              default: the speed stored in MvAt.ini\n"
    "  --trace     trace every frame on the link to standard error\n"
    "  --json      one JSON document instead of text (info, query, get, flash ls,\n"
    "              ports, debug, where, continue, step, step-into, step-out, vars;\n"
    "              refused by the other commands unless on several ports)\n"
    "  --help      help; \"mvat COMMAND --help\" for one command\n"
    "  --version   the version of mvat\n"
    "\n"
    "Exit status: 0 success; 1 the instrument refused or failed, or compile errors\n"
    "(a source the project names that is missing is one); 2 usage errors, files\n"
    "named on the command line that cannot be read, no connection. Messages go to\n"
    "standard error.\n"
    "mvat never changes MvAt.ini.\n";

// The command name is taken from the options. For flash and sim, a following word that does not
// begin with "-" is moved from Args into the name. For example, "flash ls" becomes Name "flash ls"
// and is no longer in Args.
const CliCommand *FindCommand(const CliContext &Context, std::vector<std::string> &Args, std::string &Name)
{
    Name = Context.Options.Command;
    if ((Name == "flash" || Name == "sim") && !Args.empty() && Args.front().rfind("-", 0) != 0) {
        Name += " " + Args.front();
        Args.erase(Args.begin());
    }
    // A linear search of the registry; nullptr when no entry matches.
    for (const CliCommand &c : CliCommands())
        if (Name == c.Name)
            return &c;
    return nullptr;
}

// Always returns at least one entry. "" gives {""}, and "1,,2" gives {"1", "", "2"}.
std::vector<std::string> SplitPorts(const std::string &Port)
{
    std::vector<std::string> ports;
    size_t from = 0;
    for (size_t comma; (comma = Port.find(',', from)) != std::string::npos; from = comma + 1)
        ports.push_back(Port.substr(from, comma - from));
    ports.push_back(Port.substr(from));
    return ports;
}

QElapsedTimer &Clock()
{
    // A function-local static. isValid is false until StartCliClock starts it.
    static QElapsedTimer clock;
    return clock;
}

} // namespace

void StartCliClock() { Clock().start(); }

bool JsonOutput(const std::string &Command)
{
    // This list must stay in step with the --json line of Footer and with the refusal message in
    // RunMvat.
    for (const char *c : {"info", "query", "get", "flash ls", "ports", "debug", "where", "continue", "step",
                          "step-into", "step-out", "vars"})
        if (Command == c)
            return true;
    return false;
}

long long CliClockMs() { return Clock().isValid() ? Clock().elapsed() : 0; }

const std::vector<CliCommand> &CliCommands()
{
    // The lambda runs once, on first use. The order of the Add calls is the order of the help
    // listing.
    static const std::vector<CliCommand> commands = [] {
        std::vector<CliCommand> all;
        AddDeviceCommands(all);
        AddBuildCommands(all);
        AddFlashCommands(all);
        AddMaintenanceCommands(all);
        AddPortCommands(all);
        AddSimCommands(all);
        AddDebugCommands(all);
        return all;
    }();
    return commands;
}

std::string MvatHelpText()
{
    std::string text = Header;
    for (const CliCommand &c : CliCommands()) {
        std::string usage = std::string("  ") + c.Usage;
        // When Help has no newline, find returns npos and the whole text is taken.
        const std::string first = std::string(c.Help).substr(0, std::string(c.Help).find('\n'));
        // The summaries line up at column 31. For example, "  update" is 8 characters and gets 23
        // spaces; a usage of 31 characters or more gets a line of its own.
        if (usage.size() < 31)
            text += usage + std::string(31 - usage.size(), ' ') + first + "\n";
        else
            text += usage + "\n" + std::string(31, ' ') + first + "\n";
    }
    return text + Footer;
}

int CommandUsage(const CliContext &Context, const std::string &Why)
{
    // The name is the resolved one, for example "flash ls", because RunMvat stores it before
    // running the command.
    std::string name = Context.Options.Command;
    std::cerr << "mvat " << name << ": " << Why << "  (see mvat " << name << " --help)\n";
    return CliStatus::Usage;
}

// Returns Ok (0) when all is well, so callers can test the result as an error status.
int OneProjectFile(const CliContext &Context, const std::vector<std::string> &Args)
{
    if (const std::string unknown = UnknownOption(Args); !unknown.empty())
        return CommandUsage(Context, "unknown option \"" + unknown + "\"");
    if (Args.size() != 1)
        return CommandUsage(Context, "needs one project file");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(Args[0], ec)) {
        std::cerr << "mvat: cannot read the project file \"" << Args[0] << "\"\n";
        return CliStatus::Usage;
    }
    return CliStatus::Ok;
}

int RunMvat(const std::vector<std::string> &Arguments, const std::string &ProgramFolder)
{
    CliContext context;
    context.ProgramFolder = ProgramFolder;
    std::string error;
    if (!ParseCliOptions(Arguments, context.Options, error)) {
        std::cerr << "mvat: " << error << "  (see mvat --help)\n";
        return CliStatus::Usage;
    }
    // --version answers only when there is neither a command nor --help.
    if (context.Options.Version && context.Options.Command.empty() && !context.Options.Help) {
        std::cout << "mvat " << QCoreApplication::applicationVersion().toStdString() << '\n';
        return CliStatus::Ok;
    }
    if (context.Options.Command.empty()) {
        if (context.Options.Help) {
            std::cout << MvatHelpText();
            return CliStatus::Ok;
        }
        std::cerr << "mvat: no command given  (see mvat --help)\n";
        return CliStatus::Usage;
    }
    std::string name;
    const CliCommand *command = FindCommand(context, context.Options.Args, name);
    if (!command) {
        // "mvat flash --help" or "mvat sim --help" lists every subcommand whose name begins with
        // that word.
        if ((context.Options.Command == "flash" || context.Options.Command == "sim") && context.Options.Help) {
            for (const CliCommand &c : CliCommands())
                if (std::string(c.Name).rfind(context.Options.Command + " ", 0) == 0)
                    std::cout << "usage: mvat " << c.Usage << "\n" << c.Help << "\n";
            return CliStatus::Ok;
        }
        std::cerr << "mvat: unknown command \"" << name << "\"  (see mvat --help)\n";
        return CliStatus::Usage;
    }
    // Stores the two-word name for CommandUsage and the commands.
    context.Options.Command = name;
    if (context.Options.Help) {
        std::cout << "usage: mvat " << command->Usage << "\n" << command->Help;
        return CliStatus::Ok;
    }
    // Several ports go to RunOnSeveralPorts with the original arguments, before the --json check
    // below, so --json is accepted there for any command.
    if (const std::vector<std::string> ports = SplitPorts(context.Options.Port); ports.size() > 1)
        return RunOnSeveralPorts(context, Arguments, ports);
    if (context.Options.Json && !JsonOutput(name))
        return CommandUsage(context, "--json is not supported by this command (only by info, query, get, flash ls, ports and the debugging commands)");
    return command->Run(context);
}
