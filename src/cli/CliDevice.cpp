/*
 * Sets up one command's link to an instrument. ChoosePort and SpeedIndexOf turn --port, --speed
 * and the settings file into a port map and a speed index, and CliDevice wires its comm, flash and
 * main objects to them. Connect runs PreparePort first and then InitDeviceConnection. For a sim:
 * port, PreparePort also starts, reuses or stops the background simulator, and may point the port
 * at the simulator's link. Messages the device layer would show in boxes go to standard error, and
 * every kind but information sets the flag that Failed reports.
 */
#include "CliDevice.h"

#include "BackgroundSim.h"
#include "CliCommands.h"
#include "CliOptions.h"
#include "CliStatus.h"
#include "FrameTrace.h"
#include "INIdata.h"
#include "InitDeviceConnection.h"
#include "LeadingNumber.h"
#include "MiscStuff.h"
#include "ProgramActions.h"
#include "ProgramFolder.h"
#include "ProgramSettings.h"
#include "UserFolders.h"
#include "WaitMsEvents.h"

#include <QDir>
#include <QLockFile>
#include <QSysInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#endif

#include <iostream>

namespace {

// Indexed by speed index: Bauds[i] is the rate of index i, so SpeedIndexOf maps 38400 to 2.
constexpr int Bauds[] = {9600, 19200, 38400, 57600, 115200};

bool AllDigits(const std::string &Text)
{
    // Empty text counts as not numeric, so callers must test for an empty value on their own, as
    // ChoosePort does.
    return !Text.empty() && Text.find_first_not_of("0123456789") == std::string::npos;
}

// Whether the environment runs from this program folder: a live process of
// this machine holds the lock of its single running copy there. The lock is
// only read, never taken, so two mvat runs do not see each other.
bool EnvironmentRunning(const std::string &Folder)
{
    // The lock file lives in the settings folder of this program folder. getLockInfo reads its
    // owner's pid, host and application without taking the lock.
    QLockFile lock(QString::fromStdString(FoldersFor(Folder).Settings + "/MvAt.lock"));
    qint64 pid = 0;
    QString host, app;
    // No lock file, or no positive pid in it, means no environment is running.
    if (!lock.getLockInfo(&pid, &host, &app) || pid <= 0)
        return false;
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return true; // another machine's copy on a shared folder
#ifdef Q_OS_UNIX
    // Signal 0 only probes whether the process exists. EPERM means the process exists but belongs
    // to another user, so it still counts as running.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
#else
    // Without a process probe, any lock that names a pid counts as running.
    return true;
#endif
}

} // namespace

bool ChoosePort(const std::string &Port, const std::string &IniPath, CliPortChoice &Choice, std::string &Error)
{
    const PortMap stored = ReadPortMap(IniPath);
    // The map starts empty, and only the trace flag and the chosen port's device are copied into
    // it. Every other port stays unmapped.
    Choice.Map = PortMap{};
    Choice.Map.TraceFrames = stored.TraceFrames;
    // A numeric --port, or none at all, picks a port number. An empty stored port gives 4, so with
    // nothing set the choice is port 4 with its stored device.
    if (Port.empty() || AllDigits(Port)) {
        const std::string number = Port.empty() ? TrimBlanks(GPPS("DEVICE", "Port", "", IniPath)) : Port;
        Choice.Port = number.empty() ? 4 : static_cast<int>(LeadingInteger(number));
        if (Choice.Port < 1 || Choice.Port > 4) {
            Error = Port.empty() ? "the port stored in " + IniPath + " is not 1..4" : "--port " + Port + " is not 1..4";
            return false;
        }
        // For example, port 3 copies stored.Devices[2], and that is the only device in the map.
        Choice.Map.Devices[Choice.Port - 1] = stored.Devices[Choice.Port - 1];
        return true;
    }
    // A sim: prefix in any case is only checked for form here. ReachSimulator reaches the
    // simulator later, in PreparePort.
    if (UpperText(Port.substr(0, 4)) == "SIM:") {
        SimPort sim;
        if (!ParseSimPort(Port, sim)) {
            Error = "--port " + Port + ": the simulated instrument is sim:T or sim:T:DIR with T 1, 2 or 3";
            return false;
        }
    }
    // Any other text, such as a device path or a sim port, becomes port 1 with that text as its
    // device.
    Choice.Port = 1;
    Choice.Map.Devices[0] = Port;
    return true;
}

int SpeedIndexOf(const std::string &Speed)
{
    // Text of more than seven digits is refused before stoi, so the conversion cannot overflow.
    if (!AllDigits(Speed) || Speed.size() > 7)
        return -1;
    const int value = std::stoi(Speed);
    // Small values are read as indexes first. So "4" is index 4, while "9600" is found in Bauds as
    // index 0.
    if (value >= 0 && value <= 4)
        return value;
    for (int i = 0; i < 5; ++i)
        if (Bauds[i] == value)
            return i;
    return -1;
}

CliDevice::CliDevice(const std::string &ProgramFolder) : folder_(ProgramFolder)
{
    Comm.SetProgramFolder(QString::fromStdString(folder_));
    Comm.SetRememberPort(false); // mvat leaves the program folder as it is
    Main.SetUi(this);
    // When the main object asks for a re-cache, the flash client's re-cache flag is set.
    Main.SetReCacheHook([this] { FFS.SetReCache(true); });
}

CliDevice::~CliDevice()
{
    // The port is closed when the device object is destroyed at the end of a command.
    Comm.ClosePort();
}

int CliDevice::PreparePort(const CliOptions &Options)
{
    const std::string ini = FoldersFor(folder_).SettingsFile();
    std::string error;
    if (!ChoosePort(Options.Port, ini, choice_, error)) {
        std::cerr << "mvat: " << error << '\n';
        return CliStatus::Usage;
    }
    // This is recorded before ReachSimulator can replace the map entry with a link, so messages
    // name the device as the user gave it.
    shownDevice_ = PortDevice();
    const ProgramSettings settings = ReadProgramSettings(ini);
    Record.NomSpeed = settings.NomSpeed;
    if (!Options.Speed.empty()) {
        // --speed overrides the stored speed. A result of -1 ends the command with the usage
        // status.
        Record.NomSpeed = SpeedIndexOf(Options.Speed);
        if (Record.NomSpeed < 0) {
            std::cerr << "mvat: --speed " << Options.Speed << " is neither 0..4 nor 9600, 19200, 38400, 57600, 115200\n";
            return CliStatus::Usage;
        }
    }
    // Frame tracing comes from --trace or from the stored trace flag.
    if (Options.Trace || choice_.Map.TraceFrames)
        EnableFrameTrace(true);
    Comm.SetPortMap(choice_.Map);
    Record.Port = choice_.Port;
    Record.TargetIndex = settings.TargetID;
    Targets = ReadTargetList(FolderPath(TargetsFolder(folder_), "targets.dat"));
    // Last: a command refused for its options starts no simulator.
    return ReachSimulator(Options.Command);
}

int CliDevice::Connect(const CliOptions &Options, bool Quiet)
{
    // A nonzero status from PreparePort is returned unchanged, before any attempt to connect.
    if (const int status = PreparePort(Options))
        return status;
    // Once: the link's waits follow the answer times it sees.
    InitDeviceConnection(Main, Targets, TargetsFolder(folder_), nullptr);
    if (qEnvironmentVariableIsSet("MVAT_TIMING"))
        std::cerr << "Connected after " << CliClockMs() << " ms" << std::endl;
    // The device counts as connected only when no error text was recorded and the comm object
    // reports a connection.
    if (Record.ErrorText.empty() && Comm.ConnectStatus()) {
        Main.AwaitCommandAnswers(); // the connection's own commands are no command's refusal
        return CliStatus::Ok;
    }
    // Quiet callers get the usage status with nothing printed.
    if (Quiet)
        return CliStatus::Usage;

    // A device named on the command line is named alone; a port number with its device.
    const bool named = !Options.Port.empty() && !AllDigits(Options.Port);
    std::cerr << "mvat: no connection on "
              << (named ? shownDevice_ : "port " + std::to_string(choice_.Port) + " (" + shownDevice_ + ")")
              << ": "
              << (Record.ErrorText.empty() ? std::string("NOT connected to any target devices.")
                                           : Record.ErrorText)
              << '\n';
    // The hint is added only when the environment's lock shows a live owner, since that owner may
    // hold the port.
    if (EnvironmentRunning(folder_))
        std::cerr << "mvat: M.V. Atelier is running from " << folder_
                  << " and may hold the port; close it or choose another port with --port.\n";
    return CliStatus::Usage;
}

// A simulated instrument stays on between commands and is reached through its
// link; a command that switches it off and on runs one of its own instead.
int CliDevice::ReachSimulator(const std::string &Command)
{
    SimPort sim;
    if (!ParseSimPort(shownDevice_, sim))
        return CliStatus::Ok;
    std::string error;
    // These commands restart the instrument, so the background simulator is stopped and the
    // command runs one of its own. A negative result from Stop prints the error.
    if (Command == "boot" || Command == "restore" || Command == "update") {
        qint64 pid = 0;
        if (BackgroundSim::Stop(BackgroundSim::StateFolder(folder_, sim), pid, error) >= 0)
            return CliStatus::Ok;
    } else if (const QString link = BackgroundSim::Ensure(folder_, sim, error); !link.isEmpty()) {
        choice_.Map.Devices[static_cast<size_t>(choice_.Port - 1)] = link.toLocal8Bit().toStdString();
        Comm.SetPortMap(choice_.Map);
        return CliStatus::Ok;
    }
    std::cerr << "mvat: no connection on port " << choice_.Port << " (" << shownDevice_ << "): " << error << '\n';
    return CliStatus::Usage;
}

std::string CliDevice::PortDevice() const
{
    // After ChoosePort, choice_.Port is 1..4, so the index is 0..3.
    return choice_.Map.Devices[static_cast<size_t>(choice_.Port - 1)];
}

int CliDevice::AttachFlash()
{
    // The flash client reports attach problems through ErrorStr; an empty string means it
    // attached.
    FFS.SetCommDevice(&Comm, Record.FfsFile);
    if (FFS.ErrorStr().empty())
        return CliStatus::Ok;
    std::cerr << "mvat: " << FFS.ErrorStr() << '\n';
    return CliStatus::Failed;
}

void CliDevice::Drain()
{
    // The loop ends when nothing is pending or when the queue's generation changes, so it never
    // waits on a queue other than the one it started with.
    uint32_t generation = Comm.QueueGeneration();
    while (Comm.PendingCount() > 0 && Comm.QueueGeneration() == generation)
        WaitMsEvents(1);
}

int CliDevice::DeviceTypeCode() const
{
    // A target index outside the list gives type code 0.
    if (Record.TargetIndex >= 0 && Record.TargetIndex < static_cast<int>(Targets.size()))
        return Targets[Record.TargetIndex].TypeCode;
    return 0;
}

bool CliDevice::ProgramCommandsAccepted(int Action)
{
    // A non-empty refusal text marks the command failed and is worded for Action by
    // ProgramActionRefusal.
    const std::string refusal = Main.AwaitCommandAnswers();
    if (!refusal.empty()) {
        failed_ = true;
        std::cerr << "mvat: " << ProgramActionRefusal(Action, refusal) << '\n';
        return false;
    }
    // A command without its answer (the cable pulled during a load) is no success either.
    if (const std::string lost = Main.CommandsLost(); !lost.empty()) {
        failed_ = true;
        std::cerr << "mvat: not done, a command got no answer: " << lost
                  << (Comm.LineNote().empty() ? std::string() : "  -  " + Comm.LineNote()) << '\n';
        return false;
    }
    return true;
}

std::string CliDevice::ConnectedModel() const
{
    // The model is empty unless the device is connected and its target index lies inside the
    // target list.
    if (!Comm.ConnectStatus() || Record.TargetIndex < 0 || Record.TargetIndex >= static_cast<int>(Targets.size()))
        return {};
    return Targets[static_cast<size_t>(Record.TargetIndex)].Name;
}

bool CliDevice::OnSimulatedPort() const
{
    SimPort sim;
    return ParseSimPort(shownDevice_, sim);
}

void CliDevice::ShowMessage(BoxKind Kind, const std::string &Title, const std::string &Text)
{
    // Every kind except Information sets failed_, so the command ends with a failure status.
    if (Kind != BoxKind::Information)
        failed_ = true;
    std::cerr << Title << ": " << Text << '\n';
}
