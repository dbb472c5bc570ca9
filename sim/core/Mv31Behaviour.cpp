/*
 * Models an MV-31 behind the property store. Read computes the derived readings: signal level,
 * DTMF detection from tones A and B, FSK progress, timers, analogue and digital I/O, and a serial
 * loopback. Wrote acts on a write after the store holds the new value, and Command sets a key's
 * reading from a "key …" line. Besides the store, it keeps its own FSK bit buffer with a running
 * checksum, timer bases, a DC trigger deadline and a receive queue. Times arrive in microseconds
 * and are turned into seconds by Us, and drifting values come from the Readings source.
 */
#include "Mv31Behaviour.h"

#include "MiscStuff.h"

#include <algorithm>
#include <cmath>

namespace mvsim {

namespace {

constexpr double kLow[] = {697, 770, 852, 941};
constexpr double kHigh[] = {1209, 1336, 1477, 1633};
constexpr char kKeys[4][5] = {"123A", "456B", "789C", "*0#D"};
// Keeps the level above zero even with every generator off.
constexpr double kNoiseFloorV = 0.0003;
// The receive queue holds at most this many bytes; COMM.TXFREE reports the room left.
constexpr size_t kRxQueue = 64;
constexpr double kDefaultBitTimeS = 1.0 / 1200;

double Us(uint64_t us) { return static_cast<double>(us) / 1e6; }

// CRC-16 (polynomial 0x1021, initial 0) of one more byte.
uint32_t Crc16(uint32_t crc, int byte)
{
    crc ^= static_cast<uint32_t>(byte & 0xFF) << 8;
    for (int i = 0; i < 8; ++i)
        crc = (crc & 0x8000) ? ((crc << 1) ^ 0x1021) : (crc << 1);
    return crc & 0xFFFF;
}

} // namespace

Mv31Behaviour::Mv31Behaviour(PropertyStore &props, const Readings &readings) : props_(props), readings_(readings) {}

double Mv31Behaviour::N(const char *name) const { return props_.Number(props_.IndexOf(name)); }

void Mv31Behaviour::SetN(const char *name, double value)
{
    // An index of 0 is skipped, so unknown names are not written.
    if (const int i = props_.IndexOf(name))
        props_.SetNumber(i, value);
}

double Mv31Behaviour::Moving(const char *name, uint64_t nowUs, double fallback) const
{
    // Starts from the fallback and lets readings_ overwrite it when it has a value for the name.
    double v = fallback;
    readings_.Value(props_.IndexOf(name), nowUs, v);
    return v;
}

int Mv31Behaviour::DigitCode(char key)
{
    if (key >= '0' && key <= '9')
        return key - '0';
    if (key == '*')
        return 10;
    if (key == '#')
        return 11;
    if (key >= 'A' && key <= 'D')
        return 12 + (key - 'A');
    return -1;
}

// The rms sum of the enabled generators (and the ringing while on hook), on a noise floor.
double Mv31Behaviour::Level(uint64_t nowUs) const
{
    // Levels of enabled sources add as powers. For example, 0.3 and 0.4 give about 0.5 once the
    // tiny noise floor is added. Ringing counts only while the handset is down.
    double power = kNoiseFloorV * kNoiseFloorV;
    auto add = [&](const char *enable, const char *level) {
        if (N(enable) != 0)
            power += N(level) * N(level);
    };
    add("TONEA.ENABLE", "TONEA.LEVEL");
    add("TONEB.ENABLE", "TONEB.LEVEL");
    add("NOISE.ENABLE", "NOISE.LEVEL");
    if (N("CPE.HOOKSWITCH") == 0)
        add("RING.ENABLE", "RING.LEVEL");
    // a little drift: the moving reading's band 0.20..0.30 as +-0.2 %
    const double drift = 1 + (Moving("MEASURE.LEVEL", nowUs, 0.25) - 0.25) * 0.04;
    // A moving reading of 0.30 scales the level by 1.002. The result is rounded to 1e-6.
    return std::round(std::sqrt(power) * drift * 1e6) / 1e6;
}

// A digit when tones A (pure tone) and B stand one in each DTMF group, within the
// frequency tolerance and above the minimum level, and the detector is enabled.
bool Mv31Behaviour::Dtmf(double &lowFreq, double &lowLevel, double &highFreq, double &highLevel, int &digit) const
{
    lowFreq = lowLevel = highFreq = highLevel = 0;
    digit = -1;
    // Detection needs the detector and both tones enabled, with tone A unmodulated. Otherwise
    // every output stays 0 and the digit stays -1.
    if (N("DTMF.ENABLE") == 0 || N("TONEA.ENABLE") == 0 || N("TONEB.ENABLE") == 0 || N("TONEA.MODULATION") != 0)
        return false;
    // The tolerance never goes below 1.5 %, so 697 Hz accepts 686.5..707.5.
    const double tolerance = std::max(N("DTMF.FREQTOL"), 1.5) / 100;
    const double minLevel = N("DTMF.MINLEVEL");
    struct Tone {
        double freq, level;
    } tones[2] = {{N("TONEA.FREQ"), N("TONEA.LEVEL")}, {N("TONEB.FREQ"), N("TONEB.LEVEL")}};
    auto groupOf = [&](double f, const double (&group)[4]) {
        for (int i = 0; i < 4; ++i)
            if (std::fabs(f - group[i]) <= group[i] * tolerance)
                return i;
        return -1;
    };
    // Tries A as the low tone and B as the high one, then the other way round, so either generator
    // may carry either group.
    for (int lo = 0; lo < 2; ++lo) {
        const Tone &l = tones[lo], &h = tones[1 - lo];
        const int row = groupOf(l.freq, kLow), col = groupOf(h.freq, kHigh);
        // Both levels must be positive and at least DTMF.MINLEVEL.
        if (row < 0 || col < 0 || l.level < minLevel || h.level < minLevel || l.level <= 0 || h.level <= 0)
            continue;
        lowFreq = l.freq;
        lowLevel = l.level;
        highFreq = h.freq;
        highLevel = h.level;
        digit = DigitCode(kKeys[row][col]);
        return true;
    }
    return false;
}

void Mv31Behaviour::AddBits(int count, int first, bool alternate)
{
    // With alternate, bits run first, 1 - first, …; a count of zero or below adds nothing.
    for (int i = 0; i < count; ++i)
        bits_.push_back(static_cast<uint8_t>(alternate ? (first + i) % 2 : first));
}

// Start bit, eight data bits from the lowest, parity (1 odd, 2 even), stop bits.
void Mv31Behaviour::AddByte(int byte, bool countInSum)
{
    byte &= 0xFF;
    bits_.push_back(0);
    int ones = 0;
    for (int i = 0; i < 8; ++i) {
        const int bit = (byte >> i) & 1;
        ones += bit;
        bits_.push_back(static_cast<uint8_t>(bit));
    }
    const int parity = static_cast<int>(N("DATA.PARITY"));
    if (parity == 1)
        bits_.push_back(static_cast<uint8_t>(ones % 2 == 0));
    else if (parity == 2)
        bits_.push_back(static_cast<uint8_t>(ones % 2));
    // A DATA.STOPBITS of zero or below adds no stop bits.
    AddBits(static_cast<int>(N("DATA.STOPBITS")), 1, false);
    if (countInSum && N("DATA.XSUMENABLE") != 0) {
        // The sum type keeps a plain running sum mod 256, so 0x01 then 0x02 gives 3. Otherwise the
        // running CRC is extended. Checksum bytes themselves pass false and stay out of it.
        sum_ = N("DATA.XSUMTYPE") == 0 ? (sum_ + static_cast<uint32_t>(byte)) & 0xFF : Crc16(sum_, byte);
        SetN("DATA.XSUMVALUE", sum_);
    }
}

void Mv31Behaviour::StartFsk(uint64_t nowUs)
{
    fskRunning_ = N("TONEA.ENABLE") != 0 && N("TONEA.MODULATION") == 1;
    fskStartUs_ = nowUs;
    // The written bit index becomes the base that BitIndex counts on from.
    fskStartIndex_ = N("TONEA.FSKBITINDEX");
}

// Bits go out at the mean of the space and mark bit times.
double Mv31Behaviour::BitIndex(uint64_t nowUs) const
{
    const double count = static_cast<double>(bits_.size());
    if (!fskRunning_ || count == 0)
        return std::min(fskStartIndex_, count);
    // For example, with both bit times at 1/1200 s, 0.01 s after the start adds 12 bits.
    double bitTime = (N("TONEA.BITTIMESPACE") + N("TONEA.BITTIMEMARK")) / 2;
    if (!(bitTime > 0))
        bitTime = kDefaultBitTimeS;
    const double index = fskStartIndex_ + std::floor(Us(nowUs - fskStartUs_) / bitTime);
    // A continuous run wraps round the buffer, and a single run stops at its length.
    if (N("TONEA.FSKCONTINUOUS") != 0)
        return std::fmod(index, count);
    return std::min(index, count);
}

bool Mv31Behaviour::FskActive(uint64_t nowUs) const
{
    // A single run ends once the index reaches the buffer length; a continuous one stays active.
    return fskRunning_ && !bits_.empty() && N("TONEA.ENABLE") != 0 && N("TONEA.MODULATION") == 1 &&
           (N("TONEA.FSKCONTINUOUS") != 0 || BitIndex(nowUs) < static_cast<double>(bits_.size()));
}

// Returns false for names it does not compute, leaving value untouched.
bool Mv31Behaviour::Read(const std::string &name, uint64_t nowUs, double &value)
{
    double lf, ll, hf, hl;
    int digit;
    if (name == "MEASURE.LEVEL")
        value = Level(nowUs);
    else if (name == "TELINT.HOOKDETECT")
        value = N("CPE.HOOKSWITCH") != 0 ? 1 : 0;
    else if (name == "TELINT.BALANCE")
        value = N("TELINT.OSI") != 0 ? 0 : 1;
    else if (name.rfind("DTMF.", 0) == 0 && (name == "DTMF.DIGIT" || name.find("FREQ") != std::string::npos ||
                                              name.find("LEVEL") != std::string::npos) &&
             name != "DTMF.FREQTOL" && name != "DTMF.FREQTIME" && name != "DTMF.MINLEVEL") {
        Dtmf(lf, ll, hf, hl, digit);
        // Reads the detector afresh each time; with no detection the digit reads -1 and the rest
        // 0.
        value = name == "DTMF.DIGIT" ? digit : name == "DTMF.LOWFREQ" ? lf : name == "DTMF.LOWLEVEL" ? ll
              : name == "DTMF.HIGHFREQ" ? hf : hl;
    } else if (name == "TONEA.FSKNUMBITS")
        value = static_cast<double>(bits_.size());
    else if (name == "TONEA.FSKBITINDEX")
        value = BitIndex(nowUs);
    else if (name == "TONEA.FSKACTIVE")
        value = FskActive(nowUs) ? 1 : 0;
    else if (name == "TIMER.SLOW")
        value = std::round((slow_.base + Us(nowUs - slow_.sinceUs)) * 1e3) / 1e3;
    else if (name == "TIMER.FAST")
        value = std::round(std::fmod(fast_.base + Us(nowUs - fast_.sinceUs), 1000.0) * 1e6) / 1e6;
    else if (name == "TIMER.SYSTEM")
        value = std::round((system_.base + Us(nowUs - system_.sinceUs)) * 1e3) / 1e3;
    else if (name == "IO.AINLEVEL") {
        // channels 1..4 sit near 2.5, 1.2, 3.3 and 0.6 V and drift inside +-0.05 V
        static constexpr double kCentre[] = {2.5, 1.2, 3.3, 0.6};
        const int ch = std::clamp(static_cast<int>(N("IO.AINCHANNEL")), 1, 4);
        value = std::round((kCentre[ch - 1] + Moving("IO.AINLEVEL", nowUs, 2.5) - 2.5) * 1e4) / 1e4;
    } else if (name == "IO.DCTRIGGER")
        value = nowUs < dcDoneUs_ ? 1 : 0;
    else if (name == "IO.DIN")
        value = (static_cast<int64_t>(N("IO.DOUT")) & 0xFFFF) | 0x5A0000;
    else if (name == "IO.GETBIT") {
        const int64_t din = (static_cast<int64_t>(N("IO.DOUT")) & 0xFFFF) | 0x5A0000;
        // Bit 1 is the lowest bit of the pattern IO.DIN returns; the channel is clamped to 1..24.
        const int bit = std::clamp(static_cast<int>(N("IO.BITINPUT")), 1, 24);
        value = static_cast<double>((din >> (bit - 1)) & 1);
    } else if (name == "COMM.RXCOUNT")
        value = static_cast<double>(rx_.size());
    else if (name == "COMM.GETBYTE") {
        // An empty queue reads 0 and stays empty.
        value = rx_.empty() ? 0 : rx_.front();
        if (!rx_.empty())
            rx_.pop_front();
    } else if (name == "COMM.RXSTATUS")
        value = overrun_ ? 2 : 0;
    else if (name == "COMM.TXFREE")
        value = static_cast<double>(kRxQueue - rx_.size());
    else if (name == "COMM.RTS")
        value = N("COMM.CTS") != 0 ? 1 : 0;
    else
        return false;
    return true;
}

void Mv31Behaviour::Wrote(const std::string &name, uint64_t nowUs)
{
    const double v = props_.Number(props_.IndexOf(name));
    const int n = static_cast<int>(v);
    if (name == "DATA.CLEAR") {
        bits_.clear();
        sum_ = 0;
        SetN("DATA.XSUMVALUE", 0);
        fskRunning_ = false;
        fskStartIndex_ = 0;
    } else if (name == "DATA.ADDMARK")
        AddBits(n, 1, false);
    else if (name == "DATA.ADDSPACE")
        AddBits(n, 0, false);
    else if (name == "DATA.ADDALTERNATE")
        AddBits(n, 1, true);
    else if (name == "DATA.ADDBYTE" || name == "DATA.ADDCHAR")
        AddByte(n);
    else if (name == "DATA.ADDSTRING") {
        for (char c : props_.Text(props_.IndexOf(name)))
            AddByte(static_cast<unsigned char>(c));
    } else if (name == "DATA.ADDXSUM") {
        const uint32_t sum = static_cast<uint32_t>(N("DATA.XSUMVALUE"));
        // Low byte first, then the high byte for the CRC type. Neither is added to the running
        // checksum.
        AddByte(static_cast<int>(sum & 0xFF), false);
        if (N("DATA.XSUMTYPE") != 0)
            AddByte(static_cast<int>(sum >> 8), false);
    } else if (name == "DATA.XSUMVALUE") {
        // a 16-bit register: -1 reads back as 65535
        sum_ = static_cast<uint32_t>(static_cast<int64_t>(v)) & 0xFFFF;
        SetN("DATA.XSUMVALUE", sum_);
    } else if (name == "TONEA.ENABLE" || name == "TONEA.MODULATION" || name == "TONEA.FSKBITINDEX")
        StartFsk(nowUs);
    else if (name == "TIMER.SLOW")
        slow_ = {v, nowUs};
    else if (name == "TIMER.FAST")
        fast_ = {v, nowUs};
    else if (name == "TIMER.SYSTEM")
        system_ = {v, nowUs};
    else if (name == "IO.DCTRIGGER" && v != 0)
        dcDoneUs_ = nowUs + static_cast<uint64_t>(std::max(N("IO.DCTIME"), 0.001) * 1e6);
    else if (name == "IO.BITSET" && n >= 1 && n <= 16)
        SetN("IO.DOUT", static_cast<double>(static_cast<int64_t>(N("IO.DOUT")) | (1LL << (n - 1))));
    else if (name == "IO.BITCLEAR" && n >= 1 && n <= 16)
        SetN("IO.DOUT", static_cast<double>(static_cast<int64_t>(N("IO.DOUT")) & ~(1LL << (n - 1))));
    else if (name == "COMM.SENDBYTE") {
        // Sent bytes come straight back into the receive queue. When it is full, the byte is
        // dropped and the overrun status stays set until COMM.INIT.
        if (rx_.size() < kRxQueue)
            rx_.push_back(n & 0xFF);
        else
            overrun_ = true;
    } else if (name == "COMM.INIT") {
        rx_.clear();
        overrun_ = false;
    }
}

// "key start|stop|pause|up|down": the key's reading becomes the time of the press in seconds.
bool Mv31Behaviour::Command(const std::string &line, uint64_t nowUs)
{
    if (line.rfind("key ", 0) != 0)
        return false;
    // The property name is "KEY." followed by the rest of the line after TrimBlanks and UpperText.
    // A name the store does not know returns false.
    const std::string key = "KEY." + UpperText(TrimBlanks(line.substr(4)));
    const int index = props_.IndexOf(key);
    if (!index)
        return false;
    // The key's reading becomes the time of the command in seconds, rounded to milliseconds.
    props_.SetNumber(index, std::round(Us(nowUs) * 1e3) / 1e3);
    return true;
}

} // namespace mvsim
