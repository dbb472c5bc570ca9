// sim stop: ends the simulated instruments that stay on between commands.
#include "BackgroundSim.h"
#include "CliCommands.h"
#include "CliStatus.h"

#include <QDir>

#include <iostream>

namespace
{

// Stops the background simulated instruments of one state folder or of several. The folders come,
// in this order of preference, from DIR, from a simulated --port, or from types 1 to 3 in the
// program folder.
int SimStop(CliContext &Context)
{
    std::vector<std::string> args = Context.Options.Args;
    if (const std::string unknown = UnknownOption(args); !unknown.empty())
        return CommandUsage(Context, "unknown option \"" + unknown + "\"");
    // A single DIR is accepted; more than one is a usage error.
    if (args.size() > 1)
        return CommandUsage(Context, "takes at most one state folder");
    QStringList folders;
    SimPort sim;
    if (!args.empty())
        folders << QString::fromLocal8Bit(args[0].c_str());
    else if (!Context.Options.Port.empty() && ParseSimPort(Context.Options.Port, sim))
        folders << BackgroundSim::StateFolder(Context.ProgramFolder, sim);
    else if (!Context.Options.Port.empty())
        return CommandUsage(Context, "--port " + Context.Options.Port + " names no simulated instrument");
    else
        for (int type = 1; type <= 3; ++type)
            folders << BackgroundSim::StateFolder(Context.ProgramFolder, SimPort{type, {}});
    int status = CliStatus::Ok;
    for (const QString &folder : folders) {
        // The folder is shown as a cleaned absolute path with native separators, whatever form was
        // given.
        const QString shown = QDir::toNativeSeparators(QDir::cleanPath(QDir(folder).absolutePath()));
        qint64 pid = 0;
        std::string error;
        // A result above zero means a simulator was stopped and pid is set; zero means none was
        // running; below zero means error holds the message.
        const int stopped = BackgroundSim::Stop(folder, pid, error);
        if (stopped > 0)
            std::cout << "Stopped the simulated instrument in " << shown.toLocal8Bit().constData()
                      << " (process " << pid << ").\n";
        else if (stopped == 0)
            std::cout << "No simulated instrument was running in " << shown.toLocal8Bit().constData()
                      << ".\n";
        else {
            std::cerr << "mvat: " << error << '\n';
            // A failure does not stop the loop: the remaining folders are still tried, and the
            // command then returns Failed.
            status = CliStatus::Failed;
        }
    }
    return status;
}

} // namespace

void AddSimCommands(std::vector<CliCommand> &Commands)
{
    Commands.push_back({"sim stop", "sim stop [DIR]",
                        "end a simulated instrument that stays on between commands\n"
                        "\"--port sim:T[:DIR]\" starts a simulated instrument in the background that\n"
                        "serves later commands as a real one would (a program loaded keeps running);\n"
                        "it ends after ten minutes without a request, or with this command. DIR is its\n"
                        "state folder; without DIR, that of --port sim:T[:DIR], else those of sim:1 ..\n"
                        "sim:3 in the program folder. Says for each whether one was running.\n",
                        SimStop});
}
