#pragma once
#include "AnswerTimes.h"
#include "InputSocketTarget.h"
#include "LinkConstants.h"
#include "PendingQueue.h"
#include "PortChoices.h"
#include "PortMap.h"

#include <QObject>
#include <QSerialPort>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class DeviceUi;
class SimLauncher;

// The serial packet link: owns the port and the 250 ms timeout timer, sends
// delimited text packets and hands each complete answer to the oldest pending
// request. Answers carry no tag, so one request is on the line at a time: the
// next packet is written once the answer (or the timeout) of the one before has
// come, and what arrives after a timeout is dropped until the line is quiet.
// Answers, receive errors and timeouts reach the requester's InputSocket from
// the event loop; refusals before SendPacket returns.
class frmComm : public QObject
{

  public:
    explicit frmComm(QObject *parent = nullptr);
    ~frmComm() override;

    // Resets the link, finds a port, opens it and verifies the instrument.
    // Empty on success, otherwise the reason.
    std::string InitializeDeviceComm();
    void SendPacket(const std::string &OutputStr, bool IsResponse, InputSocketTarget *SourceObj,
                    int32_t IDnum);
    // An answer the instrument cannot have meant (outside the property's range,
    // not of its type): empty when the answer is a plausible reading, otherwise
    // why not. Refusals ("Err=...") are never checked.
    using ReadingCheck = std::function<std::string(const std::string &Answer)>;
    // SendPacket with an answer expected whose reading is checked before it is
    // delivered: a reading that fails reaches the requester as an error.
    void SendReading(const std::string &OutputStr, InputSocketTarget *SourceObj, int32_t IDnum,
                     ReadingCheck Check);

    const std::string &DeviceFile() const { return deviceFile_; }
    void SetDeviceFile(const std::string &Path) { deviceFile_ = Path; }
    int CommPort() const { return commPort_; }
    void SetCommPort(int Port) { commPort_ = (Port >= 1 && Port <= 4) ? Port : 1; }
    bool ConnectStatus() const { return connected_; }
    void SetConnectStatus(bool On) { connected_ = On; }
    const std::string &DeviceName() const { return deviceName_; }
    int CommSpeed() const { return commSpeed_; }
    void SetCommSpeed(int Index); // a speed change
    int CommMaxSpeed() const { return commMaxSpeed_; }
    const std::string &CommBaud() const { return commBaud_; }
    int MaxTxLength() const { return maxTxLength_; }
    float RxPacketTimeout() const { return rxTimeout_; }
    // A timeout written here is the request timeout as it is, until the next
    // initialisation: it no longer follows the answer times.
    void SetRxPacketTimeout(float Seconds)
    {
        if (Seconds > 0) {
            rxTimeout_ = Seconds;
            timeoutFixed_ = true;
        }
    }
    void SetCommFlagObject(DeviceUi *Target)
    {
        flagObject_ = Target;
        flagSet_ = Target != nullptr;
    }
    const std::string &UnclaimedRxData() const { return unclaimed_; }
    void SetUnclaimedRxData(const std::string &Text) { unclaimed_ = Text; }

    // Reads and handles whatever has arrived, without running the event loop.
    void ProcessReceived();

    // Sends Command expecting no answer, then waits without processing events until
    // a whole packet has arrived unclaimed (ExpectedLength long, unless negative)
    // or more than MaxMs (0: AnswerTimeoutMs) have passed. Returns the last
    // unclaimed packet.
    std::string ExchangeUnclaimed(const std::string &Command, int64_t ExpectedLength = -1, uint32_t MaxMs = 0);
    // How long an answer is waited for on this line: the response timeout of the
    // data file at least, more when the answers seen since the initialisation
    // took longer (see AnswerTimes).
    uint32_t AnswerTimeoutMs() const;
    const AnswerTimes &AnswersSeen() const { return answers_; }
    // Waits without processing events until every packet given to SendPacket so
    // far has been written; answers that arrive meanwhile are delivered. False
    // when the packets ahead did not go within their answer times.
    bool WaitUntilWritten();
    // Packets accepted but not yet written to the line.
    int WaitingToGo() const { return static_cast<int>(outbox_.size()); }

    // Requests waiting for an answer.
    int PendingCount() const { return queue_.Count(); }
    // Changes whenever pending requests are dropped without a call (initialisation,
    // speed change), so a waiting requester knows its answer will never come.
    uint32_t QueueGeneration() const { return generation_; }

    // ---- the line's health, a vanished port and its return ----
    // Timeouts and readings refused as implausible in the last minute.
    struct Health {
        int Timeouts = 0;
        int ReadingErrors = 0;
    };
    Health LineHealth() const;
    // Lost is called (from the event loop) when the port vanished or the
    // instrument stopped answering altogether; the link is then not connected,
    // every pending request has had one error, and it looks for the instrument
    // (its device under the same path or, for a USB adapter, the same serial
    // number under another path) several times a second. Back is called when it answers again: the owner
    // reconnects (without Back nothing is looked for). HealthChanged follows LineHealth.
    void SetLinkHooks(std::function<void()> Lost, std::function<void()> Back,
                      std::function<void()> HealthChanged = {});
    bool LookingForInstrument() const { return lost_ && backHook_ != nullptr; }
    // Not connected, and no longer looking for a lost instrument.
    void StopLookingForInstrument();
    // What the last initialisation did beyond its port: "No instrument on port 3;
    // connected on port 4", or empty.
    const std::string &PortNote() const { return portNote_; }
    // Why the last speed change did not take (empty when it did).
    const std::string &SpeedNote() const { return speedNote_; }
    // Why the link is not connected, naming the device and the fix: a port
    // that did not open, an instrument in its boot loader, a port removed
    // while connected. Empty while connected.
    const std::string &LineNote() const { return lineNote_; }
    // The port map's entry of CommPort ("/dev/ttyUSB0", "sim:1"), also when it did not open.
    std::string PortEntry() const;

    // Folder of MvAt.ini and mvsim; the program's folder unless set.
    void SetProgramFolder(const QString &Folder) { programFolder_ = Folder; }
    QString ProgramFolder() const;
    // A port map used instead of the [PORTS] section of MvAt.ini (the command line's --port).
    void SetPortMap(const PortMap &Map) { portMap_ = Map; }
    const std::optional<PortMap> &PortMapSet() const { return portMap_; }
    // Extra arguments for the simulated instrument (faults, throttling).
    void SetSimArguments(const QStringList &Args) { simArgs_ = Args; }
    // Whether a connection rewrites "PortNum" in the data file (the environment does).
    void SetRememberPort(bool Remember) { rememberPort_ = Remember; }
    // Closes the port and ends the simulated instruments this link started.
    // Until then each serves its state folder on, whichever port is open, so
    // reopening its port finds its instrument (and a running program) as it was.
    void ClosePort();
    // A command line for the simulated instrument in use (its standard input), e.g. "key start".
    void SimCommand(const char *Line);
    // Pulls (false) or puts back (true) the simulated instrument's cable and
    // waits until the simulator has done so; false without one.
    bool SimCable(bool Plugged);
    QString PortDeviceName() const { return port_.portName(); }
    // What lists the machine's serial ports when a lost USB adapter is looked
    // for under another path (the machine's list unless set).
    void SetPortLister(std::function<std::vector<PortChoice>()> Lister) { portLister_ = std::move(Lister); }

    // ---- the boot loader's line: plain text outside the packet framing ----
    // Closes the port and opens Port at SettingsText ("9600,N,8,1") without
    // verifying anything; the link is not connected afterwards. Complete
    // answers still end with the delimiter and arrive as UnclaimedRxData.
    // Empty on success, otherwise the reason.
    std::string OpenRawPort(int Port, const std::string &SettingsText);
    // New settings for the open port (the boot loader's speed change).
    bool SetRawSettings(const std::string &SettingsText);
    // Writes Text as it is; false when the port is not open.
    bool WriteRaw(const std::string &Text);
    // Whether the open port is a simulated instrument's.
    bool OnSimulatedPort() const;
    // Switches a simulated instrument off and on (IntoBootLoader: its boot
    // loader keeps it) and drops what it sent before; false without one.
    bool PowerCycleSimulated(bool IntoBootLoader);

  private:
    void OnReadyRead();
    void OnError(QSerialPort::SerialPortError Error);
    void OnTimer();
    void OnResyncTimer();
    void OnReconnectTimer();

  private:
    int OpenPort(int Port, bool FreshSim = false);
    bool ApplySettings(const std::string &SettingsText);
    std::string Verify();
    bool RoomInTxBuffer(size_t Length);
    void WriteNow(const std::string &Packet, const std::string &Text, int32_t IDnum, bool IsResponse,
                  const char *Note = nullptr);
    void SendNext();
    void ReadPort();
    void CheckTimeout(uint32_t Now);
    void StartResync(uint32_t Now);
    void CheckResync(uint32_t Now);
    uint32_t PumpLine();
    void EndResync();
    uint32_t QuietMs() const;
    uint32_t ProbeWaitMs() const;
    uint32_t RequestTimeoutMs() const;
    void NoteAnswerTime(uint32_t Ms);
    uint32_t LineMsOf(size_t Length) const;
    uint32_t LineBusyMs(uint32_t Now) const;
    void LineEvidence(const PendingQueue::Entry &Entry, uint32_t Now);
    void HandleInbox();
    void Deliver(PendingQueue::Entry &Entry, const std::string &Response, const std::string &Error);
    void NotifyActivity(int Action);
    void ResetQueue();
    void FailAllPending(const char *Message);
    void LoseLine(const char *Why, bool ClosePortToo);
    void Reconnected();
    void CountEvent(std::deque<uint32_t> &Ticks, uint32_t Now);
    bool SettleLine();
    bool CheckLine(const std::string &TestCmd, int64_t Expected, int Tries);
    void AwaitLateAnswers(uint32_t FirstSent, int Late);
    bool ReopenReturnedPort();
    uint32_t ProbePeriodMs() const;
    std::string ReadKey(const char *Section, const std::string &Key, const char *Default) const;
    void SetRawLineTexts(const std::string &SettingsText);

    QSerialPort port_;
    QTimer timer_;
    PendingQueue queue_;
    // Packets not yet written, oldest first; the requests among them are the
    // queue's entries after the one on the line.
    struct Outgoing {
        std::string Packet; // with its delimiter
        std::string Text;
        int32_t IDnum = 0;
        bool IsResponse = false;
    };
    bool holding_ = false;    // nothing more goes out (before a speed change)
    bool exchanging_ = false; // an exchange of the initialisation waits for its answer
    std::deque<Outgoing> outbox_;
    bool inFlight_ = false;  // the queue's oldest entry has been written
    bool resyncing_ = false; // after a timeout, until the line has been quiet
    uint32_t lastRxTick_ = 0;
    uint32_t resyncStart_ = 0;
    bool probing_ = false;      // the test command was sent to find the line in step
    std::string probeCmd_;      // the test command and its answer at verification
    std::string probeAnswer_;
    QTimer resyncTimer_;
    uint32_t generation_ = 0;
    uint32_t lineFreeTick_ = 0; // when the line will have sent all written so far (estimate)

    std::string deviceFile_;
    int commPort_ = 0;
    bool connected_ = false;
    std::string deviceName_;
    int commSpeed_ = 0;
    int commMaxSpeed_ = 0;
    std::string commBaud_ = "0";
    std::string settings_; // the part after the baud rate, e.g. "N,8,1"
    int delimiter_ = 0;
    int maxTxLength_ = 0;
    float rxTimeout_ = 0;

    std::string accumulator_; // packet being received, delimiter excluded
    QByteArray inbox_;        // read from the port, not yet handled
    qsizetype inboxPos_ = 0;
    std::string unclaimed_;
    uint32_t unclaimedCount_ = 0; // packets that arrived unclaimed so far

    // Line health: ticks of recent timeouts and implausible readings.
    std::deque<uint32_t> timeoutTicks_;
    std::deque<uint32_t> readingErrorTicks_;
    int silentTimeouts_ = 0;       // in a row, with nothing received in between
    uint32_t lastHeardTick_ = 0;   // anything at all received from the instrument
    int readErrorBurst_ = 0;       // read errors that brought no data, lately
    uint32_t readErrorTick_ = 0;
    bool lost_ = false;            // looking for the instrument again
    AnswerTimes answers_;          // since the last initialisation
    bool timeoutFixed_ = false;    // the request timeout was written by the owner
    bool reconnectFast_ = false;   // probe at the initial speed on the next tick
    QTimer reconnectTimer_;
    std::function<void()> lostHook_, backHook_, healthHook_;
    std::string portNote_;
    std::string speedNote_;
    std::string openedDevice_;     // the path the port was opened on
    std::string openedEntry_;      // and the port map's entry for it
    PortChoice openedIdentity_;    // what the machine lists for it (USB serial number)
    std::string openFailure_;      // why the last OpenPort failed, in words
    std::string verifyNote_;       // what the last Verify heard instead of the test answer
    std::string lineNote_;
    uint32_t probeTick_ = 0;          // the last test command sent while looking for the instrument
    int lookCount_ = 0;               // reconnection timer ticks while the port is gone
    std::string movedFrom_, movedTo_; // a port map entry whose adapter came back under another path
    std::string returnNote_;          // said by the connection that follows the instrument's return
    std::function<std::vector<PortChoice>()> portLister_;

    DeviceUi *flagObject_ = nullptr;
    bool flagSet_ = false;

    QString programFolder_;
    QStringList simArgs_;
    bool rememberPort_ = true;
    std::optional<PortMap> portMap_;
    // The simulated instruments started by this link, by state folder.
    std::map<QString, std::unique_ptr<SimLauncher>> sims_;
    SimLauncher *sim_ = nullptr; // the one behind the open port, if started here
    bool onSim_ = false;    // the open port is the simulator's
    bool simFresh_ = false; // and it was started by the last open
};
