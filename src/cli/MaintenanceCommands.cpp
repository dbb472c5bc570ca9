// boot, restore and update: the procedures of the maintenance dialogs, without windows.
#include "CliCommands.h"
#include "CliStatus.h"

#include <iostream>

namespace {

int NotAvailable(CliContext &Context)
{
    std::cerr << "mvat " << Context.Options.Command << ": not available in this version\n";
    return CliStatus::Usage;
}

} // namespace

void AddMaintenanceCommands(std::vector<CliCommand> &Commands)
{
    Commands.insert(Commands.end(),
                    {
                        {"boot", "boot IMAGE.x", "boot the instrument from an application image (the boot loader dialogue)\n",
                         NotAvailable},
                        {"restore", "restore [--variant a|b] [--action N]",
                         "the system restore procedure, without windows\n", NotAvailable},
                        {"update", "update", "the system file update procedure, without windows\n", NotAvailable},
                    });
}
