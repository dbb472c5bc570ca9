#pragma once
#include "TypeBehaviour.h"

#include <deque>
#include <vector>

namespace mvsim {

// The MV-31 as its control panel sees it: the level follows the generators,
// hook status the hook switch, the DTMF detector decodes a digit from tones A
// and B, the FSK buffer fills bit by bit and is sent at the bit times, timers
// count, the DC measurement takes its time, digital outputs loop back to the
// inputs, the auxiliary port echoes, front-panel keys are pressed by command.
class Mv31Behaviour : public TypeBehaviour {
public:
    Mv31Behaviour(PropertyStore &props, const Readings &readings);

    bool Read(const std::string &name, uint64_t nowUs, double &value) override;
    void Wrote(const std::string &name, uint64_t nowUs) override;
    bool Command(const std::string &line, uint64_t nowUs) override;

    // DTMF digit codes: 0-9, 10 "*", 11 "#", 12-15 "A"-"D"; -1 none.
    static int DigitCode(char key);

private:
    double N(const char *name) const;
    void SetN(const char *name, double value);
    double Moving(const char *name, uint64_t nowUs, double fallback) const;
    double Level(uint64_t nowUs) const;
    bool Dtmf(double &lowFreq, double &lowLevel, double &highFreq, double &highLevel, int &digit) const;
    void AddBits(int count, int first, bool alternate);
    void AddByte(int byte, bool countInSum = true);
    void StartFsk(uint64_t nowUs);
    double BitIndex(uint64_t nowUs) const;
    bool FskActive(uint64_t nowUs) const;

    PropertyStore &props_;
    const Readings &readings_;
    std::vector<uint8_t> bits_;
    uint32_t sum_ = 0;
    uint64_t fskStartUs_ = 0;
    double fskStartIndex_ = 0;
    bool fskRunning_ = false;
    struct Timer {
        double base = 0;
        uint64_t sinceUs = 0;
    } slow_, fast_, system_;
    uint64_t dcDoneUs_ = 0;
    std::deque<int> rx_;
    bool overrun_ = false;
};

} // namespace mvsim
