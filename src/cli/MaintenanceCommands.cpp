// boot, restore and update: the procedures of the maintenance dialogs, without
// windows. Each step and the percentages go to standard error.
#include "CliCommands.h"
#include "CliDevice.h"
#include "CliStatus.h"
#include "MaintenanceSession.h"
#include "MaintenanceUi.h"
#include "SystemRestore.h"
#include "SystemUpdate.h"

#include <filesystem>
#include <iostream>

namespace {

// The status list as lines: a row when it is added, again when text is
// appended or it is rewritten; progress figures when they change.
class CliMaintenanceUi : public MaintenanceUi
{
public:
    explicit CliMaintenanceUi(CliDevice &Device) : device_(Device) {}

    void StatusUpdate(int StatusID, const std::string &StatusData) override
    {
        switch (StatusID) {
        case AddRow:
            rows_.push_back(StatusData);
            selected_ = static_cast<int>(rows_.size()) - 1;
            Print(StatusData);
            break;
        case SelectRow:
            selected_ = std::atoi(StatusData.c_str());
            break;
        case AppendToRow:
        case ReplaceRow:
            if (selected_ >= 0 && selected_ < static_cast<int>(rows_.size())) {
                rows_[selected_] = StatusID == ReplaceRow ? StatusData : rows_[selected_] + StatusData;
                Print(rows_[selected_]);
            }
            break;
        case TransferPercent:
            if (StatusData != lastTransfer_)
                Print("File Transfer:  " + StatusData + " %");
            lastTransfer_ = StatusData;
            break;
        case ClearRows:
            rows_.clear();
            selected_ = -1;
            break;
        default:
            break;
        }
    }
    void ShowMessage(BoxKind Kind, const std::string &Title, const std::string &Text) override
    {
        if (Kind != BoxKind::Information)
            device_.MarkFailed();
        std::cerr << Title << ": " << Text << '\n';
    }
    // Nobody is there to answer: the update goes on rather than halting.
    bool AskYesNo(const std::string &, const std::string &) override { return false; }
    void SetProgress(int Percent) override
    {
        if (Percent != lastPercent_)
            std::cerr << "Progress: " << Percent << " %\n";
        lastPercent_ = Percent;
    }

private:
    static void Print(const std::string &Row)
    {
        std::string line = Row;
        for (char &c : line)
            if (c == '\t')
                c = ' ';
        std::cerr << line << '\n';
    }

    CliDevice &device_;
    std::vector<std::string> rows_;
    int selected_ = -1;
    int lastPercent_ = -1;
    std::string lastTransfer_;
};

MaintenanceSession SessionOf(CliDevice &Device)
{
    return MaintenanceSession{Device.Main, Device.FFS, Device.Targets, Device.ProgramFolder(), {}};
}

int Boot(CliContext &Context)
{
    const std::vector<std::string> &args = Context.Options.Args;
    if (args.size() != 1)
        return CommandUsage(Context, "needs one application image (.x)");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(args[0], ec)) {
        std::cerr << "mvat: cannot read \"" << args[0] << "\"\n";
        return CliStatus::Usage;
    }
    CliDevice device(Context.ProgramFolder);
    if (const int status = device.PreparePort(Context.Options))
        return status;
    // The image travels at --speed, else at the boot dialog's first choice, 9600.
    const int speed = Context.Options.Speed.empty() ? 0 : device.Record.NomSpeed;
    CliMaintenanceUi ui(device);
    device.Main.SetUi(&device);
    const bool ok = device.Main.BootFromFile(std::filesystem::absolute(args[0]).string(), device.Record.Port, speed, &ui);
    return ok ? CliStatus::Ok : CliStatus::Failed;
}

bool ParseAction(const std::string &Text, int &Action)
{
    if (Text.size() != 1 || Text[0] < '0' || Text[0] > '5')
        return false;
    Action = Text[0] - '0';
    return true;
}

// The serial number file for actions 0 and 2: --serial, else the connected
// instrument's own when there is a file for it.
std::string ChooseSerial(const SystemRestore &Restore, const std::string &Given, const std::string &Connected,
                         std::string &Available)
{
    const std::vector<std::string> serials = Restore.SerialNumbers();
    for (const std::string &sn : serials)
        Available += (Available.empty() ? "" : ", ") + sn;
    for (const std::string &sn : serials)
        if ((!Given.empty() && sn == Given) || (Given.empty() && sn == Connected))
            return sn;
    return {};
}

int Restore(CliContext &Context)
{
    std::vector<std::string> args = Context.Options.Args;
    std::string variant = "a", actionText = "0", serial;
    bool found = false;
    int action = 0;
    if (!TakeOptionValue(args, "--variant", variant, found) || (variant != "a" && variant != "b"))
        return CommandUsage(Context, "--variant is a or b");
    if (!TakeOptionValue(args, "--action", actionText, found) || !ParseAction(actionText, action))
        return CommandUsage(Context, "--action is 0..4");
    if (!TakeOptionValue(args, "--serial", serial, found))
        return CommandUsage(Context, "--serial needs a serial number");
    if (action == SystemRestore::BootOnly)
        return CommandUsage(Context, "action 5 boots only: use mvat boot IMAGE.x");
    if (!args.empty())
        return CommandUsage(Context, "unexpected argument \"" + args.front() + "\"");

    CliDevice device(Context.ProgramFolder);
    // The full restore boots the instrument first, so it needs no connection.
    const int status =
        action == SystemRestore::FullRestore ? device.PreparePort(Context.Options) : device.Connect(Context.Options);
    if (status)
        return status;
    CliMaintenanceUi ui(device);
    MaintenanceSession session = SessionOf(device);
    SystemRestore restore(session, &ui);
    std::string chosen;
    if (SystemRestore::NeedsSerialNumber(action)) {
        std::string available;
        const std::string connected = device.Record.SerialNumber;
        chosen = ChooseSerial(restore, serial, connected, available);
        if (chosen.empty())
            return CommandUsage(Context, "--serial names the unit parameter file to write, one of: " +
                                             (available.empty() ? std::string("(none avail.)") : available));
    }
    std::cerr << SystemRestore::ActionNames()[static_cast<size_t>(action)] << '\n';
    switch (restore.Run(action, variant == "b", chosen, device.Record.Port)) {
    case SystemRestore::Outcome::Done:
        return device.Failed() ? CliStatus::Failed : CliStatus::Ok;
    case SystemRestore::Outcome::NoImage:
        return CliStatus::Usage;
    default:
        return CliStatus::Failed;
    }
}

int Update(CliContext &Context)
{
    if (!Context.Options.Args.empty())
        return CommandUsage(Context, "takes no arguments");
    CliDevice device(Context.ProgramFolder);
    if (const int status = device.Connect(Context.Options))
        return status;
    CliMaintenanceUi ui(device);
    MaintenanceSession session = SessionOf(device);
    SystemUpdate update(session, &ui);
    if (!update.Load())
        return CliStatus::Failed;
    std::cerr << "Current: " << update.CurrentText() << "\nUpdate to: " << update.UpdateToText() << '\n';
    return update.Run() == SystemUpdate::Outcome::Done && !device.Failed() ? CliStatus::Ok : CliStatus::Failed;
}

} // namespace

void AddMaintenanceCommands(std::vector<CliCommand> &Commands)
{
    Commands.insert(
        Commands.end(),
        {
            {"boot", "boot IMAGE.x", "boot the instrument from an application image (the boot loader dialogue)\n"
                                     "The image goes at --speed (default 9600). On a real port, switch the unit\n"
                                     "off, start the command, and switch it on; a simulated one is switched for you.\n",
             Boot},
            {"restore", "restore [--variant a|b] [--action N]",
             "the system restore procedure, without windows\n"
             "Actions: 0 full system restore (default; boots the unit from the installed image\n"
             "first), 1 application, 2 unit parameters, 3 system programs, 4 standard programs.\n"
             "Actions 0 and 2 write a unit parameter file: --serial SN, default the connected\n"
             "unit's own. Each step and the progress go to standard error.\n",
             Restore},
            {"update", "update", "the system file update procedure, without windows\n"
                                 "Brings the unit to the newest installed system application, keeping its unit\n"
                                 "parameters and user programs. Each step goes to standard error.\n",
             Update},
        });
}
