/*
 * Models both directions of the line as queues of timed bytes. Each byte is due one byte time
 * after the later of two moments: the line becoming free and the byte being offered. Received and
 * Sent drain only the bytes whose time has come, and NextDueUs tells the caller when to look
 * again.
 */
#include "SerialLine.h"

#include <algorithm>
#include <limits>

namespace mvsim {

uint64_t SerialLine::ByteUs() const
{
    // Ten bit times, rounded up: 9600 baud gives (10,000,000 + 9599) / 9600 = 1042 µs; the result
    // is zero when throttling is off.
    return throttle_ && baud_ > 0 ? (10'000'000ULL + baud_ - 1) / static_cast<uint64_t>(baud_) : 0;
}

void SerialLine::HostSends(std::string_view bytes, uint64_t nowUs)
{
    for (char c : bytes) {
        rxFreeUs_ = std::max(rxFreeUs_, nowUs) + ByteUs();
        // Each byte keeps the baud in force when it was queued, so a later speed change affects
        // only later bytes, and Sent groups by it.
        rx_.push_back({c, baud_, rxFreeUs_});
    }
}

std::string SerialLine::Received(uint64_t nowUs)
{
    std::string out;
    while (!rx_.empty() && rx_.front().dueUs <= nowUs) {
        out += rx_.front().byte;
        rx_.pop_front();
    }
    return out;
}

void SerialLine::Send(const std::string &bytes, uint64_t earliestUs)
{
    for (char c : bytes) {
        txFreeUs_ = std::max(txFreeUs_, earliestUs) + ByteUs();
        tx_.push_back({c, baud_, txFreeUs_});
    }
}

std::vector<OutChunk> SerialLine::Sent(uint64_t nowUs)
{
    std::vector<OutChunk> out;
    while (!tx_.empty() && tx_.front().dueUs <= nowUs) {
        if (out.empty() || out.back().baud != tx_.front().baud)
            out.push_back({{}, tx_.front().baud});
        out.back().bytes += tx_.front().byte;
        tx_.pop_front();
    }
    return out;
}

uint64_t SerialLine::NextDueUs() const
{
    uint64_t next = std::numeric_limits<uint64_t>::max();
    if (!rx_.empty())
        next = rx_.front().dueUs;
    if (!tx_.empty())
        next = std::min(next, tx_.front().dueUs);
    return next;
}

size_t SerialLine::PendingOutput() const { return tx_.size(); }

void SerialLine::DropPending(uint64_t nowUs)
{
    rx_.clear();
    tx_.clear();
    rxFreeUs_ = txFreeUs_ = nowUs;
}

} // namespace mvsim
