#pragma once
// A requester that is closed while its requests are pending, as a panel is. Close
// ends the object the link was given (its life token expires) and puts a recorder
// at the same address, so an answer the link delivers after the close is recorded
// instead of reaching freed memory, and fails the test at once (before a closed
// panel's own late answers could end the run).
#include "InputSocketTarget.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <new>
#include <vector>

class ClosableRequester
{
  public:
    ClosableRequester() { new (slot_) Recorder(&answers_, false); }
    ~ClosableRequester() { Self()->~Recorder(); }
    ClosableRequester(const ClosableRequester &) = delete;
    ClosableRequester &operator=(const ClosableRequester &) = delete;

    InputSocketTarget *Target() { return Self(); }
    void Close()
    {
        Self()->~Recorder();
        new (slot_) Recorder(&late_, true);
    }
    // IDnums answered while open, and after the close.
    const std::vector<int32_t> &Answers() const { return answers_; }
    const std::vector<int32_t> &Late() const { return late_; }

  private:
    struct Recorder : InputSocketTarget {
        Recorder(std::vector<int32_t> *Calls, bool Closed) : calls(Calls), closed(Closed) {}
        void InputSocket(const std::string &, int32_t IDnum, const std::string &) override
        {
            calls->push_back(IDnum);
            if (closed)
                ADD_FAILURE() << "answer " << IDnum << " delivered to a closed requester";
        }
        std::vector<int32_t> *calls;
        bool closed;
    };
    Recorder *Self() { return std::launder(reinterpret_cast<Recorder *>(slot_)); }

    alignas(Recorder) unsigned char slot_[sizeof(Recorder)];
    std::vector<int32_t> answers_, late_;
};
