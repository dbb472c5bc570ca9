// The parts of the line model that both the MV-4410 and the MV-6620 have.
#include "LineModel.h"

#include <algorithm>
#include <cmath>

namespace mvsim {

namespace {

// Used only by Wobble's sines.
constexpr double kPi = 3.14159265358979323846;

// Keypad position of each digit code: row (low group) and column (high group).
constexpr int kRow[16] = {3, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 0, 1, 2, 3};
// Maps a digit code to its keypad row and column. For example, code 1 gives row 0 and column 0, so
// 697 and 1209 Hz; code 0 gives row 3 and column 1, so 941 and 1336 Hz.
constexpr int kCol[16] = {1, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 2, 3, 3, 3, 3};
constexpr double kLowFreq[4] = {697, 770, 852, 941};
constexpr double kHighFreq[4] = {1209, 1336, 1477, 1633};

struct TimerRate {
    const char *name;
    double perSecond;
};
// The count added per second after a write: FAST advances 1000 a second, the others 1.
constexpr TimerRate kTimers[] = {{"TIMER.FAST", 1000}, {"TIMER.SLOW", 1},    {"TIMER.SYSTEM", 1},
                                 {"TIMER.ONHOOK", 1},  {"TIMER.OFFHOOK", 1}};

} // namespace

LineModel::LineModel(PropertyStore &props, uint32_t seed) : props_(props), seed_(seed) {}

double LineModel::Setting(const char *name) const { return props_.Number(props_.IndexOf(name)); }

// A name the store does not give a positive index for is silently not written.
void LineModel::Store(const char *name, double value)
{
    const int index = props_.IndexOf(name);
    if (index > 0)
        props_.SetNumber(index, value);
}

// A setting that was deliberately written as 0 also counts as fresh and is replaced.
void LineModel::Default(const char *name, double value)
{
    if (Setting(name) == 0)
        Store(name, value);
}

double LineModel::Wobble(double nowS, int key) const
{
    // Seed and key fix a phase of 0..6.282 rad and a period of 5..11 s. The weights 0.7 and 0.3
    // keep the sum within -1..1. The same seed always gives the same curves.
    const double phase = static_cast<double>((seed_ * 2654435761u + static_cast<uint32_t>(key) * 40503u) % 6283) / 1000;
    const double period = 5 + key % 7;
    return 0.7 * std::sin(2 * kPi * nowS / period + phase) + 0.3 * std::sin(2 * kPi * nowS / 1.3 + 2 * phase);
}

LineModel::Digit LineModel::DigitAt(int n, double start)
{
    const char c = DialledDigits()[n];
    Digit d;
    d.code = c == '*' ? 10 : c == '#' ? 11 : c >= 'A' && c <= 'D' ? 12 + (c - 'A') : c - '0';
    d.lowFreq = kLowFreq[kRow[d.code]];
    d.highFreq = kHighFreq[kCol[d.code]];
    // Levels step up by 0.001 per position in the dialled string. Every tone lasts 0.12 s from
    // start.
    d.lowLevel = 0.098 + 0.001 * n;
    d.highLevel = 0.123 + 0.001 * n;
    d.start = start;
    d.stop = start + 0.12;
    return d;
}

// A name never written anchors at 0, so its timer or phase counts from the instrument's start.
double LineModel::AnchorOf(const std::string &name) const
{
    for (const auto &[key, at] : anchors_)
        if (key == name)
            return at;
    return 0;
}

bool LineModel::ReadTimer(const std::string &name, double nowS, double &value) const
{
    for (const TimerRate &t : kTimers) {
        if (name == t.name) {
            // The value last written plus the rate times the time since, to four decimals. For
            // example, FAST written as 0 at 2 s reads 500 at 2.5 s.
            value = std::round((Setting(t.name) + t.perSecond * (nowS - AnchorOf(name))) * 1e4) / 1e4;
            return true;
        }
    }
    return false;
}

// The first write of a name appends an anchor, and later writes move it, so each name appears
// once.
void LineModel::TimerWritten(const std::string &name, double nowS)
{
    for (auto &[key, at] : anchors_) {
        if (key == name) {
            at = nowS;
            return;
        }
    }
    anchors_.emplace_back(name, nowS);
}

void LineModel::AddDigit(const Digit &d)
{
    digits_.push_back(d);
    // Beyond kMaxDigits, the oldest digits are dropped first.
    while (digits_.size() > kMaxDigits)
        digits_.pop_front();
}

bool LineModel::ReadDigitCapture(const std::string &name, double &value) const
{
    if (name.rfind("DTMFCAP.", 0) != 0)
        return false;
    // Strips the eight characters of "DTMFCAP." to leave the field name.
    const std::string field = name.substr(8);
    if (field == "NUMDIGITS") {
        value = static_cast<double>(digits_.size());
        return true;
    }
    const double index = Setting("DTMFCAP.INDEX");
    // An index outside the captured digits makes DIGIT read -1 and the other fields read 0.
    const Digit *d = index >= 0 && index < digits_.size() ? &digits_[static_cast<size_t>(index)] : nullptr;
    const Digit none;
    const Digit &at = d ? *d : none;
    if (field == "DIGIT")
        value = d ? at.code : -1;
    else if (field == "LOWFREQ" || field == "LOFREQ")
        value = at.lowFreq;
    else if (field == "HIGHFREQ" || field == "HIFREQ")
        value = at.highFreq;
    else if (field == "LOWLEVEL" || field == "LOLEVEL")
        value = at.lowLevel;
    else if (field == "HIGHLEVEL" || field == "HILEVEL")
        value = at.highLevel;
    else if (field == "STARTTIME")
        value = at.start;
    else if (field == "STOPTIME")
        value = at.stop;
    else
        return false;
    return true;
}

bool LineModel::ReadCommon(const std::string &name, double nowS, double &value)
{
    if (ReadTimer(name, nowS, value) || ReadDigitCapture(name, value))
        return true;
    if (name == "DIO.INA") { // output A is wired back to input A
        value = Setting("DIO.OUTA") == 1 ? 1 : 0;
        return true;
    }
    if (name == "DIO.INB") { // a 0.5 Hz square wave
        // Reads 1 during the first second of every two.
        value = std::fmod(nowS, 2) < 1 ? 1 : 0;
        return true;
    }
    if (name == "TONEA.PHASE" || name == "TONEB.PHASE" || name == "TONEC.PHASE" || name == "TONED.PHASE" ||
        name == "RING.PHASE") {
        const std::string object = name.substr(0, name.find('.'));
        const double phase = Setting(name.c_str());
        // A disabled generator reads back the phase as written.
        if (Setting((object + ".ENABLE").c_str()) == 0) {
            value = phase;
            return true;
        }
        const double turns = Setting((object + ".FREQ").c_str()) * (nowS - AnchorOf(object));
        // While enabled, the phase moves on from the written value by 360° per turn since the
        // anchor, wrapped below 360 and rounded to 0.1°. For example, 20 Hz over 0.0125 s is 0.25
        // turns, adding 90°.
        value = std::round(std::fmod(phase + 360 * (turns - std::floor(turns)), 360) * 10) / 10;
        return true;
    }
    return false;
}

bool LineModel::CommonWritten(const std::string &name, double nowS)
{
    for (const TimerRate &t : kTimers) {
        if (name == t.name) {
            TimerWritten(name, nowS);
            return true;
        }
    }
    if (name == "DTMFCAP.DELETE") { // the n oldest digits
        // The count written is clamped between 0 and the number of captured digits.
        const double n = std::min<double>(Setting("DTMFCAP.DELETE"), static_cast<double>(digits_.size()));
        digits_.erase(digits_.begin(), digits_.begin() + static_cast<long>(std::max(0.0, n)));
        return true;
    }
    const std::string object = name.substr(0, name.find('.'));
    // Every property of these five objects counts as handled. Only PHASE, FREQ and ENABLE restart
    // the phase clock.
    if (object == "TONEA" || object == "TONEB" || object == "TONEC" || object == "TONED" || object == "RING") {
        const std::string field = name.substr(object.size() + 1);
        if (field == "PHASE" || field == "FREQ" || field == "ENABLE")
            TimerWritten(object, nowS); // the phase runs on from the value written
        return true;
    }
    return false;
}

bool LineModel::ReadNumber(const std::string &name, double nowS, double &value, std::string &)
{
    return ReadCommon(name, nowS, value);
}

bool LineModel::ReadText(const std::string &, double, std::string &) { return false; }

void LineModel::Written(const std::string &name, double nowS) { CommonWritten(name, nowS); }

// An unrecognised name yields no model.
std::unique_ptr<LineModel> MakeLineModel(const std::string &targetName, PropertyStore &props, uint32_t seed)
{
    if (targetName == "MV-4410")
        return MakeKestrelModel(props, seed);
    if (targetName == "MV-6620")
        return MakeOspreyModel(props, seed);
    return nullptr;
}

} // namespace mvsim
