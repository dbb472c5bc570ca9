#pragma once
#include <cstdint>

// Fixed values of the serial packet link: sizes, delays and its messages.
namespace Link
{

inline constexpr int QueueSlots = 200; // one slot always stays free
inline constexpr int MaxPending = QueueSlots - 1;
inline constexpr int TxBufferSize = 2048;
inline constexpr int RxBufferSize = 4096;
inline constexpr int MaxTxLimit = 2048;
inline constexpr int TimerPeriodMs = 250;
inline constexpr uint32_t BreakMs = 100;
// The shortest wait for an instrument to switch speed; answers are waited for as
// long as the line has shown it needs (frmComm::AnswerTimeoutMs).
inline constexpr uint32_t AnswerWaitMs = 200;
// After a timeout the next request waits until nothing has arrived for this long.
inline constexpr uint32_t ResyncQuietMs = 50;
inline constexpr int PortCount = 4;
// Timeouts in a row with nothing at all received for this long: the instrument is gone.
inline constexpr int LostAfterTimeouts = 3;
inline constexpr uint32_t LostAfterSilentMs = 3000;
// Read errors that bring no data, this many within ReadErrorBurstMs: the port is gone.
inline constexpr int LostAfterReadErrors = 20;
inline constexpr uint32_t ReadErrorBurstMs = 200;
// While the instrument is gone the link looks for its device this often (one
// look at a path), lists the machine's ports every ReplugListEvery looks (for a
// USB adapter back under another path), and sends the test command at most this often.
inline constexpr int ReplugCheckMs = 100;
inline constexpr int ReplugListEvery = 5;
inline constexpr uint32_t ReconnectProbeMs = 250;
// The line's health counts the last minute.
inline constexpr uint32_t HealthWindowMs = 60 * 1000;
// An exchange of the initialisation is tried this often before it fails. Each
// try waits the line's answer timeout, so a silent line fails its verification
// after the break (0.2 s) and three response timeouts: 6.2 s with the installed
// data files (RxTimeOut=2), at most 7 s per port that opens.
inline constexpr int ExchangeTries = 3;
// More line time than a full queue of the longest packets needs at 9600 baud:
// an estimate beyond it is stale, not a busy line.
inline constexpr int32_t MaxLineBusyMs = 60 * 60 * 1000;

inline constexpr const char *MsgNotConnected = "Unable to send data, no device connection established.";
inline constexpr const char *MsgTooLong = "Transmit data length is too long.";
inline constexpr const char *MsgTxBufferFull =
    "Transmit output buffer is full.  No more data can be accepted.";
inline constexpr const char *MsgFifoFull = "Transmit FIFO is full.  No more data can be accepted.";
inline constexpr const char *MsgRxError = "Detected parity or framing errors in receive data.";
inline constexpr const char *MsgTimeout = "Timeout in waiting for receive data from device.";

inline constexpr const char *MsgNoDeviceFile = "No device communications data file specified.";
inline constexpr const char *MsgInvalidPort = "Invalid Port Number in initialization data file:  ";
inline constexpr const char *MsgNoPortOpened = "Unable to initialize any comm ports.  Error:";
inline constexpr const char *MsgInvalidMethod = "Invalid initialization method specified:  ";
inline constexpr const char *MsgInvalidDelimiter = "Invalid delimiter character specified:  ";
inline constexpr const char *MsgInvalidMaxTx = "Invalid maximum Tx data length specified:  ";
inline constexpr const char *MsgInvalidTimeout = "Invalid Rx packet timeout specified:  ";
inline constexpr const char *MsgNotVerified = "Unable to verify device connection.";
inline constexpr const char *MsgBadReading = "Implausible reading from device: ";

} // namespace Link
