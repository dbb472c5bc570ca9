#pragma once
#include "InputSocketTarget.h"
#include "LinkConstants.h"
#include "PendingQueue.h"
#include "PortMap.h"

#include <QObject>
#include <QSerialPort>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <deque>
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
    void SetRxPacketTimeout(float Seconds)
    {
        if (Seconds > 0)
            rxTimeout_ = Seconds;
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
    // or more than MaxMs have passed. Returns the last unclaimed packet.
    std::string ExchangeUnclaimed(const std::string &Command, int64_t ExpectedLength = -1,
                                  uint32_t MaxMs = Link::AnswerWaitMs);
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
    // Closes the port and ends a simulated instrument.
    void ClosePort();
    // A command line for the simulated instrument in use (its standard input), e.g. "key start".
    void SimCommand(const char *Line);
    QString PortDeviceName() const { return port_.portName(); }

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

  private:
    int OpenPort(int Port, bool FreshSim = false);
    bool ApplySettings(const std::string &SettingsText);
    std::string Verify();
    bool RoomInTxBuffer(size_t Length);
    void WriteNow(const std::string &Packet, const std::string &Text, int32_t IDnum, bool IsResponse);
    void SendNext();
    void ReadPort();
    void CheckTimeout(uint32_t Now);
    void StartResync(uint32_t Now);
    void CheckResync(uint32_t Now);
    void EndResync();
    uint32_t QuietMs() const;
    uint32_t LineMsOf(size_t Length) const;
    uint32_t LineBusyMs(uint32_t Now) const;
    void LineEvidence(const PendingQueue::Entry &Entry, uint32_t Now);
    void HandleInbox();
    void Deliver(PendingQueue::Entry &Entry, const std::string &Response, const std::string &Error);
    void NotifyActivity(int Action);
    void ResetQueue();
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

    DeviceUi *flagObject_ = nullptr;
    bool flagSet_ = false;

    QString programFolder_;
    QStringList simArgs_;
    bool rememberPort_ = true;
    std::optional<PortMap> portMap_;
    std::unique_ptr<SimLauncher> sim_;
    std::string simDevice_; // the port map entry the running simulator serves
    bool onSim_ = false;    // the open port is the simulator's
    bool simFresh_ = false; // and it was started by the last open
};
