#pragma once
#include "PropertyStore.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace mvsim {

// What the MV-4410 and MV-6620 do behind their properties: a subscriber line that
// goes through its states on a fixed script, readings that follow it, buffers that
// fill (FSK bytes, captures, DTMF digits, line events), timers that run. Settings
// stay in the property store; the model answers the reads it owns and acts on writes.
// Time is seconds since the instrument started; state is brought up to date lazily.
class LineModel {
public:
    LineModel(PropertyStore &props, uint32_t seed);
    virtual ~LineModel() = default;

    // A numeric read the model answers: true with the value, or with a refusal in error.
    virtual bool ReadNumber(const std::string &name, double nowS, double &value, std::string &error);
    // A text read the model answers.
    virtual bool ReadText(const std::string &name, double nowS, std::string &text);
    // After a write was stored.
    virtual void Written(const std::string &name, double nowS);
    // Puts `count` line events in the queue at once (types 1, 2, 4, 8, 16, 32 in turn).
    virtual void QueueEvents(int /*count*/) {}

    // A captured DTMF digit, an FSK byte with its status.
    struct Digit {
        int code = 0; // 0..9, 10 "*", 11 "#", 12..15 A..D
        double lowFreq = 0, highFreq = 0, lowLevel = 0, highLevel = 0, start = 0, stop = 0;
    };
    struct FskByte {
        int value = 0;
        int status = 1; // 1 good; a read past the end answers 0
    };

    static constexpr double kCycleS = 30;       // the subscriber's call script repeats
    static constexpr size_t kMaxDigits = 64;    // DTMF digits kept
    static constexpr size_t kMaxFskBytes = 4096;
    static constexpr size_t kMaxCommBytes = 256;

protected:
    double Setting(const char *name) const;
    void Store(const char *name, double value);
    // A slow deterministic wobble in -1..1, different per key.
    double Wobble(double nowS, int key) const;
    // Sets a setting that is still 0 (a fresh instrument) to its power-on value.
    void Default(const char *name, double value);

    // The script: the subscriber dials these digits this long after going off hook.
    static const char *DialledDigits() { return "5551234"; }
    static Digit DigitAt(int n, double start);

    // Timers: FAST counts milliseconds, the others seconds, from the value written.
    bool ReadTimer(const std::string &name, double nowS, double &value) const;
    void TimerWritten(const std::string &name, double nowS);
    // Settings with a time anchor (when last written).
    double AnchorOf(const std::string &name) const;

    // Buffers that both instruments keep.
    bool ReadDigitCapture(const std::string &name, double &value) const;
    bool ReadCommon(const std::string &name, double nowS, double &value);
    bool CommonWritten(const std::string &name, double nowS);
    void AddDigit(const Digit &d);

    PropertyStore &props_;
    uint32_t seed_;
    std::vector<std::pair<std::string, double>> anchors_;
    std::deque<Digit> digits_;
    std::deque<FskByte> fsk_;
    std::deque<int> commRx_, usbRx_;
    int errorWord_ = 0, flagWord_ = 0;
};

std::unique_ptr<LineModel> MakeKestrelModel(PropertyStore &props, uint32_t seed); // MV-4410
std::unique_ptr<LineModel> MakeOspreyModel(PropertyStore &props, uint32_t seed);  // MV-6620
// The model of the target's instrument type; nullptr for an MV-31.
std::unique_ptr<LineModel> MakeLineModel(const std::string &targetName, PropertyStore &props, uint32_t seed);

} // namespace mvsim
