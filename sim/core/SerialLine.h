#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace mvsim {

// Bytes leaving the instrument, due at a time, sent at a line speed.
struct OutChunk {
    std::string bytes;
    int baud = 0;
};

// The instrument's end of the serial line: what the host sent and when the
// instrument has it, what the instrument sends and when it has left. Without
// throttling bytes pass at once; with it each byte takes 10 bit times at the
// current speed. Times are microseconds of the caller's clock.
class SerialLine {
public:
    void SetThrottle(bool on) { throttle_ = on; }
    bool Throttle() const { return throttle_; }
    void SetBaud(int baud) { baud_ = baud; }
    int Baud() const { return baud_; }

    void HostSends(std::string_view bytes, uint64_t nowUs);
    // The bytes received completely by nowUs, in order.
    std::string Received(uint64_t nowUs);

    // Queues bytes to go out at the current speed, not before earliestUs.
    void Send(const std::string &bytes, uint64_t earliestUs);
    // The bytes that have gone out by nowUs, grouped by speed.
    std::vector<OutChunk> Sent(uint64_t nowUs);

    // When the next byte is due in either direction; UINT64_MAX when none is.
    uint64_t NextDueUs() const;
    size_t PendingOutput() const;
    // Power off: what has not yet left or arrived is lost.
    void DropPending(uint64_t nowUs);

private:
    struct Timed {
        char byte;
        int baud;
        uint64_t dueUs;
    };
    uint64_t ByteUs() const;
    bool throttle_ = false;
    int baud_ = 9600;
    std::deque<Timed> rx_, tx_;
    uint64_t rxFreeUs_ = 0, txFreeUs_ = 0;
};

} // namespace mvsim
