#pragma once
#include <cstdint>

// The answer times seen on one line, and how long to wait for an answer there:
// at least the floor (the data file's response timeout) and four times the
// smoothed answer time or the longest answer seen lately, whichever is more;
// at most the ceiling. A slow radio link or a busy machine so gets the time it has shown
// it needs; a silent line keeps the floor.
class AnswerTimes
{
  public:
    // The longest response timeout a data file may give.
    static constexpr uint32_t CeilingMs = 20000;

    // An answer came Ms after its request left.
    void Note(uint32_t Ms)
    {
        if (count_ == 0)
            smoothed8_ = Ms * 8;
        else // an eighth of the new time, as round-trip estimators do
            smoothed8_ = smoothed8_ - smoothed8_ / 8 + Ms;
        longest_ = Ms > longest_ - longest_ / 16 ? Ms : longest_ - longest_ / 16;
        if (count_ < UINT32_MAX)
            ++count_;
    }
    void Reset() { *this = AnswerTimes{}; }

    uint32_t Count() const { return count_; }
    uint32_t SmoothedMs() const { return smoothed8_ / 8; }
    uint32_t LongestMs() const { return longest_; }

    uint32_t WaitMs(uint32_t FloorMs) const
    {
        const uint64_t seen = 4ull * (SmoothedMs() > longest_ ? SmoothedMs() : longest_);
        const uint64_t wait = seen > FloorMs ? seen : FloorMs;
        return static_cast<uint32_t>(wait < CeilingMs ? wait : CeilingMs);
    }

  private:
    uint32_t smoothed8_ = 0; // eight times the smoothed answer time
    uint32_t longest_ = 0;   // decays by a sixteenth with every answer
    uint32_t count_ = 0;
};
