#include "frmComm.h"

#include "DeviceUi.h"
#include "FrameTrace.h"
#include "INIdata.h"
#include "LeadingNumber.h"
#include "LinkConstants.h"
#include "MiscStuff.h"
#include "PortMap.h"
#include "PortOpenError.h"
#include "SimLauncher.h"
#include "UserFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <thread>

frmComm::frmComm(QObject *parent) : QObject(parent)
{
    ApplyFrameTraceEnvironment();
    // Queued, so a requester that waits inside its callback still receives:
    // the port's notification has returned before any answer is handled.
    connect(&port_, &QSerialPort::readyRead, this, &frmComm::OnReadyRead, Qt::QueuedConnection);
    connect(&port_, &QSerialPort::errorOccurred, this, &frmComm::OnError);
    connect(&timer_, &QTimer::timeout, this, &frmComm::OnTimer);
    timer_.start(Link::TimerPeriodMs);
    resyncTimer_.setSingleShot(true);
    connect(&resyncTimer_, &QTimer::timeout, this, &frmComm::OnResyncTimer);
    connect(&reconnectTimer_, &QTimer::timeout, this, &frmComm::OnReconnectTimer);
    lineFreeTick_ = TickCount();
}

frmComm::~frmComm()
{
    ClosePort();
}

QString frmComm::ProgramFolder() const
{
    return programFolder_.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder_;
}

void frmComm::ClosePort()
{
    lost_ = false;
    reconnectTimer_.stop();
    if (port_.isOpen())
        port_.close();
    sim_ = nullptr;
    sims_.clear();
}

std::string frmComm::ReadKey(const char *Section, const std::string &Key, const char *Default) const
{
    return GPPS(Section, Key, Default, deviceFile_);
}

void frmComm::ResetQueue()
{
    queue_.Clear();
    outbox_.clear();
    inFlight_ = false;
    resyncing_ = false;
    probing_ = false;
    resyncTimer_.stop();
    ++generation_;
    lineFreeTick_ = TickCount(); // the port's buffers are emptied with the queue
}

// ---- initialisation ---------------------------------------------------------

std::string frmComm::InitializeDeviceComm()
{
    commSpeed_ = 0;
    commMaxSpeed_ = 0;
    commBaud_ = "0";
    connected_ = false;
    accumulator_.clear();
    rxTimeout_ = 0;
    maxTxLength_ = 0;
    ResetQueue();
    flagObject_ = nullptr;
    flagSet_ = false;
    lost_ = false;
    reconnectTimer_.stop();
    silentTimeouts_ = 0;
    answers_.Reset();
    timeoutFixed_ = false;
    portNote_ = std::move(returnNote_);
    returnNote_.clear();
    speedNote_.clear();
    lineNote_.clear();

    if (deviceFile_.empty())
        return Link::MsgNoDeviceFile;
    int preferred = commPort_;
    if (preferred < 1 || preferred > Link::PortCount) {
        preferred = static_cast<int>(LeadingInteger(ReadKey("Initialize", "PortNum", "0")));
        if (preferred < 1 || preferred > Link::PortCount)
            return Link::MsgInvalidPort + std::to_string(preferred);
    }

    commMaxSpeed_ = static_cast<int>(LeadingInteger(ReadKey("CommSpeed", "SpeedMax", "0")));
    commSpeed_ = static_cast<int>(LeadingInteger(ReadKey("Initialize", "InitSpeed", "0")));
    commBaud_ = ReadKey("CommSpeed", "Baud" + std::to_string(commSpeed_), "0");
    settings_ = ReadKey("Initialize", "Settings", "0");

    bool tried[Link::PortCount + 1] = {};
    bool anyOpened = false;
    int found = 0;
    int lastError = 0;
    std::string lastResult, lastNote;
    // Why the first port that names a device did not open (the preferred one
    // is tried first): a port that names none is no reason.
    int openError = 0;
    std::string openReason;
    auto attempt = [&](int port) {
        tried[port] = true;
        if (const int err = OpenPort(port)) {
            lastError = err;
            if (openReason.empty() && !openFailure_.empty()) {
                openError = err;
                openReason = openFailure_;
            }
            return false;
        }
        anyOpened = true;
        commPort_ = port;
        lastResult = Verify();
        // A pseudo-terminal carries no break, so a simulated instrument left at
        // another speed may not hear us; a fresh one starts at the initial speed.
        if (lastResult == Link::MsgNotVerified && onSim_ && !simFresh_ && OpenPort(port, true) == 0)
            lastResult = Verify();
        lastNote = verifyNote_;
        return lastResult.empty();
    };
    if (attempt(preferred)) {
        found = preferred;
    } else {
        for (int port = 1; port <= Link::PortCount && !found; ++port)
            if (!tried[port] && attempt(port))
                found = port;
    }
    if (!anyOpened) {
        if (openReason.empty())
            openReason =
                "No port names a device; choose one with Ports... in the link window or [PORTS] of MvAt.ini.";
        lineNote_ = openReason;
        return Link::MsgNoPortOpened + std::to_string(openError ? openError : lastError) + "  -  " +
               openReason;
    }
    commPort_ = found ? found : preferred;
    if (found && found != preferred)
        portNote_ = "No instrument on port " + std::to_string(preferred) + "; connected on port " +
                    std::to_string(found);
    // The data file remembers the port, unless it belongs to an installed program.
    if (rememberPort_ && !FoldersFor(ProgramFolder().toStdString()).Installed)
        WPPS("Initialize", "PortNum", std::to_string(found ? found : 4), deviceFile_);
    if (!lastResult.empty() && !lastNote.empty()) {
        lineNote_ = lastNote;
        return lastResult + "  -  " + lastNote;
    }
    return lastResult;
}

std::string frmComm::PortEntry() const
{
    if (commPort_ < 1 || commPort_ > Link::PortCount)
        return {};
    const PortMap map =
        portMap_ ? *portMap_ : ReadPortMap(FoldersFor(ProgramFolder().toStdString()).SettingsFile());
    return map.Devices[static_cast<size_t>(commPort_ - 1)];
}

// Splits "9600,N,8,1" into the port's settings; false when the port refuses them.
bool frmComm::ApplySettings(const std::string &SettingsText)
{
    const auto f = ParseFields(SettingsText, ',', 3);
    const auto field = [&](size_t i) { return i < f.size() ? UpperText(f[i]) : std::string(); };
    bool ok = port_.setBaudRate(static_cast<qint32>(LeadingInteger(field(0))));
    const std::string parity = field(1);
    QSerialPort::Parity p = QSerialPort::NoParity;
    if (parity == "E")
        p = QSerialPort::EvenParity;
    else if (parity == "O")
        p = QSerialPort::OddParity;
    else if (parity == "M")
        p = QSerialPort::MarkParity;
    else if (parity == "S")
        p = QSerialPort::SpaceParity;
    ok = port_.setParity(p) && ok;
    const int64_t bits = f.size() > 2 ? LeadingInteger(field(2)) : 8;
    ok = port_.setDataBits(bits >= 5 && bits <= 8 ? static_cast<QSerialPort::DataBits>(bits)
                                                  : QSerialPort::Data8) &&
         ok;
    const std::string stop = field(3);
    ok = port_.setStopBits(stop == "2"     ? QSerialPort::TwoStop
                           : stop == "1.5" ? QSerialPort::OneAndHalfStop
                                           : QSerialPort::OneStop) &&
         ok;
    return ok;
}

// 0 when the port opened, otherwise the port's error number.
int frmComm::OpenPort(int Port, bool FreshSim)
{
    if (port_.isOpen())
        port_.close();
    openFailure_.clear();
    const PortMap map =
        portMap_ ? *portMap_ : ReadPortMap(FoldersFor(ProgramFolder().toStdString()).SettingsFile());
    if (map.TraceFrames)
        EnableFrameTrace(true);
    const std::string device = map.Devices[Port - 1];
    if (TrimBlanks(device).empty())
        return QSerialPort::DeviceNotFoundError;
    // An adapter that came back under another path is reached there.
    const std::string path = device == movedFrom_ && !movedTo_.empty() ? movedTo_ : device;
    QString name = QString::fromLocal8Bit(path.c_str());
    SimPort sim;
    onSim_ = ParseSimPort(device, sim);
    simFresh_ = false;
    if (onSim_) {
        QString dir = QString::fromLocal8Bit(sim.StateDir.c_str());
        if (dir.isEmpty())
            dir = QString::fromStdString(FoldersFor(ProgramFolder().toStdString()).SimState(sim.Type));
        const QString key = QDir::cleanPath(QDir(dir).absolutePath());
        const QString link = SimLauncher::LinkPathOf(dir);
        const auto own = sims_.find(key);
        sim_ = own != sims_.end() && own->second->Running() ? own->second.get() : nullptr;
        // A simulator already serving the state folder (ours, or one started by
        // hand or by mvat) is reached through its link.
        if (FreshSim || !(sim_ || QFileInfo::exists(link))) {
            sim_ = nullptr;
            sims_.erase(key); // its flash is the folder's: one simulator at a time
            auto fresh = std::make_unique<SimLauncher>();
            const QString err = fresh->Start(ProgramFolder(), sim.Type, dir, simArgs_);
            if (!err.isEmpty()) {
                qCWarning(lcFrames).noquote() << err;
                openFailure_ = device + ": " + err.toLocal8Bit().toStdString();
                onSim_ = false;
                return QSerialPort::DeviceNotFoundError;
            }
            sim_ = fresh.get();
            sims_[key] = std::move(fresh);
            simFresh_ = true;
        }
        name = link;
    } else {
        sim_ = nullptr; // another device: the simulators serve on unheard
    }
    port_.setPortName(name);
    ApplySettings(commBaud_ + "," + settings_);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!port_.open(QIODevice::ReadWrite)) {
        const int err = port_.error() == QSerialPort::NoError ? QSerialPort::UnknownError : port_.error();
        const std::string systemText = port_.errorString().toLocal8Bit().toStdString();
        TraceFrame("OPEN FAILED", device, 0, systemText.c_str());
        openFailure_ =
            DescribePortOpenFailure(onSim_ ? name.toLocal8Bit().toStdString() : path, err, systemText);
        return err;
    }
    // Modem lines do not exist on every device (a pseudo-terminal has none): best effort.
    port_.setBreakEnabled(false);
    port_.setDataTerminalReady(true);
    port_.setRequestToSend(false);
    port_.clearError();
    port_.clear();
    inbox_.clear();
    inboxPos_ = 0;
    if (openedEntry_ != device || openedDevice_ != name.toLocal8Bit().toStdString())
        openedIdentity_ = onSim_ ? PortChoice{}
                                 : PortIdentity(name.toLocal8Bit().toStdString(),
                                                portLister_ ? portLister_() : MachineSerialPorts());
    openedDevice_ = name.toLocal8Bit().toStdString();
    openedEntry_ = device;
    openedIdentity_.Device = openedDevice_;
    lastHeardTick_ = TickCount();
    readErrorBurst_ = 0;
    TraceFrame("OPEN", device + " " + port_.portName().toStdString(), 0, commBaud_.c_str());
    return 0;
}

std::string frmComm::ExchangeUnclaimed(const std::string &Command, int64_t ExpectedLength, uint32_t MaxMs)
{
    unclaimed_.clear();
    if (MaxMs == 0)
        MaxMs = AnswerTimeoutMs();
    if (!connected_) {
        TraceFrame("REFUSED", Command, 0, Link::MsgNotConnected);
        return unclaimed_;
    }
    const std::string packet = Command + static_cast<char>(delimiter_);
    if (static_cast<int64_t>(packet.size()) > maxTxLength_ || !RoomInTxBuffer(packet.size())) {
        TraceFrame("REFUSED", Command, 0);
        return unclaimed_;
    }
    // Straight to the line: an exchange belongs to initialisation and speed
    // changes, where nothing else waits to go.
    WriteNow(packet, Command, 0, false, "(exchange)");
    const uint32_t start = TickCount();
    const uint32_t before = unclaimedCount_;
    exchanging_ = true;
    auto arrived = [&] {
        return unclaimedCount_ != before &&
               (ExpectedLength < 0 || static_cast<int64_t>(unclaimed_.size()) == ExpectedLength);
    };
    while (!arrived()) {
        const uint32_t waited = TicksSince(start, TickCount());
        if (waited > MaxMs)
            break;
        if (port_.isOpen()) {
            port_.waitForReadyRead(static_cast<int>(std::min<uint32_t>(MaxMs + 1 - waited, 5)));
            ReadPort();
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        HandleInbox();
    }
    if (unclaimedCount_ != before)
        NoteAnswerTime(TicksSince(start, TickCount()));
    ProcessReceived();
    exchanging_ = false;
    return unclaimed_;
}

std::string frmComm::Verify()
{
    verifyNote_.clear();
    const std::string method = ReadKey("Initialize", "Method", "");
    const auto delimiter = LeadingInteger(ReadKey("Packet", "DelimChar", "0"));
    const auto maxTx = LeadingInteger(ReadKey("Packet", "MaxTxLength", "0"));
    const auto timeout = static_cast<float>(LeadingNumber(ReadKey("Packet", "RxTimeOut", "0")));
    if (UpperText(method) != "BREAK")
        return Link::MsgInvalidMethod + method;
    if (delimiter < 0 || delimiter > 255)
        return Link::MsgInvalidDelimiter + std::to_string(delimiter);
    if (maxTx > Link::MaxTxLimit || maxTx <= 0)
        return Link::MsgInvalidMaxTx + std::to_string(maxTx);
    if (timeout <= 0 || timeout > 20)
        return Link::MsgInvalidTimeout + NumberText(timeout);
    delimiter_ = static_cast<int>(delimiter);
    maxTxLength_ = static_cast<int>(maxTx);
    rxTimeout_ = timeout;

    port_.setBreakEnabled(true);
    if (onSim_ && sim_)
        sim_->SendLine("break");
    WaitMs(Link::BreakMs);
    port_.setBreakEnabled(false);
    WaitMs(Link::BreakMs);

    const std::string testCmd = ReadKey("Initialize", "TestCmd", "");
    if (testCmd.empty())
        return {};
    connected_ = true;
    const auto expected = LeadingInteger(ReadKey("Initialize", "TestRxLength", "0"));
    if (!CheckLine(testCmd, expected, Link::ExchangeTries)) {
        connected_ = false;
        if (unclaimed_ == "ERR")
            verifyNote_ = BootLoaderText(openedEntry_);
        return Link::MsgNotVerified;
    }
    probeCmd_ = testCmd;
    probeAnswer_ = unclaimed_;
    deviceName_.clear();
    const std::string nameQuery = ReadKey("Initialize", "NameQuery", "");
    if (!nameQuery.empty()) {
        // One lost answer is asked again, not taken for a nameless instrument.
        std::string answer;
        // A late answer to the test command is no name either.
        for (int i = 0; i < Link::ExchangeTries && (answer.size() <= 2 || answer == probeAnswer_); ++i)
            answer = ExchangeUnclaimed(nameQuery);
        if (answer == probeAnswer_)
            answer.clear();
        if (answer.size() > 2)
            deviceName_ = UnquoteText(answer);
    }
    return {};
}

// Sends the test command until its answer of Expected characters comes, at most Tries times.
bool frmComm::CheckLine(const std::string &TestCmd, int64_t Expected, int Tries)
{
    const uint32_t firstSent = TickCount();
    for (int i = 0; i < Tries; ++i) {
        if (static_cast<int64_t>(ExchangeUnclaimed(TestCmd, Expected).size()) == Expected) {
            if (i > 0)
                AwaitLateAnswers(firstSent, i);
            return true;
        }
        TraceFrame("CHECK", TestCmd, 0, "(unanswered)");
        // Whatever came instead (the rest of an answer whose end was lost) is no part of the next.
        accumulator_.clear();
    }
    return false;
}

// The answer of a later try came: it may be a late answer to the first, so the
// line is taken to answer that slowly, and the answers to the other tries
// (Late of them) are let in before anything else is asked.
void frmComm::AwaitLateAnswers(uint32_t FirstSent, int Late)
{
    NoteAnswerTime(TicksSince(FirstSent, TickCount()));
    const std::string answer = unclaimed_;
    const uint32_t start = TickCount();
    const uint32_t before = unclaimedCount_;
    exchanging_ = true;
    while (static_cast<int>(unclaimedCount_ - before) < Late && TicksSince(start, TickCount()) <= AnswerTimeoutMs())
        PumpLine();
    exchanging_ = false;
    TraceFrame("CHECK", answer, 0, unclaimedCount_ - before ? "(late answers let in)" : "(no late answer)");
    accumulator_.clear();
    unclaimed_ = answer;
}

void frmComm::SetCommSpeed(int Index)
{
    if (!connected_ || Index < 0 || Index > commMaxSpeed_)
        return;
    speedNote_.clear();
    const std::string n = std::to_string(Index);
    const std::string baud = ReadKey("CommSpeed", "Baud" + n, "0");
    const std::string command = ReadKey("CommSpeed", "Speed" + n, "0");
    const std::string packet = command + static_cast<char>(delimiter_);
    const std::string oldBaud = commBaud_;
    // The speed command goes out on a quiet line: an answer still on its way
    // would otherwise run into the check after the switch.
    SettleLine();
    const std::string testCmd = ReadKey("Initialize", "TestCmd", "");
    const auto expected = LeadingInteger(ReadKey("Initialize", "TestRxLength", "0"));
    // Time for the instrument to switch: on a slow line or a busy machine its
    // command arrives (or is taken) late too.
    const uint32_t switchMs =
        std::max(Link::AnswerWaitMs, 2 * std::max(answers_.SmoothedMs(), answers_.LongestMs()));
    // Ahead of whatever waits to go: all of it is dropped with the queue below.
    if (static_cast<int64_t>(packet.size()) <= maxTxLength_ && RoomInTxBuffer(packet.size()))
        WriteNow(packet, command, 0, false, "(speed change)");
    WaitMs(switchMs);
    // The port stays open; only its settings change.
    port_.flush();
    ApplySettings(baud + "," + settings_);
    port_.clear();
    inbox_.clear();
    inboxPos_ = 0;
    accumulator_.clear();
    holding_ = false;
    ResetQueue();
    TraceFrame("SPEED", baud, 0);

    if (testCmd.empty())
        return;
    connected_ = true;
    // A failed check is tried once more.
    if (CheckLine(testCmd, expected, 2)) {
        commBaud_ = baud;
        commSpeed_ = Index;
        return;
    }
    // The instrument may not have switched at all: it is looked for at the old speed.
    ApplySettings(oldBaud + "," + settings_);
    port_.clear();
    inbox_.clear();
    inboxPos_ = 0;
    accumulator_.clear();
    TraceFrame("SPEED", oldBaud, 0, "(back: no answer at the new speed)");
    if (CheckLine(testCmd, expected, 1)) {
        speedNote_ = "The instrument did not answer at " + baud + " Baud; the line stays at " + oldBaud + " Baud.";
        return;
    }
    // Neither: the line is left at the speed asked for, as the instrument was told.
    ApplySettings(baud + "," + settings_);
    commBaud_ = baud;
    commSpeed_ = Index;
    connected_ = false;
    speedNote_ = "The instrument did not answer after the change to " + baud + " Baud.";
}

// Lets the request on the line get its answer (or its timeout) and the line
// become quiet, without sending anything more; the answers are delivered.
// False when it did not settle within the wait.
bool frmComm::SettleLine()
{
    holding_ = true;
    const uint32_t timeoutMs = AnswerTimeoutMs();
    const uint32_t limit = LineBusyMs(TickCount()) + 2 * (timeoutMs + QuietMs()) + Link::AnswerWaitMs;
    const uint32_t start = TickCount();
    uint32_t busyTick = start;
    while (TicksSince(start, TickCount()) <= limit) {
        const uint32_t now = PumpLine();
        if (inFlight_ || resyncing_)
            busyTick = now;
        else if (TicksSince(busyTick, now) >= QuietMs() && TicksSince(lastRxTick_, now) >= QuietMs())
            break;
    }
    const bool settled = !inFlight_ && !resyncing_;
    if (!accumulator_.empty())
        TraceFrame("DRAINED", accumulator_, 0, "(before the speed change)");
    accumulator_.clear();
    return settled;
}

// ---- sending ---------------------------------------------------------------

// Room for Length more characters in the 2048-character transmit buffer. What
// waits there is given the time the line needs to take it before refusing.
bool frmComm::RoomInTxBuffer(size_t Length)
{
    auto fits = [&] { return static_cast<qint64>(Length) + port_.bytesToWrite() < Link::TxBufferSize; };
    if (fits())
        return true;
    const int baud = std::max<int>(port_.baudRate(), 300);
    const uint32_t drainMs = static_cast<uint32_t>(port_.bytesToWrite() * 10 * 1000 / baud) + 100;
    const uint32_t start = TickCount();
    while (TicksSince(start, TickCount()) <= drainMs) {
        port_.flush();
        if (fits())
            return true;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return fits();
}

// Milliseconds the line needs for Length characters of 10 bits at the port's speed.
uint32_t frmComm::LineMsOf(size_t Length) const
{
    const int baud = std::max<int>(port_.baudRate(), 300);
    return static_cast<uint32_t>((Length * 10 * 1000 + baud - 1) / baud);
}

// Milliseconds until the line will have sent everything written before now.
uint32_t frmComm::LineBusyMs(uint32_t Now) const
{
    const auto ahead = static_cast<int32_t>(lineFreeTick_ - Now);
    return ahead > 0 && ahead <= Link::MaxLineBusyMs ? static_cast<uint32_t>(ahead) : 0;
}

// An answer to Entry arrived at Now, so its packet had begun to leave by then.
// When the estimate put that later, the line is faster than the port's speed
// says (a pseudo-terminal, a USB device): every later packet leaves earlier too.
void frmComm::LineEvidence(const PendingQueue::Entry &Entry, uint32_t Now)
{
    const int64_t startMs = int64_t(Entry.LineMs) - int64_t(Entry.OwnLineMs);
    const int64_t early = startMs - int64_t(TicksSince(Entry.SentTick, Now));
    if (early <= 0)
        return;
    queue_.LineEarlierBy(static_cast<uint32_t>(early));
    lineFreeTick_ -= std::min<uint32_t>(static_cast<uint32_t>(early), LineBusyMs(Now));
}

void frmComm::SendReading(const std::string &OutputStr, InputSocketTarget *SourceObj, int32_t IDnum,
                          ReadingCheck Check)
{
    const int before = queue_.Count();
    SendPacket(OutputStr, true, SourceObj, IDnum);
    if (queue_.Count() == before + 1) // queued, not refused
        queue_.Newest().Check = std::move(Check);
}

void frmComm::SendPacket(const std::string &OutputStr, bool IsResponse, InputSocketTarget *SourceObj,
                         int32_t IDnum)
{
    auto refuse = [&](const char *message) {
        TraceFrame("REFUSED", OutputStr, IDnum, message);
        if (SourceObj)
            SourceObj->InputSocket("", IDnum, message);
    };
    if (!connected_)
        return refuse(Link::MsgNotConnected);
    const std::string packet = OutputStr + static_cast<char>(delimiter_);
    if (static_cast<int64_t>(packet.size()) > maxTxLength_)
        return refuse(Link::MsgTooLong);
    if (!RoomInTxBuffer(packet.size()))
        return refuse(Link::MsgTxBufferFull);
    if (IsResponse && queue_.Full())
        return refuse(Link::MsgFifoFull);

    if (IsResponse) {
        PendingQueue::Entry e;
        e.Source = SourceObj;
        if (SourceObj)
            e.Alive = SourceObj->LifeToken();
        e.IDnum = IDnum;
        e.TimeoutMs = RequestTimeoutMs();
        queue_.Push(e);
    }
    outbox_.push_back({packet, OutputStr, IDnum, IsResponse});
    SendNext();
}

// Writes the packets waiting to go up to and including the next request.
void frmComm::SendNext()
{
    while (!inFlight_ && !resyncing_ && !holding_ && !outbox_.empty()) {
        Outgoing o = std::move(outbox_.front());
        outbox_.pop_front();
        if (!connected_) {
            // Another part ended the connection while this waited to go.
            TraceFrame("REFUSED", o.Text, o.IDnum, Link::MsgNotConnected);
            if (o.IsResponse) {
                PendingQueue::Entry e = queue_.PopOldest();
                QMetaObject::invokeMethod(
                    this, [this, e]() mutable { Deliver(e, "", Link::MsgNotConnected); }, Qt::QueuedConnection);
            }
            continue;
        }
        // Characters left from before belong to no answer to this request.
        if (o.IsResponse)
            accumulator_.clear();
        WriteNow(o.Packet, o.Text, o.IDnum, o.IsResponse);
    }
}

void frmComm::WriteNow(const std::string &Packet, const std::string &Text, int32_t IDnum, bool IsResponse,
                       const char *Note)
{
    port_.write(Packet.data(), static_cast<qint64>(Packet.size()));
    port_.flush();
    const uint32_t now = TickCount();
    const uint32_t ownMs = LineMsOf(Packet.size());
    const uint32_t lineMs = LineBusyMs(now) + ownMs;
    lineFreeTick_ = now + lineMs;
    if (IsResponse) {
        PendingQueue::Entry &e = queue_.Oldest();
        e.SentTick = now;
        e.TimeoutMs = RequestTimeoutMs(); // as the answers have come up to now
        // The wait for the answer starts once the packet has left the line.
        e.LineMs = lineMs;
        e.OwnLineMs = ownMs;
        inFlight_ = true;
    }
    TraceFrame("TX", Text, IDnum, Note ? Note : IsResponse ? "" : "(no response)");
    NotifyActivity(1);
}

// One step of a wait that processes no events: reads what arrived, hands it
// over and runs the timers. Returns the tick it ran at.
uint32_t frmComm::PumpLine()
{
    if (port_.isOpen()) {
        port_.waitForReadyRead(1);
        ReadPort();
    }
    HandleInbox();
    const uint32_t now = TickCount();
    CheckTimeout(now);
    CheckResync(now);
    return now;
}

bool frmComm::WaitUntilWritten()
{
    // Each request ahead gets its line time, its answer time and the quiet after a timeout.
    uint32_t limit = LineBusyMs(TickCount()) + Link::AnswerWaitMs;
    for (const Outgoing &o : outbox_)
        limit += LineMsOf(o.Packet.size()) + (o.IsResponse ? AnswerTimeoutMs() + QuietMs() : 0);
    if (inFlight_)
        limit += AnswerTimeoutMs() + QuietMs();
    const uint32_t start = TickCount();
    while (!outbox_.empty() && TicksSince(start, TickCount()) <= limit)
        PumpLine();
    return outbox_.empty();
}

// ---- receiving ---------------------------------------------------------------

void frmComm::ProcessReceived()
{
    if (port_.isOpen())
        while (port_.waitForReadyRead(0)) {
        }
    OnReadyRead();
}

void frmComm::OnReadyRead()
{
    ReadPort();
    HandleInbox();
}

void frmComm::ReadPort()
{
    if (!port_.isOpen())
        return;
    const QByteArray got = port_.readAll();
    if (got.isEmpty())
        return;
    lastRxTick_ = TickCount();
    lastHeardTick_ = lastRxTick_;
    silentTimeouts_ = 0;
    readErrorBurst_ = 0;
    inbox_.append(got);
}

// Takes characters one at a time from the inbox. A callback may wait and so
// re-enter here; both levels take from the same inbox, so order is kept and no
// character is handled twice.
void frmComm::HandleInbox()
{
    while (inboxPos_ < inbox_.size()) {
        const char ch = inbox_[inboxPos_++];
        if (inboxPos_ >= inbox_.size()) {
            inbox_.clear();
            inboxPos_ = 0;
        }
        if (ch == '\0')
            continue;
        if (static_cast<unsigned char>(ch) != delimiter_) {
            accumulator_ += ch;
            continue;
        }
        std::string packet;
        packet.swap(accumulator_);
        if (lost_ && !probeAnswer_.empty() && packet == probeAnswer_) {
            TraceFrame("RX", packet, 0, "(instrument back)");
            Reconnected();
            continue;
        }
        if (probing_ && packet == probeAnswer_) {
            // The test command's answer: everything late has come before it.
            NoteAnswerTime(TicksSince(resyncStart_, TickCount()));
            TraceFrame("RX", packet, 0, "(in step again)");
            EndResync();
            continue;
        }
        if (!inFlight_) {
            TraceFrame("RX", packet, 0,
                       exchanging_ ? "(exchange)" : resyncing_ ? "(late, unclaimed)" : "(unclaimed)");
            unclaimed_ = std::move(packet);
            ++unclaimedCount_;
            continue;
        }
        PendingQueue::Entry e = queue_.PopOldest();
        inFlight_ = false;
        NoteAnswerTime(TicksSince(e.SentTick, TickCount()));
        LineEvidence(e, TickCount());
        std::string implausible;
        if (e.Check && packet.rfind("Err=", 0) != 0)
            implausible = e.Check(packet);
        TraceFrame("RX", packet, e.IDnum, implausible.empty() ? "" : "(implausible reading)");
        SendNext(); // the next request goes out while this answer is handled
        if (!implausible.empty()) {
            CountEvent(readingErrorTicks_, TickCount());
            Deliver(e, "", Link::MsgBadReading + implausible);
            if (healthHook_)
                healthHook_();
            continue;
        }
        Deliver(e, packet, "");
        NotifyActivity(2);
    }
}

void frmComm::Deliver(PendingQueue::Entry &Entry, const std::string &Response, const std::string &Error)
{
    if (!Entry.Source)
        return;
    if (auto alive = Entry.Alive.lock())
        Entry.Source->InputSocket(Response, Entry.IDnum, Error);
}

void frmComm::NotifyActivity(int Action)
{
    if (flagSet_ && flagObject_)
        flagObject_->SetCommActivity(Action);
}

void frmComm::OnError(QSerialPort::SerialPortError Error)
{
    if (!port_.isOpen())
        return;
    if (Error == QSerialPort::ResourceError) { // the device was removed
        port_.clearError();
        return LoseLine("(port removed)", true);
    }
    // Qt reports line errors (parity, framing, overrun) only as a failed read.
    if (Error != QSerialPort::ReadError)
        return;
    port_.clearError();
    // A port whose other end went away fails every read at once, again and again.
    const uint32_t now = TickCount();
    if (!openedDevice_.empty() && !QFileInfo::exists(QString::fromStdString(openedDevice_)))
        return LoseLine("(port removed)", true);
    if (TicksSince(readErrorTick_, now) > Link::ReadErrorBurstMs) {
        readErrorTick_ = now;
        readErrorBurst_ = 0;
    }
    if (++readErrorBurst_ >= Link::LostAfterReadErrors)
        return LoseLine("(port fails every read)", true);
    if (!inFlight_) {
        TraceFrame("RXERROR", "", 0, "(ignored)");
        return;
    }
    PendingQueue::Entry e = queue_.PopOldest();
    inFlight_ = false;
    TraceFrame("RXERROR", "", e.IDnum);
    SendNext();
    Deliver(e, "", Link::MsgRxError);
}

void frmComm::OnTimer()
{
    const uint32_t now = TickCount();
    if (LineBusyMs(now) == 0)
        lineFreeTick_ = now; // kept near the counter, so it never looks ahead after the wrap
    CheckTimeout(now);
}

void frmComm::CheckTimeout(uint32_t Now)
{
    if (!inFlight_)
        return;
    const PendingQueue::Entry &oldest = queue_.Oldest();
    if (TicksSince(oldest.SentTick, Now) <= oldest.LineMs + oldest.TimeoutMs)
        return;
    PendingQueue::Entry e = queue_.PopOldest();
    inFlight_ = false;
    TraceFrame("TIMEOUT", "", e.IDnum);
    CountEvent(timeoutTicks_, Now);
    ++silentTimeouts_;
    if (healthHook_)
        QMetaObject::invokeMethod(this, [this] { if (healthHook_) healthHook_(); }, Qt::QueuedConnection);
    // Whatever came of its answer is dropped (without its delimiter it would join
    // the next answer), and so is all that still arrives until the line is quiet.
    accumulator_.clear();
    StartResync(Now);
    // Called back from the event loop rather than from inside this timer: Qt
    // does not fire a timer again while its handler runs, so a requester that
    // waits in its callback would otherwise wait for later timeouts forever.
    QMetaObject::invokeMethod(
        this, [this, e]() mutable { Deliver(e, "", Link::MsgTimeout); }, Qt::QueuedConnection);
    // Nothing at all heard for long, through several timeouts: the instrument is gone.
    if (silentTimeouts_ >= Link::LostAfterTimeouts && TicksSince(lastHeardTick_, Now) > Link::LostAfterSilentMs)
        LoseLine("(no answer)", false);
}

// ---- after a timeout -----------------------------------------------------------

// Quiet time that ends the wait after a timeout: a late answer still coming in
// has its characters much closer together.
uint32_t frmComm::QuietMs() const
{
    return std::max<uint32_t>(Link::ResyncQuietMs, 5 * LineMsOf(1));
}

// How long the test command's answer is awaited after a timeout: an answer
// time of the line, so the answers that came late arrive before it.
uint32_t frmComm::ProbeWaitMs() const
{
    return AnswerTimeoutMs() + LineMsOf(2 * probeCmd_.size() + 8);
}

uint32_t frmComm::AnswerTimeoutMs() const
{
    // Before a verification has read the data file's timeout, the shortest wait.
    const uint32_t floor = rxTimeout_ > 0 ? static_cast<uint32_t>(rxTimeout_ * 1000.0f) : Link::AnswerWaitMs;
    return answers_.WaitMs(floor);
}

uint32_t frmComm::RequestTimeoutMs() const
{
    return timeoutFixed_ ? static_cast<uint32_t>(rxTimeout_ * 1000.0f) : AnswerTimeoutMs();
}

void frmComm::NoteAnswerTime(uint32_t Ms)
{
    answers_.Note(Ms);
}

// A late answer may still come. When the instrument has a test command, it is
// sent and its known answer awaited: what arrives before it is late. Otherwise
// the link waits until the line is quiet.
void frmComm::StartResync(uint32_t Now)
{
    resyncing_ = true;
    lastRxTick_ = Now;
    resyncStart_ = Now;
    probing_ = false;
    const std::string packet = probeCmd_ + static_cast<char>(delimiter_);
    if (connected_ && !probeCmd_.empty() && !probeAnswer_.empty() &&
        static_cast<int64_t>(packet.size()) <= maxTxLength_ && RoomInTxBuffer(packet.size())) {
        WriteNow(packet, probeCmd_, 0, false);
        probing_ = true;
        resyncTimer_.start(static_cast<int>(ProbeWaitMs()));
        return;
    }
    resyncTimer_.start(static_cast<int>(QuietMs()));
}

void frmComm::EndResync()
{
    resyncing_ = false;
    probing_ = false;
    resyncTimer_.stop();
    accumulator_.clear();
    SendNext();
}

void frmComm::OnResyncTimer()
{
    ReadPort();
    HandleInbox();
    CheckResync(TickCount());
}

void frmComm::CheckResync(uint32_t Now)
{
    if (!resyncing_)
        return;
    if (probing_) {
        // The test command went unanswered as well: go on as after a quiet line.
        if (TicksSince(resyncStart_, Now) > ProbeWaitMs()) {
            TraceFrame("RESYNC", "", 0, "(test command unanswered)");
            EndResync();
        } else if (!resyncTimer_.isActive()) {
            resyncTimer_.start(static_cast<int>(ProbeWaitMs() - TicksSince(resyncStart_, Now) + 1));
        }
        return;
    }
    const uint32_t quiet = TicksSince(lastRxTick_, Now);
    // A late answer half received is waited for up to a response time, even through a pause.
    const bool halfAnswer =
        !accumulator_.empty() && TicksSince(resyncStart_, Now) <= AnswerTimeoutMs();
    if (quiet < QuietMs() || halfAnswer) {
        if (!resyncTimer_.isActive())
            resyncTimer_.start(static_cast<int>(quiet < QuietMs() ? QuietMs() - quiet : QuietMs()));
        return;
    }
    TraceFrame("RESYNC", "", 0, "(line quiet)");
    EndResync();
}

// ---- a vanished port and the instrument's return ------------------------------

void frmComm::StopLookingForInstrument()
{
    reconnectTimer_.stop();
    lost_ = false;
    connected_ = false;
}

void frmComm::SetLinkHooks(std::function<void()> Lost, std::function<void()> Back,
                           std::function<void()> HealthChanged)
{
    lostHook_ = std::move(Lost);
    backHook_ = std::move(Back);
    healthHook_ = std::move(HealthChanged);
}

void frmComm::CountEvent(std::deque<uint32_t> &Ticks, uint32_t Now)
{
    Ticks.push_back(Now);
    while (!Ticks.empty() && TicksSince(Ticks.front(), Now) > Link::HealthWindowMs)
        Ticks.pop_front();
}

frmComm::Health frmComm::LineHealth() const
{
    const uint32_t now = TickCount();
    auto recent = [now](const std::deque<uint32_t> &ticks) {
        return static_cast<int>(std::count_if(ticks.begin(), ticks.end(), [now](uint32_t t) {
            return TicksSince(t, now) <= Link::HealthWindowMs;
        }));
    };
    return {recent(timeoutTicks_), recent(readingErrorTicks_)};
}

// Every request that waits for an answer or to go ends with one call of Message.
void frmComm::FailAllPending(const char *Message)
{
    std::vector<PendingQueue::Entry> entries;
    while (!queue_.Empty())
        entries.push_back(queue_.PopOldest());
    for (const Outgoing &o : outbox_)
        if (!o.IsResponse)
            TraceFrame("REFUSED", o.Text, o.IDnum, Message);
    outbox_.clear();
    inFlight_ = false;
    resyncing_ = false;
    probing_ = false;
    resyncTimer_.stop();
    accumulator_.clear();
    for (PendingQueue::Entry &e : entries) {
        TraceFrame("FAILED", "", e.IDnum, Message);
        QMetaObject::invokeMethod(
            this, [this, e, Message]() mutable { Deliver(e, "", Message); }, Qt::QueuedConnection);
    }
}

// The port vanished or the instrument fell silent: not connected at once, every
// pending request told so, and the instrument looked for until it answers.
void frmComm::LoseLine(const char *Why, bool ClosePortToo)
{
    if (ClosePortToo && port_.isOpen())
        port_.close(); // a dead port would wake the event loop without end
    if (lost_ && !connected_)
        return;
    TraceFrame("LOST", openedDevice_, 0, Why);
    connected_ = false;
    lost_ = true;
    lookCount_ = 0;
    silentTimeouts_ = 0;
    lineNote_ = ClosePortToo ? PortRemovedText(openedEntry_)
                             : "The instrument on " + openedEntry_ +
                                   " stopped answering; the link reconnects when it answers again.";
    FailAllPending(Link::MsgNotConnected);
    if (backHook_) {
        probeTick_ = TickCount() - ProbePeriodMs(); // the first look goes out at once
        reconnectTimer_.start(Link::ReplugCheckMs);
    }
    if (lostHook_)
        QMetaObject::invokeMethod(this, [this] { if (lostHook_) lostHook_(); }, Qt::QueuedConnection);
}

// How often the test command goes out while the instrument is looked for:
// often enough to find it soon after it is back, with room for its answer.
uint32_t frmComm::ProbePeriodMs() const
{
    return std::max<uint32_t>(Link::ReconnectProbeMs, 2 * answers_.LongestMs() + LineMsOf(2 * probeCmd_.size() + 8));
}

// The lost port's device when it is back: the same path, or a USB adapter with
// the same serial number under another path. Opens it; false while it is gone.
bool frmComm::ReopenReturnedPort()
{
    const bool exists = QFileInfo::exists(QString::fromLocal8Bit(openedDevice_.c_str()));
    // Listing the machine's ports costs more than a look at one path: it is
    // done only for an adapter known by its serial number, and less often.
    std::vector<PortChoice> listed;
    if (!openedIdentity_.SerialNumber.empty() && (exists || ++lookCount_ % Link::ReplugListEvery == 0))
        listed = portLister_ ? portLister_() : MachineSerialPorts();
    const std::string path = ReturningPortPath(openedIdentity_, exists, listed);
    if (path.empty())
        return false;
    port_.setPortName(QString::fromLocal8Bit(path.c_str()));
    ApplySettings(commBaud_ + "," + settings_);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!port_.open(QIODevice::ReadWrite))
        return false;
    port_.setDataTerminalReady(true);
    port_.setRequestToSend(false);
    port_.clearError();
    port_.clear();
    inbox_.clear();
    inboxPos_ = 0;
    accumulator_.clear();
    readErrorBurst_ = 0;
    if (path == openedDevice_) {
        returnNote_ = "Reconnected: " + openedEntry_ + " is back";
    } else {
        returnNote_ = "Reconnected: the adapter of " + openedEntry_ + " (serial number " +
                      openedIdentity_.SerialNumber + ") is back as " + path;
        movedFrom_ = openedEntry_;
        movedTo_ = path;
        openedDevice_ = path;
        openedIdentity_.Device = path;
    }
    TraceFrame("REOPEN", openedDevice_, 0, commBaud_.c_str());
    return true;
}

// While the instrument is gone: a look for its device every ReplugCheckMs,
// and once the port is open the test command every ProbePeriodMs, by turns at
// the speed in use and at the initial speed (a restarted instrument is back at that one).
void frmComm::OnReconnectTimer()
{
    if (!lost_ || !backHook_ || probeCmd_.empty()) {
        reconnectTimer_.stop();
        return;
    }
    const uint32_t now = TickCount();
    if (!port_.isOpen()) {
        if (!ReopenReturnedPort())
            return;
        probeTick_ = now - ProbePeriodMs();
        reconnectFast_ = false;
    }
    if (TicksSince(probeTick_, now) < ProbePeriodMs())
        return;
    probeTick_ = now;
    const std::string initial =
        ReadKey("CommSpeed", "Baud" + ReadKey("Initialize", "InitSpeed", "0"), commBaud_.c_str());
    ApplySettings((reconnectFast_ ? initial : commBaud_) + "," + settings_);
    reconnectFast_ = !reconnectFast_ && initial != commBaud_;
    const std::string packet = probeCmd_ + static_cast<char>(delimiter_);
    port_.write(packet.data(), static_cast<qint64>(packet.size()));
    port_.flush();
    TraceFrame("TX", probeCmd_, 0, "(looking for the instrument)");
}

void frmComm::Reconnected()
{
    lost_ = false;
    reconnectTimer_.stop();
    TraceFrame("BACK", openedDevice_, 0);
    if (backHook_)
        QMetaObject::invokeMethod(this, [this] { if (backHook_ && !connected_) backHook_(); }, Qt::QueuedConnection);
}

void frmComm::SimCommand(const char *Line)
{
    if (onSim_ && sim_)
        sim_->SendLine(Line);
}

bool frmComm::SimCable(bool Plugged)
{
    if (!sim_)
        return false;
    return Plugged ? sim_->Plug() : sim_->Unplug();
}

// ---- the boot loader's line --------------------------------------------------

std::string frmComm::OpenRawPort(int Port, const std::string &SettingsText)
{
    if (Port < 1 || Port > Link::PortCount)
        return Link::MsgInvalidPort + std::to_string(Port);
    connected_ = false;
    lost_ = false;
    reconnectTimer_.stop();
    ResetQueue();
    accumulator_.clear();
    unclaimed_.clear();
    commPort_ = Port;
    if (delimiter_ <= 0 || delimiter_ > 255) {
        // not yet known from a verified connection: the data file's, else CR
        const auto d = deviceFile_.empty() ? 0 : LeadingInteger(ReadKey("Packet", "DelimChar", "0"));
        delimiter_ = d > 0 && d <= 255 ? static_cast<int>(d) : 13;
    }
    SetRawLineTexts(SettingsText);
    if (const int err = OpenPort(Port))
        return Link::MsgNoPortOpened + std::to_string(err);
    if (!ApplySettings(SettingsText))
        return "Unable to apply the port settings " + SettingsText;
    TraceFrame("RAW", SettingsText, 0);
    return {};
}

// CommBaud and the rest of the settings follow the boot loader's line.
void frmComm::SetRawLineTexts(const std::string &SettingsText)
{
    const size_t comma = SettingsText.find(',');
    commBaud_ = SettingsText.substr(0, comma);
    settings_ = comma == std::string::npos ? "N,8,1" : SettingsText.substr(comma + 1);
}

bool frmComm::SetRawSettings(const std::string &SettingsText)
{
    if (!port_.isOpen())
        return false;
    port_.flush();
    const bool ok = ApplySettings(SettingsText);
    SetRawLineTexts(SettingsText);
    TraceFrame("SPEED", SettingsText, 0);
    return ok;
}

bool frmComm::WriteRaw(const std::string &Text)
{
    if (!port_.isOpen())
        return false;
    const bool ok = port_.write(Text.data(), static_cast<qint64>(Text.size())) == static_cast<qint64>(Text.size());
    port_.flush();
    TraceFrame("TX", Text, 0, "(raw)");
    NotifyActivity(1);
    return ok;
}

bool frmComm::OnSimulatedPort() const
{
    return port_.isOpen() && onSim_ && sim_ && sim_->Running();
}

bool frmComm::PowerCycleSimulated(bool IntoBootLoader)
{
    if (!OnSimulatedPort() || !sim_->PowerCycle(IntoBootLoader))
        return false;
    // what it sent before the power went off is in the port by now
    ProcessReceived();
    accumulator_.clear();
    unclaimed_.clear();
    return true;
}
