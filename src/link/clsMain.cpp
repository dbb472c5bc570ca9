/*
 * Runs the connection sequence and the program commands for one device record over the frmComm
 * link, and receives every reply through InputSocket, sorted by request number.
 * Init_DeviceCommunications opens the link. Init_GetDeviceInfo then sets up the clsHAL and sends
 * all identity reads at once, processing events until each read has ended, been retried or timed
 * out. Commands sent through Send are counted, so AwaitCommandAnswers can report lost ones and the
 * first "Err=" refusal. SyncQuery waits for one query at a time, and an error reply takes the link
 * down and updates the user interface.
 */
#include "clsMain.h"

#include "DeviceConnection.h"
#include "DeviceUi.h"
#include "LeadingNumber.h"
#include "MiscStuff.h"
#include "WaitMsEvents.h"
#include "clsHAL.h"
#include "frmComm.h"
#include "LinkConstants.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>

namespace
{
// Request number 1 marks commands and 2 marks queries; identity reads use the numbers that
// IdentityText maps, 100 to 109.
constexpr int32_t IdCommand = 1;
constexpr int32_t IdQuery = 2;
constexpr uint32_t InfoWaitMs = 2000;
constexpr int64_t MaxRamProgram = 16380; // bytes of the compiled program file
constexpr size_t PieceLength = 100;
const char *NotConnectedStatus = "NOT connected to any target devices.";

// Identity text filled by each reply number.
std::string *IdentityText(DeviceConnection &r, int32_t IDnum)
{
    switch (IDnum) {
    case 100:
        return &r.Name;
    case 101:
        return &r.SerialNumber;
    case 102:
        return &r.VersionInfo;
    case 103:
        return &r.SoftwareVersion;
    case 104:
        return &r.HalVersion;
    case 105:
        return &r.FfsVersion;
    case 106:
        return &r.VtpVersion;
    case 108:
        return &r.CalDate;
    case 109:
        return &r.UnitId;
    default:
        return nullptr;
    }
}
} // namespace

std::string FailedIdentityText(const std::string &Error)
{
    // A timeout shows as the timeout text, and any other error such as "CRC" becomes "(not read:
    // CRC)".
    return Error == Link::MsgTimeout ? std::string(TimeoutText) : "(not read: " + Error + ")";
}

clsMain::clsMain(frmComm &Comm, clsHAL &HAL, DeviceConnection &Record)
    : comm_(Comm), hal_(HAL), record_(Record)
{
}

void clsMain::Send(const std::string &Command)
{
    // Each command raises the count that InputSocket lowers per reply and AwaitCommandAnswers
    // waits on.
    ++commandsWaiting_;
    comm_.SendPacket(Command, true, this, IdCommand);
}

std::string clsMain::AwaitCommandAnswers()
{
    const uint32_t generation = comm_.QueueGeneration();
    // The wait also ends when the queue generation changes or the queue empties, so a command that
    // will never be answered cannot hold it forever.
    while (commandsWaiting_ > 0 && comm_.QueueGeneration() == generation && comm_.PendingCount() > 0)
        WaitMsEvents(1);
    // Commands still waiting here were dropped or end with an error yet to come.
    commandsLost_ = commandError_;
    // Lost commands report the first command error when there is one; otherwise the wording
    // depends on whether the link is still up. The swap below hands back the refusal and clears
    // it.
    if (commandsLost_.empty() && commandsWaiting_ > 0)
        commandsLost_ =
            comm_.ConnectStatus() ? std::string("Request dropped by a link reset.") : Link::MsgNotConnected;
    commandError_.clear();
    commandsWaiting_ = 0;
    std::string refusal;
    refusal.swap(refusal_);
    return refusal;
}

void clsMain::Init_DeviceCommunications()
{
    if (reCache_)
        reCache_();
    // The link needs its device file and port before InitializeDeviceComm, and the port is read
    // back from the link only after a successful connect.
    comm_.SetDeviceFile(record_.CommFile);
    comm_.SetCommPort(record_.Port);
    record_.ErrorText = comm_.InitializeDeviceComm();
    record_.Connected = comm_.ConnectStatus();
    if (record_.Connected) {
        record_.Name = comm_.DeviceName();
        record_.Port = comm_.CommPort();
    } else {
        record_.Name.clear();
    }
}

void clsMain::Init_GetDeviceInfo(int DeviceTypeCode)
{
    if (record_.Connected) {
        // The nominal speed is set only on a connected link, and the connection is checked again
        // afterwards.
        comm_.SetCommSpeed(record_.NomSpeed);
        record_.Connected = comm_.ConnectStatus();
    }
    // Granted before any read, so properties flagged as system ones are not refused.
    hal_.SystemAccess = true;
    hal_.SetCommDevice(&comm_);
    record_.ErrorText = hal_.SetDeviceFile(record_.HalFile);
    // The identity is reset even when the function returns early just below.
    record_.ResetIdentity();
    if (!record_.ErrorText.empty() || !record_.Connected)
        return;

    infoComplete_ = false;
    initSteps_.clear();
    // Five reads that need no selector: the software, HAL, FFS and VTP versions under ids 103 to
    // 106, and the unit id under 109.
    for (auto [property, id] : {std::pair{"SYSTEM.SOFTID", 103}, {"SYSTEM.HALID", 104}, {"SYSTEM.FFSID", 105},
                                {"SYSTEM.VTPID", 106}, {"SYSTEM.UNITID", 109}})
        initSteps_.push_back({"", 0, property, id});
    // Only type codes 0 and 1 also read the four parameter texts; type 1 first sets FILE.IDHIGH to
    // 2 and FILE.IDLOW to 0 and then uses the FILE item properties.
    const bool withParameters = DeviceTypeCode == 0 || DeviceTypeCode == 1;
    initializing_ = true;
    initWrites_ = 0;
    for (const InitStep &step : initSteps_)
        SendStep(step);
    if (withParameters) {
        std::string selector = "SYSTEM.PARAMID", text = "SYSTEM.PARAMGETSTR";
        if (DeviceTypeCode == 1) {
            initWrites_ += 2;
            hal_.HOPset("FILE.IDHIGH", int32_t(2), this, IdCommand);
            hal_.HOPset("FILE.IDLOW", int32_t(0), this, IdCommand);
            selector = "FILE.ITEMID";
            text = "FILE.ITEMSTRING";
        }
        // Each parameter step writes its number to the selector and then reads the text: 2 gives
        // the name (100), 3 the serial number (101), 4 the version information (102) and 7 the
        // calibration date (108).
        for (auto [parameter, id] : {std::pair{2, 100}, {3, 101}, {4, 102}, {7, 108}}) {
            initSteps_.push_back({selector, parameter, text, id});
            SendStep(initSteps_.back());
        }
    }
    // Until every identity text and every selector write has ended. The link ends
    // each request; the wait only guards against one that never ends: no step
    // for a timeout, the test command after it and another timeout, as long as
    // the line's answers have shown they take.
    initProgressTick_ = TickCount();
    const uint32_t generation = comm_.QueueGeneration();
    auto open = [this] {
        return initWrites_ > 0 ||
               std::any_of(initSteps_.begin(), initSteps_.end(), [](const InitStep &s) { return !s.Done; });
    };
    // The limit counts from the last progress and is at least 2000 ms; an answer timeout of 1500
    // ms gives max(2000, 5500), which is 5500 ms.
    while (open() && comm_.QueueGeneration() == generation &&
           TicksSince(initProgressTick_, TickCount()) <= std::max(InfoWaitMs, 3 * comm_.AnswerTimeoutMs() + 1000))
        WaitMsEvents(1);
    initializing_ = false;
    initWrites_ = 0;
    // A text still unanswered shows so, not as a value.
    for (InitStep &step : initSteps_)
        if (!step.Done) {
            step.Done = true;
            *IdentityText(record_, step.Id) = TimeoutText;
            // The first failure reason is kept, and a timeout is recorded only when no other
            // reason was.
            if (record_.ErrorText.empty())
                record_.ErrorText = Link::MsgTimeout;
        }
}

void clsMain::SendStep(const InitStep &Step)
{
    // A step with a selector first writes its parameter number, counted in initWrites_, so the
    // read that follows returns the text for that number.
    if (!Step.Selector.empty()) {
        ++initWrites_;
        hal_.HOPset(Step.Selector, Step.Parameter, this, IdCommand);
    }
    hal_.HOPget(Step.Property, this, Step.Id);
}

// During the initialisation one unanswered identity read is asked again (with
// its selector), at most ExchangeTries times, before it counts as a failure.
bool clsMain::RetryInitStep(int32_t IDnum, const std::string &ErrorStr)
{
    if (!initializing_)
        return false;
    auto step = std::find_if(initSteps_.begin(), initSteps_.end(),
                             [IDnum](const InitStep &s) { return s.Id == IDnum && !s.Done; });
    if (step == initSteps_.end())
        return false;
    initProgressTick_ = TickCount();
    // A success, an exhausted retry count or a dropped link marks the step done, and the caller
    // then stores the result.
    if (ErrorStr.empty() || step->Tries >= Link::ExchangeTries || !comm_.ConnectStatus()) {
        step->Done = true;
        return false;
    }
    ++step->Tries;
    const InitStep again = *step;
    SendStep(again);
    return true;
}

void clsMain::InputSocket(const std::string &ResponseStr, int32_t IDnum, const std::string &ErrorStr)
{
    if (std::string *text = IdentityText(record_, IDnum)) {
        const bool initStep = initializing_;
        // An identity reply during initialisation may be sent again instead of stored; otherwise
        // the text gets the unquoted answer or the failure wording.
        if (RetryInitStep(IDnum, ErrorStr))
            return;
        *text = ErrorStr.empty() ? UnknownIfEmpty(UnquoteText(ResponseStr)) : FailedIdentityText(ErrorStr);
        // The connection failed on it: the reason goes with the connection.
        if (initStep && !ErrorStr.empty() && record_.ErrorText.empty())
            record_.ErrorText = ErrorStr;
        // Id 108, the calibration date, is the last parameter read, so its arrival marks the
        // information complete.
        if (IDnum == 108)
            infoComplete_ = true;
    } else if (IDnum == IdCommand && initWrites_ > 0) {
        // A selector write of the initialisation: a failed one is told by its read, which is asked again.
        --initWrites_;
        initProgressTick_ = TickCount();
        // Returning here skips the disconnect below, so a failed selector write does not take the
        // link down while it is still up.
        if (!ErrorStr.empty() && initializing_ && comm_.ConnectStatus())
            return;
    } else if (IDnum == IdCommand) {
        if (commandError_.empty() && commandsWaiting_ > 0 && !ErrorStr.empty())
            commandError_ = ErrorStr;
        commandsWaiting_ = std::max(0, commandsWaiting_ - 1);
        // Only the first reply that starts with "Err=" is kept, for AwaitCommandAnswers to return.
        if (refusal_.empty() && ResponseStr.rfind("Err=", 0) == 0)
            refusal_ = ResponseStr;
    } else if (IDnum == IdQuery && queryWaiting_) {
        queryFailed_ = !ErrorStr.empty();
        queryResult_ = queryFailed_ ? ErrorStr : ResponseStr;
        queryWaiting_ = false;
    }
    if (ErrorStr.empty())
        return;
    // Disconnect before the box: errors arriving while it is open find the link
    // already down and show no second box.
    const bool wasConnected = comm_.ConnectStatus();
    comm_.SetConnectStatus(false);
    if (!ui_)
        return;
    if (wasConnected)
        ui_->ShowMessage(DeviceUi::BoxKind::Warning, "Communication Error", ErrorStr);
    ui_->EnableForConnection(false);
    ui_->StatusUpdate(10001, NotConnectedStatus);
    ui_->StatusUpdate(10002, "Ready");
}

bool clsMain::SyncQuery(const std::string &Query, std::string &Result)
{
    // Only one query may wait at a time; a nested call, such as one from an event handled during
    // the wait, fails with an empty result.
    if (queryWaiting_) {
        Result.clear();
        return false;
    }
    queryWaiting_ = true;
    queryFailed_ = false;
    queryResult_.clear();
    const uint32_t generation = comm_.QueueGeneration();
    comm_.SendPacket(Query, true, this, IdQuery);
    while (queryWaiting_) {
        // Requests dropped by a re-initialisation are never answered.
        if (comm_.QueueGeneration() != generation) {
            queryWaiting_ = false;
            queryFailed_ = true;
            queryResult_ = "Request dropped by a link reset.";
            break;
        }
        WaitMsEvents(1);
    }
    Result = queryResult_;
    return !queryFailed_;
}

void clsMain::Program_Control(int Action, int VTP, int64_t FileNumber)
{
    // VTP must lie between 0 and 4, and actions 1 and 2 also need it to be at least 1.
    if (VTP < 0 || VTP > 4)
        return;
    const std::string vtp = std::to_string(VTP);
    // Action 2 with VTP 1 and FileNumber 6 sends "PS1F6"; actions 3 to 6 send PH, PT, PR or PX
    // with the VTP number, e.g. "PX0".
    switch (Action) {
    case 1:
        if (VTP >= 1)
            Send("PS" + vtp + "M");
        break;
    case 2:
        if (VTP > 0 && FileNumber >= 1 && FileNumber <= 65535)
            Send("PS" + vtp + "F" + std::to_string(FileNumber));
        break;
    case 3:
        Send("PH" + vtp);
        break;
    case 4:
        Send("PT" + vtp);
        break;
    case 5:
        Send("PR" + vtp);
        break;
    case 6:
        Send("PX" + vtp);
        break;
    default:
        break;
    }
}

void clsMain::Program_MemoryRun(const RunSettings &Settings)
{
    if (Settings.ResetBeforeRun) {
        Send("PX0");
        Send("PS1F2");
        // After the reset, ?VN103 is polled until its leading number is 0 or at least 1000; a
        // failed query ends the run without starting anything.
        while (true) {
            std::string reply;
            if (!SyncQuery("?VN103", reply))
                return;
            const double state = LeadingNumber(reply);
            if (state == 0 || state >= 1000)
                break;
        }
    }
    if (Settings.DeviceTypeCode == 0 && Settings.RunWithLauncher) {
        Send("PS1F6");
        // The launcher's time counts from when its command has gone out.
        comm_.WaitUntilWritten();
        WaitMs(500);
    }
    // A StartVTP of 2 to 4 is used as given, and any other value starts VTP 1.
    const int vtp = Settings.StartVTP >= 2 && Settings.StartVTP <= 4 ? Settings.StartVTP : 1;
    Send("PS" + std::to_string(vtp) + "M");
}

bool clsMain::Program_MemoryLoad(const std::string &ObcFile)
{
    QFile file(QString::fromLocal8Bit(ObcFile.c_str()));
    auto fileError = [&] {
        if (ui_)
            ui_->ShowMessage(DeviceUi::BoxKind::Critical, "Error",
                             "Error in loading program to target device:\n\n" +
                                 file.errorString().toStdString());
        return false;
    };
    if (!file.open(QIODevice::ReadOnly))
        return fileError();
    Send("PX0");
    Send("PC");
    WaitMsEvents(200);
    if (file.size() > MaxRamProgram) {
        if (ui_)
            ui_->ShowMessage(DeviceUi::BoxKind::Information, "Error in Loading Program",
                             "Program is too big.  Maximum program size that can be loaded into RAM is 16k "
                             "bytes.  To execute program, load into flash memory and then execute.");
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (bytes.size() != file.size())
        return fileError();
    std::string text(bytes.constData(), static_cast<size_t>(bytes.size()));
    // Drop the final line end, CR LF or LF alone.
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    size_t pos = 0;
    // The text goes in quoted pieces of 100 bytes while pos is at most the size, so a 200-byte
    // text sends pieces at 0, 100 and an empty one at 200, and an empty file sends one empty
    // piece.
    do {
        Send("PL" + QuoteText(std::string_view(text).substr(pos, PieceLength)));
        pos += PieceLength;
    } while (pos <= text.size());
    return true;
}

void clsMain::DeviceReboot()
{
    // The reboot is sent as a set of property 10 to 1 with no requester, so no reply comes back to
    // this object.
    comm_.SendPacket(">HN10=1", false, nullptr, 0);
}
