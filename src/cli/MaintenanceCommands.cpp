// boot, restore and update: the procedures of the maintenance dialogs, without
// windows. Each step and the percentages go to standard error.
#include "CliCommands.h"
#include "CliDevice.h"
#include "CliStatus.h"
#include "DeviceConnection.h"
#include "INIdata.h"
#include "MiscStuff.h"
#include "MaintenanceSession.h"
#include "MaintenanceUi.h"
#include "PowerOnWait.h"
#include "SystemRestore.h"
#include "SystemUpdate.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>

namespace {

// The status list as lines: a row when it is added, again when text is
// appended or it is rewritten. Progress figures (the transfer's percentage,
// the procedure's progress) are rewritten on one line of a terminal, and left
// out elsewhere unless asked for; the finished transfer is always told.
class CliMaintenanceUi : public MaintenanceUi
{
public:
    // live_ is true when --progress is given or file descriptor 2 (standard error) is a terminal;
    // only then are figures rewritten in place.
    CliMaintenanceUi(CliDevice &Device, int PowerOnSeconds, bool Progress)
        : device_(Device), powerOnSeconds_(PowerOnSeconds), live_(Progress || ::isatty(2))
    {
    }
    // Closes a figure line still open, so that later output does not continue on the same line.
    ~CliMaintenanceUi() override { EndLiveLine(); }

    // rows_ mirrors the dialog's status list, and selected_ is the row that AppendToRow and
    // ReplaceRow change.
    void StatusUpdate(int StatusID, const std::string &StatusData) override
    {
        switch (StatusID) {
        case AddRow:
            rows_.push_back(StatusData);
            // A new row becomes the selected one, so the appends that follow extend it.
            selected_ = static_cast<int>(rows_.size()) - 1;
            // Transfer rows are not printed; their figure arrives through TransferPercent and is
            // shown by Progress.
            if (IsTransferRow(StatusData))
                break;
            Print(StatusData);
            // rfind(..., 0) == 0 is a prefix test. The switching hint is added only on a real
            // port, because the simulated port is switched by the program.
            if (StatusData.rfind(PowerOnRow, 0) == 0 && !device_.OnSimulatedPort())
                Print("mvat: switch the instrument off and on within " + std::to_string(powerOnSeconds_) +
                      " s; for mvsim on a pseudo-terminal write \"restart\" to its standard input");
            break;
        case SelectRow:
            // atoi gives 0 for text that is not a number; an index out of range is caught later by
            // the bounds check.
            selected_ = std::atoi(StatusData.c_str());
            break;
        case AppendToRow:
        case ReplaceRow:
            // After ClearRows, selected_ is -1, so appends and replaces are dropped until a row is
            // added.
            if (selected_ >= 0 && selected_ < static_cast<int>(rows_.size())) {
                // Appending prints the whole row again. For example, "Erasing" plus "... done"
                // prints "Erasing... done".
                rows_[selected_] = StatusID == ReplaceRow ? StatusData : rows_[selected_] + StatusData;
                if (!IsTransferRow(rows_[selected_]))
                    Print(rows_[selected_]);
            }
            break;
        case TransferPercent:
            // A repeated figure is skipped. "100" is passed as Final, so the finished transfer is
            // always printed, even without a live line.
            if (StatusData != lastTransfer_)
                Progress("File Transfer:  " + StatusData + " %", StatusData == "100");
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
    // Any box that is not information marks the device failed, so Restore and Update return Failed
    // even when the procedure reports Done.
    void ShowMessage(BoxKind Kind, const std::string &Title, const std::string &Text) override
    {
        if (Kind != BoxKind::Information)
            device_.MarkFailed();
        Print(Title + ": " + Text);
    }
    // Nobody is there to answer: the update goes on rather than halting.
    bool AskYesNo(const std::string &, const std::string &) override { return false; }
    // lastPercent_ starts at -1, so the first figure is shown even when it is 0; after that only
    // changes are shown.
    void SetProgress(int Percent) override
    {
        if (Percent != lastPercent_)
            Progress("Progress: " + std::to_string(Percent) + " %", false);
        lastPercent_ = Percent;
    }

private:
    static bool IsTransferRow(const std::string &Row) { return Row.rfind("File Transfer:", 0) == 0; }

    // Closes the live line first, so the row does not land after a figure. Tabs become single
    // spaces.
    void Print(const std::string &Row)
    {
        EndLiveLine();
        std::string line = Row;
        for (char &c : line)
            if (c == '\t')
                c = ' ';
        std::cerr << line << '\n';
    }
    // A figure on the live line; Final ones stay, in every case.
    void Progress(const std::string &Text, bool Final)
    {
        // On a live line, '\r' returns to the line start and the padding wipes what is left of a
        // longer earlier figure. The newline then closes the line, so liveLength_ goes back to 0.
        if (Final) {
            if (live_)
                std::cerr << '\r' << Text << std::string(Pad(Text), ' ') << '\n';
            else
                std::cerr << Text << '\n';
            liveLength_ = 0;
            return;
        }
        // Without a live line, figures that are not final are dropped entirely.
        if (!live_)
            return;
        // No newline is written, so the next figure overwrites this one. For example, after a
        // 15-character figure, a 13-character one gets 2 spaces of padding.
        std::cerr << '\r' << Text << std::string(Pad(Text), ' ') << std::flush;
        liveLength_ = Text.size();
    }
    // The number of spaces needed to cover the rest of the previous figure, or 0 when the new text
    // is at least as long.
    size_t Pad(const std::string &Text) const { return liveLength_ > Text.size() ? liveLength_ - Text.size() : 0; }
    // A newline is written only when a figure line is open.
    void EndLiveLine()
    {
        if (liveLength_ > 0)
            std::cerr << '\n';
        liveLength_ = 0;
    }

    static constexpr const char *PowerOnRow = "Turn on the unit:";

    CliDevice &device_;
    int powerOnSeconds_;
    bool live_;
    size_t liveLength_ = 0; // characters on the live line, 0 when none is open
    std::vector<std::string> rows_;
    // -1 means no row is selected.
    int selected_ = -1;
    int lastPercent_ = -1;
    // Empty at first, so the first transfer figure always differs and is shown.
    std::string lastTransfer_;
};

// Also used by Update, which takes no --power-timeout.
constexpr int DefaultPowerOnSeconds = 180;

// --power-timeout S: how long the boot waits for the unit after "Turn on the unit".
bool TakePowerTimeout(std::vector<std::string> &Args, int &Seconds)
{
    // Seconds gets the default before parsing, so an absent option returns true with 180.
    std::string text;
    bool found = false;
    Seconds = DefaultPowerOnSeconds;
    if (!TakeOptionValue(Args, "--power-timeout", text, found))
        return false;
    if (!found)
        return true;
    // Digits only means no sign is accepted. At most 6 digits keeps stoi within int. "0" passes
    // this check but fails the > 0 test below.
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    Seconds = std::stoi(text);
    return Seconds > 0;
}

// Whether the file reads as an application image: Extended Tektronix hex
// records ("%..."), one a line, and nothing else.
bool LooksLikeImage(const std::string &Path)
{
    // An unreadable file counts as no image.
    std::string text;
    if (!ReadWholeFile(Path, text))
        return false;
    bool records = false;
    size_t start = 0;
    while (start < text.size()) {
        // On the last line without a trailing newline, find returns npos and min clamps it to the
        // text's end.
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = TrimBlanks(std::string_view(text).substr(start, end - start));
        if (!line.empty()) {
            // '\r' is allowed so that files with CR LF line ends pass. Blank lines are skipped.
            if (line[0] != '%' || line.find_first_not_of(
                                      "%0123456789ABCDEFabcdef\r") != std::string::npos)
                return false;
            records = true;
        }
        // end + 1 passes the text's size after the last line, which ends the loop.
        start = end + 1;
    }
    // A file with no record at all, such as an empty file, is rejected.
    return records;
}

MaintenanceSession SessionOf(CliDevice &Device)
{
    // The last member is value-initialised.
    return MaintenanceSession{Device.Main, Device.FFS, Device.Targets, Device.ProgramFolder(), {}};
}

int Boot(CliContext &Context)
{
    // Works on a copy, so the Take functions can remove the options they consume.
    std::vector<std::string> args = Context.Options.Args;
    int powerOnSeconds = 0;
    const bool progress = TakeSwitch(args, "--progress");
    if (!TakePowerTimeout(args, powerOnSeconds))
        return CommandUsage(Context, "--power-timeout needs a number of seconds above 0");
    // Exactly one positional argument, and no option left that the command does not know.
    if (args.size() != 1 || !UnknownOption(args).empty())
        return CommandUsage(Context, "needs one application image (.x)");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(args[0], ec)) {
        std::cerr << "mvat: cannot read \"" << args[0] << "\"\n";
        return CliStatus::Usage;
    }
    // Checked before the unit is switched off and on.
    if (!LooksLikeImage(args[0])) {
        std::cerr << "mvat: \"" << args[0] << "\" is no application image (Extended Tektronix hex records)\n";
        return CliStatus::Usage;
    }
    CliDevice device(Context.ProgramFolder);
    if (const int status = device.PreparePort(Context.Options))
        return status;
    // The image travels at --speed, else at the boot dialog's first choice, 9600.
    const int speed = Context.Options.Speed.empty() ? 0 : device.Record.NomSpeed;
    CliMaintenanceUi ui(device, powerOnSeconds, progress);
    // The device object is handed to Main as its UI, while the console ui goes to the power-on
    // wait.
    device.Main.SetUi(&device);
    // The wait reports through ui, which prints the switch-on hint, and gives up after
    // powerOnSeconds.
    PowerOnWait powerOn(device.Main, &ui, powerOnSeconds);
    if (device.Main.BootFromFile(std::filesystem::absolute(args[0]).string(), device.Record.Port, speed, &powerOn))
        return CliStatus::Ok;
    // Expired separates a power-on timeout from other failures; the extra message is printed only
    // for a timeout.
    if (powerOn.Expired())
        std::cerr << "mvat: " << PowerOnWait::ExpiredText(powerOnSeconds) << '\n';
    return CliStatus::Failed;
}

// Accepts a single digit from 0 to 5. Digit 5 is taken here so that Restore can point to mvat boot
// instead of giving a generic error.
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
    // Available collects every serial number, separated by ", ", for the error message.
    const std::vector<std::string> serials = Restore.SerialNumbers();
    for (const std::string &sn : serials)
        Available += (Available.empty() ? "" : ", ") + sn;
    // A given --serial wins. If it has no file, the result is empty, even when the connected
    // unit's own number has one.
    for (const std::string &sn : serials)
        if ((!Given.empty() && sn == Given) || (Given.empty() && sn == Connected))
            return sn;
    return {};
}

int Restore(CliContext &Context)
{
    std::vector<std::string> args = Context.Options.Args;
    // Defaults: variant a and action 0, the full restore.
    std::string variant = "a", actionText = "0", serial, model;
    bool found = false;
    int action = 0, powerOnSeconds = 0;
    const bool progress = TakeSwitch(args, "--progress");
    if (!TakeOptionValue(args, "--variant", variant, found) || (variant != "a" && variant != "b"))
        return CommandUsage(Context, "--variant is a or b");
    if (!TakeOptionValue(args, "--action", actionText, found) || !ParseAction(actionText, action))
        return CommandUsage(Context, "--action is 0..4");
    if (!TakeOptionValue(args, "--serial", serial, found))
        return CommandUsage(Context, "--serial needs a serial number");
    if (!TakeOptionValue(args, "--model", model, found))
        return CommandUsage(Context, "--model needs a model name (e.g. MV-31)");
    // The model is compared in upper case, so "mv-31" matches "MV-31".
    model = UpperText(model);
    if (!TakePowerTimeout(args, powerOnSeconds))
        return CommandUsage(Context, "--power-timeout needs a number of seconds above 0");
    if (action == SystemRestore::BootOnly)
        return CommandUsage(Context, "action 5 boots only: use mvat boot IMAGE.x");
    if (!args.empty())
        return CommandUsage(Context, "unexpected argument \"" + args.front() + "\"");

    CliDevice device(Context.ProgramFolder);
    if (const int status = device.PreparePort(Context.Options))
        return status;
    // The full restore boots the instrument first, so it goes on without an
    // answer; the unit's serial number and model then come from the user.
    const bool full = action == SystemRestore::FullRestore;
    // A failed connection ends only the partial actions; the full restore goes on without an
    // answer.
    if (const int status = device.Connect(Context.Options, full); status && !full)
        return status;
    const std::string connected = device.ConnectedModel();
    // Both a --model and an answer are present but they differ: status 1.
    if (!model.empty() && !connected.empty() && model != connected) {
        std::cerr << "mvat restore: --model " << model << " but the instrument is an " << connected << '\n';
        return CliStatus::Failed;
    }
    // Neither the unit nor the user names a model, so there is nothing to check the files against.
    if (connected.empty() && model.empty())
        return CommandUsage(Context, "the unit does not answer: name its model with --model (the installed system "
                                     "files are the " + std::string(SystemRestore::FilesModel) + "'s)");
    // A connected unit of another model is the procedure's own refusal.
    if (connected.empty())
        if (const std::string refusal = SystemRestore::ModelRefusal(model); !refusal.empty()) {
            std::cerr << "mvat restore: " << refusal << '\n';
            return CliStatus::Failed;
        }

    CliMaintenanceUi ui(device, powerOnSeconds, progress);
    MaintenanceSession session = SessionOf(device);
    SystemRestore restore(session, &ui);
    restore.SetPowerOnTimeout(powerOnSeconds);
    std::string chosen;
    // Another model is refused by the procedure before a serial number matters.
    const bool filesFit = SystemRestore::ModelRefusal(connected.empty() ? model : connected).empty();
    if (SystemRestore::NeedsSerialNumber(action) && filesFit) {
        std::string available;
        // A serial number counts only when the unit gave a real one.
        const bool answered = device.Record.SerialNumber != UnknownText && !device.Record.SerialNumber.empty();
        chosen = ChooseSerial(restore, serial, answered ? device.Record.SerialNumber : std::string(), available);
        if (chosen.empty()) {
            // The reason is prefixed only when no --serial was given and the connected unit's own
            // number has no file.
            const std::string why = serial.empty() && answered
                                        ? "no unit parameter file for the connected unit " + device.Record.SerialNumber + "; "
                                        : std::string();
            return CommandUsage(Context, why + "--serial names the unit parameter file to write, one of: " +
                                             (available.empty() ? std::string("(none avail.)") : available));
        }
    }
    // Prints the action's name, indexed by action, which is 0..4 at this point.
    std::cerr << SystemRestore::ActionNames()[static_cast<size_t>(action)] << '\n';
    switch (restore.Run(action, variant == "b", chosen, device.Record.Port)) {
    case SystemRestore::Outcome::Done:
        // Done can still give status 1 when a warning or error box was shown during the run.
        return device.Failed() ? CliStatus::Failed : CliStatus::Ok;
    case SystemRestore::Outcome::NoImage:
        // A missing image of the chosen variant is reported as a usage error (status 2).
        std::cerr << "mvat restore: no application image of variant " << variant << " is installed\n";
        return CliStatus::Usage;
    default:
        return CliStatus::Failed;
    }
}

// Runs the update against a unit that must answer; there is no power-on option.
int Update(CliContext &Context)
{
    std::vector<std::string> args = Context.Options.Args;
    const bool progress = TakeSwitch(args, "--progress");
    if (!args.empty())
        return CommandUsage(Context, "takes no arguments but --progress");
    CliDevice device(Context.ProgramFolder);
    if (const int status = device.Connect(Context.Options))
        return status;
    CliMaintenanceUi ui(device, DefaultPowerOnSeconds, progress);
    MaintenanceSession session = SessionOf(device);
    SystemUpdate update(session, &ui);
    // When Load fails, the update is not attempted.
    if (!update.Load())
        return CliStatus::Failed;
    std::cerr << "Current: " << update.CurrentText() << "\nUpdate to: " << update.UpdateToText() << '\n';
    // Both conditions are needed for success: the procedure reports Done and no error box was
    // shown.
    return update.Run() == SystemUpdate::Outcome::Done && !device.Failed() ? CliStatus::Ok : CliStatus::Failed;
}

} // namespace

// Appends the three maintenance commands. The first line of each help text is the summary shown in
// mvat --help.
void AddMaintenanceCommands(std::vector<CliCommand> &Commands)
{
    Commands.insert(
        Commands.end(),
        {
            {"boot", "boot IMAGE.x [--power-timeout S]",
             "boot the instrument from an application image (the boot loader dialogue)\n"
             "The image goes at --speed (default 9600). On a real port, switch the unit\n"
             "off, start the command, and switch it on when told (for mvsim on a\n"
             "pseudo-terminal write \"restart\" to its standard input); a sim: port is\n"
             "switched for you. Gives up S seconds (default 180) after \"Turn on the unit\"\n"
             "(status 1). Each step goes to standard error; the transfer's percentage only\n"
             "to a terminal or with --progress.\n",
             Boot},
            {"restore", "restore [--variant a|b] [--action N]",
             "the system restore procedure, without windows\n"
             "Actions: 0 full system restore (default; boots the unit from the installed image\n"
             "first), 1 application, 2 unit parameters, 3 system programs, 4 standard programs.\n"
             "Actions 0 and 2 write a unit parameter file: --serial SN, default the connected\n"
             "unit's own. The installed files are the MV-31's: another model is refused\n"
             "(status 1); a unit that does not answer (action 0) needs --model and --serial.\n"
             "--power-timeout S and --progress as for boot. Each step goes to standard error.\n",
             Restore},
            {"update", "update", "the system file update procedure, without windows\n"
                                 "Brings the unit to the newest installed system application, keeping its unit\n"
                                 "parameters and user programs. Each step goes to standard error; --progress\n"
                                 "as for boot.\n",
             Update},
        });
}
