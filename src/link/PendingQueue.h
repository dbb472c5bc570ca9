#pragma once
#include "InputSocketTarget.h"
#include "LinkConstants.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The requests waiting for an answer: a fixed ring, oldest first. Empty when
// both indexes are equal, full with one slot free.
class PendingQueue
{
  public:
    struct Entry {
        InputSocketTarget *Source = nullptr;
        std::weak_ptr<void> Alive; // expires when Source is destroyed
        int32_t IDnum = 0;
        uint32_t SentTick = 0;
        uint32_t TimeoutMs = 0; // the response timeout, fixed when the entry is made
        // Estimated ms from sending until the packet has left the line, and the
        // part of it that the packet itself takes. The wait for the answer starts then.
        uint32_t LineMs = 0;
        uint32_t OwnLineMs = 0;
        // Checks the reading before it is delivered (may be empty).
        std::function<std::string(const std::string &)> Check;
    };

    bool Empty() const { return read_ == write_; }
    int Count() const { return (write_ - read_ + Link::QueueSlots) % Link::QueueSlots; }
    bool Full() const { return Count() >= Link::MaxPending; }
    void Clear() { read_ = write_ = 0; }

    void Push(const Entry &e)
    {
        slots_[write_] = e;
        write_ = (write_ + 1) % Link::QueueSlots;
    }
    const Entry &Oldest() const { return slots_[read_]; }
    Entry &Newest() { return slots_[(write_ + Link::QueueSlots - 1) % Link::QueueSlots]; }
    Entry &Oldest() { return slots_[read_]; }
    // Removes the oldest entry and hands it back, so a caller can deliver it
    // after the queue is consistent again.
    Entry PopOldest()
    {
        Entry e = std::move(slots_[read_]);
        slots_[read_] = Entry{};
        read_ = (read_ + 1) % Link::QueueSlots;
        return e;
    }

    // The line proved faster than estimated: every waiting packet leaves Ms earlier.
    void LineEarlierBy(uint32_t Ms)
    {
        for (int i = read_; i != write_; i = (i + 1) % Link::QueueSlots)
            slots_[i].LineMs = slots_[i].LineMs > Ms ? slots_[i].LineMs - Ms : 0;
    }

  private:
    std::array<Entry, Link::QueueSlots> slots_{};
    int read_ = 0;
    int write_ = 0;
};
