// The MV-4410, a central-office simulator: it feeds the line, rings, generates tones,
// FSK and MF, and watches the subscriber, who lifts the handset and dials on a script.
#include "LineModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace mvsim {

namespace {

// Simulates the MV-4410 behind the property store. Each numeric read or write first calls Update,
// which brings the scripted subscriber, the voltage ramp, the FSK transmitter and the AC capture
// up to the given time. The shared LineModel handlers then get the first chance at the name. Names
// they do not take are answered or acted on here.
class KestrelModel : public LineModel {
public:
    // Default replaces only settings that are still 0, so values already in the store survive a
    // new model. ac_ and sub_ are sized once here, which is what later indexing with % kAcSamples
    // and & 255 relies on.
    KestrelModel(PropertyStore &props, uint32_t seed) : LineModel(props, seed)
    {
        Default("TELINT.VOLTAGE", 48);
        Default("TONEA.FREQ", 1000);
        Default("TONEA.LEVEL", 0.5);
        Default("TONEA.FREQMARK", 1200);
        // 1/1200 s is about 0.833 ms a bit, or 1200 bits a second.
        Default("TONEA.BITTIMEMARK", 1.0 / 1200);
        Default("TONEA.BITTIMESPACE", 1.0 / 1200);
        Default("RING.FREQ", 20);
        Default("RING.LEVEL", 70);
        Default("DATA.STOPBITS", 1);
        Default("DTMF.ENABLE", 1);
        Default("MFGEN.ONTIME", 60);
        Default("MFGEN.OFFTIME", 60);
        ac_.assign(kAcSamples, 0.0f);
        sub_.assign(256, 0);
    }

    bool ReadNumber(const std::string &name, double nowS, double &value, std::string &error) override;
    bool ReadText(const std::string &name, double nowS, std::string &text) override;
    void Written(const std::string &name, double nowS) override;

private:
    static constexpr int kAcSamples = 4096;
    static constexpr double kAcRate = 1000;   // AC capture samples a second
    static constexpr int kDcSamples = 1000;
    static constexpr double kDcRate = 100;    // DC capture samples a second

    void Update(double nowS);
    // The script repeats every kCycleS (30 s), and the handset is up from 11 s until just before
    // 22 s of each cycle. For example, nowS 41 gives p 11 (off hook), and nowS 52 gives p 22 (on
    // hook). The result depends only on the time, so every reading taken at the same moment
    // agrees.
    static bool OffHook(double nowS) { const double p = std::fmod(nowS, kCycleS); return p >= 11 && p < 22; }
    double LineVoltage(double atS) const;
    double LoopCurrent(double atS) const;
    double BitTime() const;
    void AddBits(int value, int count);
    void AddByte(int byte);
    void StartFsk(double nowS);
    // Where the DC capture stands: samples recorded and the next write position.
    void DcCapture(double nowS, int &count, int &index) const;

    // FSK transmit buffer: bits, and where each byte ends (for the decoder behind it).
    std::vector<uint8_t> bits_;
    // Holds the bit count at the end of each byte's stop bits, together with the byte. A byte
    // counts as received once the number of bits sent reaches its end.
    std::vector<std::pair<size_t, int>> byteEnds_;
    // Every byte added since the last clear, checksum bytes from DATA.ADDXSUM included, since they
    // also go through AddByte. The checksum is recomputed over the whole list on each add.
    std::vector<int> xsumBytes_;
    bool fskOn_ = false;
    // The time at which bit 0 would have started, so that (now - fskStartS_) / BitTime() is the
    // number of bits sent.
    double fskStartS_ = 0;
    // The count of byteEnds_ entries already handed to the decoder. It must be reset whenever the
    // transmission restarts or wraps.
    size_t delivered_ = 0;
    // Last byte completed on the line, kept whether or not the decoder stored it.
    int lastByte_ = 0;
    // voltage ramp
    bool ramping_ = false;
    // The ramp runs from the voltage held when the rate was written, with time measured from that
    // write.
    double rampFromV_ = 0, rampStartS_ = 0;
    // DC capture: recording from an anchor
    double dcAnchorS_ = 0;
    // No DC samples are stored: count and write position are derived from these values at the
    // anchor plus the time since, at kDcRate.
    int dcCount0_ = 0, dcIndex0_ = 0;
    // AC capture
    std::vector<float> ac_;
    // The time up to which AC samples have been produced; it only advances in whole samples.
    double acDoneS_ = 0;
    // MF generation reads active until this time; 0 means stopped.
    double mfUntilS_ = 0;
    // 256 integer registers, addressed by SYSTEM.SUBINDEX masked with 255.
    std::vector<int> sub_;
    // Guards against running the script backwards: Update ignores earlier times.
    double doneS_ = 0; // the script has run up to here
    // Hook state at the previous Update, used to catch edges.
    bool wasOffHook_ = false;
};

// Only the mark bit time is used for both bits; a value of zero or below falls back to 1/1200 s.
double KestrelModel::BitTime() const
{
    const double t = Setting("TONEA.BITTIMEMARK");
    return t > 0 ? t : 1.0 / 1200;
}

double KestrelModel::LineVoltage(double atS) const
{
    const double feed = Setting("TELINT.VOLTAGE") * (Setting("TELINT.REVERSE") != 0 ? -1 : 1);
    if (OffHook(atS)) // a 300 ohm telephone on the loop
        return std::round((LoopCurrent(atS) * 0.3 * (feed < 0 ? -1 : 1) + 0.05 * Wobble(atS, 2)) * 100) / 100;
    return std::round((feed + 0.2 * Wobble(atS, 1)) * 100) / 100;
}

// On hook, or with no feed, only a leakage of 0..0.04 flows. Off hook, the current is
// TELINT.CURRENT, or 25 when that is not positive, within ±0.3, rounded to 0.01.
double KestrelModel::LoopCurrent(double atS) const
{
    if (!OffHook(atS) || Setting("TELINT.VOLTAGE") == 0)
        return std::round(0.02 * (1 + Wobble(atS, 3)) * 100) / 100;
    const double set = Setting("TELINT.CURRENT");
    return std::round(((set > 0 ? set : 25) + 0.3 * Wobble(atS, 4)) * 100) / 100;
}

// A negative value alternates 0, 1, 0, … starting with 0. A count of zero or below adds nothing.
void KestrelModel::AddBits(int value, int count)
{
    for (int i = 0; i < count; ++i)
        bits_.push_back(static_cast<uint8_t>(value < 0 ? i % 2 : value));
}

// Frames the byte as a 0 start bit, eight data bits lowest first, and optional parity. Parity 1
// makes the count of ones odd and 2 makes it even: 0x41 has two ones, so parity 1 adds a 1. At
// least one stop bit always follows. Other byte values are reduced to their low eight bits first.
void KestrelModel::AddByte(int byte)
{
    byte &= 0xFF;
    bits_.push_back(0); // start bit
    int ones = 0;
    for (int b = 0; b < 8; ++b) {
        bits_.push_back(static_cast<uint8_t>(byte >> b & 1));
        ones += byte >> b & 1;
    }
    const int parity = static_cast<int>(Setting("DATA.PARITY"));
    if (parity == 1 || parity == 2)
        bits_.push_back(static_cast<uint8_t>(parity == 1 ? (ones % 2 == 0) : (ones % 2 == 1)));
    AddBits(1, std::max(1, static_cast<int>(Setting("DATA.STOPBITS"))));
    // The end is recorded after the stop bits, so the decoder releases a byte only when its whole
    // frame has gone out.
    byteEnds_.emplace_back(bits_.size(), byte);
    xsumBytes_.push_back(byte);
    if (Setting("DATA.XSUMENABLE") != 0) {
        int value = 0;
        if (Setting("DATA.XSUMTYPE") == 0) { // two's complement of the byte sum
            int sum = 0;
            for (int b : xsumBytes_)
                sum += b;
            // The outer % 256 turns a sum that is a multiple of 256 into 0 rather than 256. For
            // example, bytes 0x01 and 0x02 sum to 3, giving 253.
            value = (256 - sum % 256) % 256;
        } else { // CRC-16/CCITT
            // Starts from 0 and feeds each byte in at the top, highest bit first, over every byte
            // since the last clear.
            unsigned crc = 0;
            for (int b : xsumBytes_) {
                crc ^= static_cast<unsigned>(b) << 8;
                for (int k = 0; k < 8; ++k)
                    crc = crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1;
            }
            value = static_cast<int>(crc & 0xFFFF);
        }
        // The result is only stored; it goes out on the line when DATA.ADDXSUM is written.
        Store("DATA.XSUMVALUE", value);
    }
}

// Transmission runs only with tone A enabled, modulation 1 and a non-empty buffer. The start is
// backdated so sending resumes at TONEA.FSKBITINDEX. Bytes ending at or before that index are
// skipped so they are not decoded again: with 10-bit frames ending at 10 and 20, index 10 leaves
// delivered_ at 1.
void KestrelModel::StartFsk(double nowS)
{
    fskOn_ = Setting("TONEA.ENABLE") != 0 && Setting("TONEA.MODULATION") == 1 && !bits_.empty();
    fskStartS_ = nowS - Setting("TONEA.FSKBITINDEX") * BitTime();
    delivered_ = 0;
    while (delivered_ < byteEnds_.size() && byteEnds_[delivered_].first <= Setting("TONEA.FSKBITINDEX"))
        ++delivered_;
}

// The elapsed time is counted in whole samples at 100 a second. The count saturates at kDcSamples
// while the position wraps. For example, anchoring at 0 with count and index 0 and reading at
// 12.345 s gives 1234 recorded samples, count 1000 and index 234.
void KestrelModel::DcCapture(double nowS, int &count, int &index) const
{
    const int recorded = static_cast<int>(std::floor((nowS - dcAnchorS_) * kDcRate));
    count = std::min(kDcSamples, dcCount0_ + recorded);
    index = (dcIndex0_ + recorded) % kDcSamples;
}

void KestrelModel::Update(double nowS)
{
    // A call at the same time as the last one still runs, but finds no new digits, bits or
    // samples.
    if (nowS < doneS_)
        return;
    // the voltage ramp
    if (ramping_) {
        const double dest = Setting("TELINT.VRAMPDEST"), rate = Setting("TELINT.VRAMPRATE");
        const double step = rate * (nowS - rampStartS_);
        // The step grows linearly with the time since the rate was written. Once it covers the
        // distance, or the rate is not positive, the voltage lands on the destination and the rate
        // is cleared. For example, ramping 48 → 0 at 2 per second reads 42 after 3 s and 0 after
        // 24 s.
        if (rate <= 0 || step >= std::fabs(dest - rampFromV_)) {
            Store("TELINT.VOLTAGE", dest);
            Store("TELINT.VRAMPRATE", 0);
            ramping_ = false;
        } else {
            Store("TELINT.VOLTAGE", std::round((rampFromV_ + (dest > rampFromV_ ? step : -step)) * 100) / 100);
        }
    }
    // the subscriber: a ring is tripped by lifting the handset; digits are dialled
    const bool offHook = OffHook(nowS);
    // Lifting the handset trips the ringing and sets flag bit 1, and hanging up sets bit 2. Edges
    // are seen only at Update times, so an off-hook spell that begins and ends between two calls
    // sets neither bit.
    if (offHook && !wasOffHook_) {
        Store("RING.ENABLE", 0);
        flagWord_ |= 1;
    }
    if (!offHook && wasOffHook_)
        flagWord_ |= 2;
    wasOffHook_ = offHook;
    // Looks back at most four cycles, so a long pause between calls does not loop over every cycle
    // since. Digits from older cycles are not captured.
    const double from = std::max(doneS_, nowS - 4 * kCycleS);
    for (double cycle = std::floor(from / kCycleS) * kCycleS; cycle <= nowS; cycle += kCycleS) {
        for (int n = 0; DialledDigits()[n]; ++n) {
            // Digit n starts 12 s + 0.25 n s into its cycle and lasts 0.12 s. It is captured once,
            // when its stop time falls in (from, nowS]. With DTMF.ENABLE at 0 it is neither
            // captured nor flagged.
            const Digit d = DigitAt(n, cycle + 12 + 0.25 * n);
            if (d.stop > from && d.stop <= nowS && Setting("DTMF.ENABLE") != 0) {
                AddDigit(d);
                flagWord_ |= 4;
            }
        }
    }
    // FSK transmission, decoded by the instrument's own decoder when it is active
    if (fskOn_) {
        // sent is the number of bit times elapsed, fraction included.
        double sent = (nowS - fskStartS_) / BitTime();
        const double total = static_cast<double>(bits_.size());
        // In continuous mode, whole passes are cut off and the decoder starts over, so each pass
        // decodes the bytes again. For example, 20 bits with sent 45 moves the start on by 40 bit
        // times and leaves sent at 5.
        if (sent >= total && Setting("TONEA.FSKCONTINUOUS") != 0) {
            fskStartS_ += std::floor(sent / total) * total * BitTime();
            sent = std::fmod(sent, total);
            delivered_ = 0;
        }
        for (; delivered_ < byteEnds_.size() && byteEnds_[delivered_].first <= sent; ++delivered_) {
            lastByte_ = byteEnds_[delivered_].second;
            // The decoder keeps bytes only while FSK.ACTIVE is set and there is room up to
            // kMaxFskBytes. FSK.COUNT is updated with every stored byte.
            if (Setting("FSK.ACTIVE") != 0 && fsk_.size() < kMaxFskBytes) {
                fsk_.push_back({lastByte_, 1});
                Store("FSK.COUNT", static_cast<double>(fsk_.size()));
            }
        }
        // Published in whole bits, capped at the buffer length. A single pass stops once
        // everything is sent.
        Store("TONEA.FSKBITINDEX", std::min(total, std::floor(sent)));
        if (sent >= total)
            fskOn_ = false;
    }
    // AC capture: record (mode 1) or play (mode 2)
    const int mode = static_cast<int>(Setting("ACCAP.MODE"));
    // due is the number of whole milliseconds since acDoneS_, capped at kAcSamples. acDoneS_
    // advances only by the samples produced, so a fractional millisecond carries to the next call,
    // and a gap longer than 4.096 s is worked off over later calls. Time passes in every mode, so
    // nothing accumulates while idle.
    const int due = static_cast<int>(std::min(static_cast<double>(kAcSamples), std::floor((nowS - acDoneS_) * kAcRate)));
    if (due > 0) {
        acDoneS_ += due / kAcRate;
        if (mode == 1) {
            int index = static_cast<int>(Setting("ACCAP.INDEX")), count = static_cast<int>(Setting("ACCAP.COUNT"));
            for (int i = 0; i < due; ++i) {
                // Each sample gets its own time, counting back from the new acDoneS_.
                const double t = acDoneS_ - (due - i) / kAcRate;
                // Recording writes a 50 Hz sine of 0.35 amplitude, rounded to four decimals, into
                // the ring at ACCAP.INDEX. ACCAP.COUNT saturates at kAcSamples.
                ac_[static_cast<size_t>(index % kAcSamples)] =
                    static_cast<float>(std::round(0.35 * std::sin(2 * 3.14159265358979 * 50 * t) * 1e4) / 1e4);
                index = (index + 1) % kAcSamples;
                count = std::min(kAcSamples, count + 1);
            }
            Store("ACCAP.INDEX", index);
            Store("ACCAP.COUNT", count);
        } else if (mode == 2) {
            // Playback produces no samples; it only advances ACCAP.PLAYINDEX round the ring and
            // counts ACCAP.PLAYCOUNT down. When the count reaches zero, the mode drops back to 0.
            const int left = static_cast<int>(Setting("ACCAP.PLAYCOUNT"));
            const int played = std::min(left, due);
            Store("ACCAP.PLAYINDEX", (static_cast<int>(Setting("ACCAP.PLAYINDEX")) + played) % kAcSamples);
            Store("ACCAP.PLAYCOUNT", left - played);
            if (left - played <= 0)
                Store("ACCAP.MODE", 0);
        }
    }
    doneS_ = nowS;
}

bool KestrelModel::ReadNumber(const std::string &name, double nowS, double &value, std::string &error)
{
    // Update comes first so every reading reflects the current time. The shared timers, DTMF
    // capture, DIO lines and phases are checked before the names below. Unknown names return
    // false, and error is never filled.
    Update(nowS);
    if (ReadCommon(name, nowS, value))
        return true;
    int count = 0, index = 0;
    if (name == "MEASURE.LINEVOLTAGE")
        value = LineVoltage(nowS);
    else if (name == "MEASURE.LOOPCURRENT")
        value = LoopCurrent(nowS);
    else if (name == "TELINT.HOOKDETECT")
        value = OffHook(nowS) ? 1 : 0;
    else if (name == "TONEA.FSKNUMBITS")
        value = static_cast<double>(bits_.size());
    else if (name == "TONEA.FSKACTIVE")
        value = fskOn_ || (Setting("TONEA.FSKHOLDCARRIER") != 0 && Setting("TONEA.MODULATION") == 1 &&
                           Setting("TONEA.ENABLE") != 0) ? 1 : 0;
    else if (name == "SYSTEM.SUBINTEGER") {
        const int sub = static_cast<int>(Setting("SYSTEM.SUBINDEX"));
        // Registers 24 and 25 read as 512 ± 40 of wobble and ignore what was stored. Any other
        // index is masked to 0..255, so 300 reads register 44.
        value = sub == 24 || sub == 25 ? std::round(512 + 40 * Wobble(nowS, 10 + sub)) : sub_[static_cast<size_t>(sub & 255)];
    } else if (name.rfind("DTMF.", 0) == 0 && name != "DTMF.ENABLE" && name.find("FREQT") == std::string::npos &&
               name != "DTMF.MINLEVEL") {
        // Finds the digit being dialled at this moment in the current cycle. When none is
        // sounding, every field reads 0 and DIGIT reads -1. Unlisted DTMF fields return false.
        const Digit *now = nullptr;
        Digit dialled;
        const double cycle = std::floor(nowS / kCycleS) * kCycleS;
        for (int n = 0; DialledDigits()[n] && !now; ++n) {
            dialled = DigitAt(n, cycle + 12 + 0.25 * n);
            if (dialled.start <= nowS && nowS < dialled.stop && Setting("DTMF.ENABLE") != 0)
                now = &dialled;
        }
        const Digit none;
        const Digit &d = now ? *now : none;
        if (name == "DTMF.DIGIT")
            value = now ? d.code : -1;
        else if (name == "DTMF.LOWFREQ")
            value = d.lowFreq;
        else if (name == "DTMF.HIGHFREQ")
            value = d.highFreq;
        else if (name == "DTMF.LOWLEVEL")
            value = d.lowLevel;
        else if (name == "DTMF.HIGHLEVEL")
            value = d.highLevel;
        else
            return false;
    } else if (name == "FSK.COUNT")
        value = static_cast<double>(fsk_.size());
    else if (name == "FSK.BYTEVALUE" || name == "FSK.BYTESTATUS") {
        const double at = Setting("FSK.INDEX");
        // An FSK.INDEX outside the stored bytes reads 0 for both value and status.
        const bool have = at >= 0 && at < fsk_.size();
        value = !have ? 0 : name == "FSK.BYTEVALUE" ? fsk_[static_cast<size_t>(at)].value : fsk_[static_cast<size_t>(at)].status;
    } else if (name == "FSK.LASTBYTE")
        value = lastByte_;
    else if (name == "DCCAP.COUNT" || name == "DCCAP.INDEX") {
        DcCapture(nowS, count, index);
        value = name == "DCCAP.COUNT" ? count : index;
    } else if (name == "DCCAP.VOLTAGE" || name == "DCCAP.CURRENT") {
        DcCapture(nowS, count, index);
        const int read = static_cast<int>(Setting("DCCAP.READINDEX"));
        // The sample at the read position was taken ((index - read - 1) mod 1000) + 1 samples ago,
        // each sample being 0.01 s. For example, index 234 with read 233 gives one sample back
        // (nowS - 0.01), and read equal to index gives 1000 samples (10 s) back. The value is
        // recomputed from the line model at that time.
        const double at = nowS - ((index - read + kDcSamples - 1) % kDcSamples + 1) / kDcRate;
        value = name == "DCCAP.VOLTAGE" ? LineVoltage(at) : LoopCurrent(at);
    } else if (name == "ACCAP.SAMPLE") {
        const int at = static_cast<int>(Setting("ACCAP.SAMPLEINDEX")) % kAcSamples;
        value = ac_[static_cast<size_t>(at)];
        // Each read moves the sample index on, so successive reads walk the buffer.
        Store("ACCAP.SAMPLEINDEX", (at + 1) % kAcSamples);
    } else if (name == "MFGEN.ACTIVE")
        value = nowS < mfUntilS_ ? 1 : 0;
    else if (name == "SYSTEM.ERRORGET")
        value = errorWord_;
    else if (name == "SYSTEM.FLAGGET")
        value = flagWord_;
    else
        return false;
    (void)error;
    return true;
}

bool KestrelModel::ReadText(const std::string &name, double nowS, std::string &text)
{
    // Names other than DCCAP.HEXSTRING return before Update, so they leave the state untouched.
    if (name != "DCCAP.HEXSTRING")
        return false;
    Update(nowS);
    // eight samples of the line voltage (whole volts, two hex digits each) from the read index on
    int count = 0, index = 0;
    DcCapture(nowS, count, index);
    int read = static_cast<int>(Setting("DCCAP.READINDEX"));
    text.clear();
    // Each of the eight samples is the magnitude of the line voltage at its time, rounded to whole
    // volts and kept to one byte: 48 V gives "30". The read index ends eight places further on,
    // wrapping at kDcSamples, so the next read continues from there.
    for (int i = 0; i < 8; ++i, read = (read + 1) % kDcSamples) {
        const double at = nowS - ((index - read + kDcSamples - 1) % kDcSamples + 1) / kDcRate;
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", static_cast<int>(std::lround(std::fabs(LineVoltage(at)))) & 0xFF);
        text += hex;
    }
    Store("DCCAP.READINDEX", read);
    return true;
}

void KestrelModel::Written(const std::string &name, double nowS)
{
    // Time is brought up to the moment of the write before it takes effect. TONEA.ENABLE is also
    // handled by the shared code, which re-anchors the phase, and it additionally restarts FSK
    // here.
    Update(nowS);
    if (CommonWritten(name, nowS)) {
        if (name == "TONEA.ENABLE")
            StartFsk(nowS);
        return;
    }
    const auto number = [&] { return Setting(name.c_str()); };
    if (name == "TELINT.VRAMPRATE") {
        // A ramp runs from the voltage held now. Writing the voltage directly cancels any ramp.
        // The Store calls inside Update do not come back through here.
        ramping_ = number() > 0;
        rampFromV_ = Setting("TELINT.VOLTAGE");
        rampStartS_ = nowS;
    } else if (name == "TELINT.VOLTAGE") {
        ramping_ = false;
        Store("TELINT.VRAMPRATE", 0);
    } else if (name == "DATA.ADDMARK" || name == "DATA.ADDSPACE" || name == "DATA.ADDALTERNATE")
        AddBits(name == "DATA.ADDMARK" ? 1 : name == "DATA.ADDSPACE" ? 0 : -1, static_cast<int>(number()));
    else if (name == "DATA.ADDBYTE" || name == "DATA.ADDCHAR")
        AddByte(static_cast<int>(number()));
    else if (name == "DATA.ADDSTRING") {
        // Each character of the written text goes out as one byte.
        for (char c : props_.Text(props_.IndexOf(name)))
            AddByte(static_cast<unsigned char>(c));
    } else if (name == "DATA.ADDXSUM") {
        // The CRC type sends its high byte first and then the low byte; the sum type sends one
        // byte. Both go through AddByte, so with checksums enabled, DATA.XSUMVALUE is recomputed
        // to include them.
        const int value = static_cast<int>(Setting("DATA.XSUMVALUE"));
        if (Setting("DATA.XSUMTYPE") == 1)
            AddByte(value >> 8);
        AddByte(value & 0xFF);
    } else if (name == "DATA.CLEAR") {
        bits_.clear();
        byteEnds_.clear();
        xsumBytes_.clear();
        fskOn_ = false;
        Store("DATA.XSUMVALUE", 0);
        Store("TONEA.FSKBITINDEX", 0);
    } else if (name == "TONEA.MODULATION" || name == "TONEA.FSKBITINDEX")
        StartFsk(nowS);
    else if (name == "FSK.COUNT") { // keeps the first n bytes
        // Writing a count keeps only the first n bytes. A larger count changes nothing, and a
        // negative one empties the buffer.
        while (fsk_.size() > std::max(0.0, number()))
            fsk_.pop_back();
    } else if (name == "DCCAP.COUNT" || name == "DCCAP.INDEX") {
        int count = 0, index = 0;
        DcCapture(nowS, count, index);
        // Re-anchors at this moment. The written field is taken as given, and the other carries on
        // from its current derived value; for example, writing COUNT 0 restarts the count while
        // the index keeps its place.
        dcCount0_ = name == "DCCAP.COUNT" ? static_cast<int>(number()) : count;
        dcIndex0_ = name == "DCCAP.INDEX" ? static_cast<int>(number()) : index;
        dcAnchorS_ = nowS;
    } else if (name == "ACCAP.SAMPLE") {
        const int at = static_cast<int>(Setting("ACCAP.SAMPLEINDEX")) % kAcSamples;
        ac_[static_cast<size_t>(at)] = static_cast<float>(number());
        // Writes to the same running index that reads use, then advances it.
        Store("ACCAP.SAMPLEINDEX", (at + 1) % kAcSamples);
    } else if (name == "ACCAP.MODE")
        acDoneS_ = nowS;
    else if (name == "MFGEN.ACTIVE" || name == "MFGEN.SYMBOL") {
        // One symbol lasts ONTIME + OFFTIME milliseconds, 0.12 s with the defaults. ACTIVE covers
        // one symbol per character of MFGEN.STRING (at least one), so ten characters run for 1.2
        // s. SYMBOL covers a single symbol, and writing ACTIVE as 0 stops generation at once.
        const double symbolS = (Setting("MFGEN.ONTIME") + Setting("MFGEN.OFFTIME")) / 1000;
        const size_t symbols = name == "MFGEN.SYMBOL" ? 1 : std::max<size_t>(1, props_.Text(props_.IndexOf("MFGEN.STRING")).size());
        mfUntilS_ = name == "MFGEN.ACTIVE" && number() == 0 ? 0 : nowS + symbolS * static_cast<double>(symbols);
    } else if (name == "SYSTEM.SUBVALUE")
        sub_[static_cast<size_t>(static_cast<int>(Setting("SYSTEM.SUBINDEX")) & 255)] = static_cast<int>(number());
    else if (name == "SYSTEM.ERRORSET")
        errorWord_ = static_cast<int>(number());
    else if (name == "SYSTEM.FLAGSET")
        flagWord_ |= static_cast<int>(number());
    else if (name == "SYSTEM.FLAGCLEAR")
        flagWord_ &= ~static_cast<int>(number());
}

} // namespace

// The concrete type stays in this file; callers hold it as a LineModel.
std::unique_ptr<LineModel> MakeKestrelModel(PropertyStore &props, uint32_t seed)
{
    return std::make_unique<KestrelModel>(props, seed);
}

} // namespace mvsim
