#pragma once
#include <cstdint>
#include <string>

namespace mvsim {

// Faults on the instrument's answers, for reliability tests of the link.
struct FaultSpec {
    double drop = 0;    // probability that a whole answer is never sent
    double garble = 0;  // probability that one character other than the delimiter is corrupted
    double lose = 0;    // probability that the answer's delimiter is lost
    int delayMs = 0;    // every answer leaves this much later
    uint32_t seed = 1;
    bool Any() const { return drop > 0 || garble > 0 || lose > 0 || delayMs > 0; }
};

// Reads "drop=0.01,garble=0.01,lose=0.001,delay=300,seed=7" (any subset, any order).
// False with a reason for an unknown key or a value out of range.
bool ParseFaultSpec(const std::string &text, FaultSpec &faults, std::string &error);

// Applies the faults to answers, the same faults for the same seed and answers.
class FaultInjector {
public:
    explicit FaultInjector(const FaultSpec &faults = {});
    // `packet` is an answer with its delimiter at the end. False when it is dropped;
    // otherwise it may come back garbled or without its delimiter.
    bool Apply(std::string &packet, char delimiter);
    int DelayMs() const { return faults_.delayMs; }

private:
    double Next(); // uniform in [0, 1)
    FaultSpec faults_;
    uint64_t state_;
};

} // namespace mvsim
