// The MV-6620, a line monitor: it watches a line on which a call comes in on a script
// (ringing, caller identity in FSK, answer, dialled digits, reversal, hang-up,
// disconnection), logs the line events, captures DC and AC samples around them and
// decodes DTMF and FSK. Its serial and USB ports have loop-back plugs.
#include "LineModel.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace mvsim {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Types are single bits, so they can be ORed into the flag word and tested against the capture
// masks.
struct ScriptEvent {
    double at; // seconds into the cycle
    int type;  // 1 no connect, 2 reversal, 4 off hook, 8 on hook, 16 ring start, 32 ring end
};
constexpr ScriptEvent kScript[] = {{4, 16}, {6, 32}, {8, 16}, {10, 32}, {11, 4},  {18, 2},
                                   {21.5, 2}, {22, 8}, {26, 1}, {28, 8}};
constexpr double kCallerIdS = 6.75; // first byte of the caller identity, between the rings
// One byte is ten bit times at 1200 bit/s, about 8.33 ms.
constexpr double kFskByteS = 10.0 / 1200;

// startIndex and length count samples at rate; startIndex is the absolute sample number, so
// startIndex / rate is the time in seconds. triggers holds the event type that started the
// capture.
struct Capture {
    double startIndex = 0, length = 0, triggers = 0, rate = 0;
    double endS = 0; // recording until
};

class OspreyModel : public LineModel {
public:
    // Defaults make the DC capture trigger on all six event types and the AC capture trigger only
    // on ring start (0x10).
    OspreyModel(PropertyStore &props, uint32_t seed) : LineModel(props, seed)
    {
        Default("DCCAP.MASK", 0x3F);
        Default("ACCAP.MASK", 0x10);
        Default("DCCAP.PRECAP", 50);
        Default("DCCAP.POSTCAP", 150);
        Default("ACCAP.PRECAP", 400);
        Default("ACCAP.POSTCAP", 1600);
        Default("FSK.ENABLE", 1);
        Default("USB.ENABLE", 1);
        Default("TONEA.FREQ", 1000);
        Default("DTMF.DETLEVEL", 0.05);
        Default("DTMF.FREQTOL", 2);
        // a DC and an AC capture recorded before the instrument was switched on
        dc_.push_back({0, 200, 0, kDcRate, 0});
        ac_.push_back({0, 400, 0, kAcRate, 0});
    }

    bool ReadNumber(const std::string &name, double nowS, double &value, std::string &error) override;
    void Written(const std::string &name, double nowS) override;
    // Adds count events at 1 ms spacing from time 0, cycling through the six types, for example
    // count 8 gives 1, 2, 4, 8, 16, 32, 1, 2.
    void QueueEvents(int count) override
    {
        static constexpr int kTypes[] = {1, 2, 4, 8, 16, 32};
        for (int i = 0; i < count; ++i)
            AddEvent(kTypes[i % 6], 0.001 * i);
    }

private:
    static constexpr double kDcRate = 100;  // DC samples a second
    static constexpr double kAcRate = 8000; // AC samples a second
    static constexpr size_t kMaxEvents = 1000;
    static constexpr size_t kMaxCaptures = 64;

    void Update(double nowS);
    void AddEvent(int type, double atS);
    static int LineState(double atS);
    static bool Reversed(double atS)
    {
        const double p = std::fmod(atS, kCycleS);
        return p >= 18 && p < 21.5;
    }
    double DcLevel(double atS) const;
    double AcSample(double atS) const;
    bool ReadCapture(std::deque<Capture> &caps, const std::string &prefix, const std::string &field, double nowS,
                     double &value, std::string &error);
    bool ReadPort(std::deque<int> &rx, const std::string &field, double &value);
    static std::string CallerId();

    std::deque<std::pair<int, double>> events_;
    std::deque<Capture> dc_, ac_;
    // Indexed directly by the type bit value; 33 slots reach type 32, and unused slots stay 0.
    double lastEventS_[33] = {};
    double minDc_ = 0, maxDc_ = 0;
    bool rxOverflow_ = false;
    // Script time up to which events, digits and FSK bytes have already been logged; Update only
    // adds what lies after it.
    double doneS_ = 0;
};

std::string OspreyModel::CallerId()
{
    std::string body = std::string("01011200") + DialledDigits(); // date, time and the calling number
    std::string message = std::string(1, '\x04') + static_cast<char>(body.size()) + body;
    int sum = 0;
    for (char c : message)
        sum += static_cast<unsigned char>(c);
    // The checksum byte makes the sum of all bytes a multiple of 256; for example, if the message
    // sums to 304 (48 mod 256), the byte is 208.
    return message + static_cast<char>((256 - sum % 256) % 256);
}

// States: 3 ringing, 1 off hook, 0 no connection, 2 on hook. They follow the script, so on hook
// covers 0 to 4, 6 to 8, 10 to 11, 22 to 26 and from 28 on.
int OspreyModel::LineState(double atS)
{
    const double p = std::fmod(atS, kCycleS);
    if ((p >= 4 && p < 6) || (p >= 8 && p < 10))
        return 3; // ringing
    if (p >= 11 && p < 22)
        return 1; // off hook
    if (p >= 26 && p < 28)
        return 0; // no connection
    return 2;     // on hook
}

double OspreyModel::DcLevel(double atS) const
{
    static constexpr double kLevel[4] = {0, 8, 48, 48};
    // The state picks the base level (48 when on hook or ringing, 8 off hook, 0 with no
    // connection) plus small wobble. The sign flips while reversed and the result is rounded to
    // hundredths, so 19 s into a cycle reads about -8.
    const double level = kLevel[LineState(atS)] + (LineState(atS) == 0 ? 0.01 : 0.2) * Wobble(atS, 1);
    return std::round((Reversed(atS) ? -level : level) * 100) / 100;
}

double OspreyModel::AcSample(double atS) const
{
    // A peak of 70 times the square root of 2 is about 98.99 V; outside ringing, the line carries
    // a 1 kHz tone of 0.25 V rms.
    if (LineState(atS) == 3) // 70 V rms at 20 Hz
        return std::round(70 * std::sqrt(2.0) * std::sin(2 * kPi * 20 * atS) * 1000) / 1000;
    return std::round(0.25 * std::sqrt(2.0) * std::sin(2 * kPi * 1000 * atS) * 1e5) / 1e5;
}

void OspreyModel::AddEvent(int type, double atS)
{
    events_.emplace_back(type, atS);
    while (events_.size() > kMaxEvents)
        events_.pop_front();
    flagWord_ |= type;
    if (type < 33)
        lastEventS_[type] = atS;
    // A capture starts only if its mask has the event bit. For a DC ring start at 4 s: trigger
    // 400, start 350 (50 before), length 50 plus 150 gives 200, and recording ends at 5.5 s. The
    // AC capture at 8000/s gives start 31600, length 2000 and an end at 4.2 s.
    for (auto [caps, prefix, rate] : {std::tuple{&dc_, "DCCAP.", kDcRate}, std::tuple{&ac_, "ACCAP.", kAcRate}}) {
        const int mask = static_cast<int>(Setting((std::string(prefix) + "MASK").c_str()));
        if (!(mask & type))
            continue;
        const double pre = Setting((std::string(prefix) + "PRECAP").c_str());
        // A post count of at least one keeps every capture recording past its trigger.
        const double post = std::max(1.0, Setting((std::string(prefix) + "POSTCAP").c_str()));
        const double trigger = std::floor(atS * rate);
        caps->push_back({std::max(0.0, trigger - pre), trigger - std::max(0.0, trigger - pre) + post, double(type), rate,
                         atS + post / rate});
        while (caps->size() > kMaxCaptures)
            caps->pop_front();
    }
}

// Catches up lazily on each read or write and logs everything due in (doneS_, nowS] in time order.
// Later times are ignored.
void OspreyModel::Update(double nowS)
{
    if (nowS < doneS_)
        return;
    // The catch-up covers at most the last four cycles, so a long gap between calls does not
    // replay the whole history.
    const double from = std::max(doneS_, nowS - 4 * kCycleS);
    const double level = DcLevel(nowS);
    minDc_ = std::min(minDc_, level);
    maxDc_ = std::max(maxDc_, level);
    // The walk starts at the cycle that contains from, and a due item before from in that cycle is
    // skipped by the check below.
    for (double cycle = std::floor(from / kCycleS) * kCycleS; cycle <= nowS; cycle += kCycleS) {
        // events, digits and caller identity bytes in the order they happen
        struct Due {
            double at;
            int kind; // 0 event, 1 digit, 2 FSK byte
            int n;
        };
        std::vector<Due> due;
        for (const ScriptEvent &e : kScript)
            due.push_back({cycle + e.at, 0, e.type});
        for (int n = 0; DialledDigits()[n]; ++n)
            due.push_back({DigitAt(n, cycle + 12 + 0.25 * n).stop, 1, n});
        const std::string id = CallerId();
        for (size_t n = 0; n < id.size(); ++n)
            due.push_back({cycle + kCallerIdS + kFskByteS * static_cast<double>(n + 1), 2, static_cast<int>(n)});
        std::sort(due.begin(), due.end(), [](const Due &a, const Due &b) { return a.at < b.at; });
        for (const Due &d : due) {
            if (d.at <= from || d.at > nowS)
                continue;
            if (d.kind == 0) {
                AddEvent(d.n, d.at);
                // The level just before the event goes into the min and max, so a short state such
                // as ringing shows up even between readings.
                const double lv = DcLevel(d.at - 0.001);
                minDc_ = std::min(minDc_, lv);
                maxDc_ = std::max(maxDc_, lv);
            } else if (d.kind == 1)
                AddDigit(DigitAt(d.n, d.at - 0.12));
            else if (Setting("FSK.ENABLE") != 0 && fsk_.size() < kMaxFskBytes)
                fsk_.push_back({static_cast<unsigned char>(id[static_cast<size_t>(d.n)]), 1});
        }
    }
    doneS_ = nowS;
}

bool OspreyModel::ReadCapture(std::deque<Capture> &caps, const std::string &prefix, const std::string &field,
                              double nowS, double &value, std::string &error)
{
    const double index = Setting((prefix + "INDEX").c_str());
    // The selected capture comes from the INDEX setting; an index out of range leaves no capture
    // and most fields read 0.
    Capture *cap = index >= 0 && index < caps.size() ? &caps[static_cast<size_t>(index)] : nullptr;
    const auto recorded = [&](const Capture &c) {
        // Samples count as recorded only up to now. For example, a 200-sample DC capture ending at
        // 5.5 s reads 200 minus 50, that is 150, at 5.0 s.
        return nowS >= c.endS ? c.length : std::max(0.0, c.length - std::ceil((c.endS - nowS) * c.rate));
    };
    if (field == "NUMCAPS")
        value = static_cast<double>(caps.size());
    else if (field == "ACTIVE")
        value = std::any_of(caps.begin(), caps.end(), [&](const Capture &c) { return nowS < c.endS; }) ? 1 : 0;
    else if (field == "STARTINDEX")
        value = cap ? cap->startIndex : 0;
    else if (field == "STARTTIME")
        value = cap ? std::round(cap->startIndex / cap->rate * 1e4) / 1e4 : 0;
    else if (field == "LENGTH")
        value = cap ? recorded(*cap) : 0;
    else if (field == "TRIGGERS")
        value = cap ? cap->triggers : 0;
    else if (field == "READSAMPLE") {
        const double at = Setting((prefix + "READINDEX").c_str());
        // A missing sample still counts as handled: true is returned with the error text set and
        // value untouched.
        if (!cap || at < cap->startIndex || at >= cap->startIndex + recorded(*cap)) {
            error = "No sample at this index";
            return true;
        }
        const double t = at / cap->rate;
        value = prefix == "DCCAP." ? DcLevel(t) : AcSample(t);
        // READINDEX moves on by one after each read, so repeated reads walk through the capture
        // sample by sample.
        Store((prefix + "READINDEX").c_str(), at + 1);
    } else
        return false;
    return true;
}

bool OspreyModel::ReadPort(std::deque<int> &rx, const std::string &field, double &value)
{
    if (field == "RXCOUNT")
        value = static_cast<double>(rx.size());
    else if (field == "TXFREE")
        value = static_cast<double>(kMaxCommBytes);
    else if (field == "GETBYTE") {
        // An empty queue reads -1 and stays empty.
        value = rx.empty() ? -1 : rx.front();
        if (!rx.empty())
            rx.pop_front();
    } else
        return false;
    return true;
}

bool OspreyModel::ReadNumber(const std::string &name, double nowS, double &value, std::string &error)
{
    // Update runs first, so every event due by now is logged before any count or list is read.
    Update(nowS);
    if (ReadCommon(name, nowS, value))
        return true;
    // The object is the text before the first dot and the field the text after it, for example
    // "DCCAP" and "LENGTH".
    const std::string object = name.substr(0, name.find('.'));
    const std::string field = name.substr(object.size() + 1);
    if (object == "DCCAP")
        return ReadCapture(dc_, "DCCAP.", field, nowS, value, error);
    if (object == "ACCAP")
        return ReadCapture(ac_, "ACCAP.", field, nowS, value, error);
    if (object == "COMM" && field == "RXSTATUS") {
        value = rxOverflow_ ? 1 : 0;
        // Reading the status clears the overflow flag, so a second read gives 0 until a new
        // overflow.
        rxOverflow_ = false;
        return true;
    }
    if (object == "COMM" && field == "RTS") {
        value = Setting("COMM.CTS"); // the plug ties RTS to CTS
        return true;
    }
    if (object == "COMM")
        return ReadPort(commRx_, field, value);
    if (object == "USB" && field == "STATUS") {
        value = Setting("USB.ENABLE") != 0 ? 1 : 0;
        return true;
    }
    if (object == "USB")
        return ReadPort(usbRx_, field, value);
    const int state = LineState(nowS);
    if (name == "DC.LEVEL" || name == "DC.AVERAGEDC")
        value = DcLevel(nowS);
    else if (name == "DC.LINESTATE")
        value = state;
    else if (name == "DC.REVERSE")
        value = Reversed(nowS) ? 0 : 1;
    else if (name == "DC.ACLEVEL")
        value = std::round((state == 3 ? 70 + 0.5 * Wobble(nowS, 5) : 0.25 + 0.01 * Wobble(nowS, 5)) * 100) / 100;
    else if (name == "DC.RINGLEVEL" || name == "DC.RINGFREQ" || name == "DC.RINGDC") {
        // The ring readings stay 0 until the first ring at 4 s into the run, and then keep the
        // ring values.
        const bool rung = nowS >= 4;
        value = !rung ? 0 : name == "DC.RINGLEVEL" ? 70 + std::round(30 * Wobble(nowS, 6)) / 100
                : name == "DC.RINGFREQ"           ? 20 + std::round(5 * Wobble(nowS, 7)) / 100
                                                  : 48;
    } else if (name == "DC.MIN" || name == "DC.MAX") {
        value = name == "DC.MIN" ? minDc_ : maxDc_;
        if (name == "DC.MAX") // the next pair of readings starts afresh
            minDc_ = maxDc_ = DcLevel(nowS);
    } else if (name == "EVENT.NUMEVENTS")
        value = static_cast<double>(events_.size());
    else if (name == "EVENT.TYPE" || name == "EVENT.TIME") {
        // An index out of range reads type 0 and time 0.
        const double at = Setting("EVENT.INDEX");
        const bool have = at >= 0 && at < events_.size();
        const auto &e = have ? events_[static_cast<size_t>(at)] : std::pair<int, double>{0, 0};
        value = name == "EVENT.TYPE" ? e.first : std::round(e.second * 1e4) / 1e4;
    } else if (name.rfind("TIME.", 0) == 0) {
        // Each field maps to its event type bit; an unknown field returns false.
        const int type = field == "ONHOOK" ? 8 : field == "OFFHOOK" ? 4 : field == "NC" ? 1 : field == "REVERSE" ? 2
                       : field == "RINGSTART" ? 16 : field == "RINGSTOP" ? 32 : 0;
        if (type == 0)
            return false;
        value = std::round(lastEventS_[type] * 1e4) / 1e4;
    } else if (name.rfind("DTMF.", 0) == 0) {
        const Digit *now = nullptr;
        Digit dialled;
        const double cycle = std::floor(nowS / kCycleS) * kCycleS;
        // The search looks only at this cycle's digits, 0.25 s apart from 12 s on, and stops at
        // the first whose [start, stop) span covers now.
        for (int n = 0; DialledDigits()[n] && !now; ++n) {
            dialled = DigitAt(n, cycle + 12 + 0.25 * n);
            if (dialled.start <= nowS && nowS < dialled.stop)
                now = &dialled;
        }
        const Digit none;
        const Digit &d = now ? *now : none;
        if (field == "DIGIT")
            value = now ? d.code : -1;
        else if (field == "LOFREQ")
            value = d.lowFreq;
        else if (field == "HIFREQ")
            value = d.highFreq;
        else if (field == "LOLEVEL")
            value = d.lowLevel;
        else if (field == "HILEVEL")
            value = d.highLevel;
        else if (field == "ALLLEVEL")
            value = std::round(std::hypot(d.lowLevel, d.highLevel) * 1e4) / 1e4;
        else if (field == "STARTTIME" || field == "STOPTIME") {
            // Between digits, the start and stop times fall back to the last logged digit.
            const Digit last = digits_.empty() ? none : digits_.back();
            const Digit &shown = now ? d : last;
            value = field == "STARTTIME" ? shown.start : shown.stop;
        } else
            return false;
    } else if (name == "FSK.RXCOUNT")
        value = static_cast<double>(fsk_.size());
    else if (name == "FSK.BYTE" || name == "FSK.BYTESTATUS") {
        const double at = Setting("FSK.INDEX");
        const bool have = at >= 0 && at < fsk_.size();
        if (name == "FSK.BYTESTATUS")
            value = have ? fsk_[static_cast<size_t>(at)].status : 0;
        else {
            value = have ? fsk_[static_cast<size_t>(at)].value : 0;
            if (have) // reading a byte moves on to the next
                Store("FSK.INDEX", at + 1);
        }
    } else if (name == "FSK.MARKTIME")
        value = nowS < kCallerIdS ? 0 : std::round((0.15 + 0.002 * Wobble(nowS, 8)) * 1e4) / 1e4;
    else if (name == "FSK.LEVEL")
        value = std::round((0.12 + 0.01 * Wobble(nowS, 9)) * 1e4) / 1e4;
    else if (name == "BEEP.TIME")
        value = std::max(0.0, std::round((Setting("BEEP.TIME") - (nowS - AnchorOf(name))) * 1000) / 1000);
    else if (name == "SYSTEM.GETERROR")
        value = errorWord_;
    else if (name == "SYSTEM.GETINTFLAGS")
        value = flagWord_;
    else
        return false;
    return true;
}

void OspreyModel::Written(const std::string &name, double nowS)
{
    Update(nowS);
    if (CommonWritten(name, nowS))
        return;
    // This is the number just written, used as a count, a byte or a flag mask below.
    const double number = Setting(name.c_str());
    // Removes the n oldest entries, with n clamped to the queue size.
    const auto dropOldest = [](auto &queue, double n) {
        queue.erase(queue.begin(), queue.begin() + static_cast<long>(std::clamp(n, 0.0, double(queue.size()))));
    };
    // Loop-back: sent bytes arrive in the port's own receive queue. Bytes beyond kMaxCommBytes are
    // dropped and set the overflow flag.
    const auto send = [&](std::deque<int> &rx, const std::string &bytes) {
        for (char c : bytes) {
            if (rx.size() >= kMaxCommBytes)
                rxOverflow_ = true;
            else
                rx.push_back(static_cast<unsigned char>(c));
        }
    };
    // Deletes max(1, number) events from the selected one on, clamped to the end of the log.
    if (name == "EVENT.DELETE") // from the selected event on
        events_.erase(events_.begin() + static_cast<long>(std::clamp(Setting("EVENT.INDEX"), 0.0, double(events_.size()))),
                      events_.begin() + static_cast<long>(std::clamp(Setting("EVENT.INDEX") + std::max(1.0, number), 0.0,
                                                                     double(events_.size()))));
    else if (name == "FSK.DELETE")
        dropOldest(fsk_, number);
    else if (name == "DCCAP.DELETE")
        dropOldest(dc_, number);
    else if (name == "ACCAP.DELETE")
        dropOldest(ac_, number);
    else if (name == "DCCAP.ACTIVE" || name == "ACCAP.ACTIVE") { // 0 ends the recording now
        auto &caps = name == "DCCAP.ACTIVE" ? dc_ : ac_;
        for (Capture &c : caps) {
            if (number == 0 && nowS < c.endS) {
                // Ending early cuts off the samples not yet recorded, with the same arithmetic as
                // the LENGTH reading.
                c.length = std::max(0.0, c.length - std::ceil((c.endS - nowS) * c.rate));
                c.endS = nowS;
            }
        }
    } else if (name == "BEEP.TIME")
        TimerWritten(name, nowS);
    else if (name == "COMM.SENDBYTE")
        send(commRx_, std::string(1, static_cast<char>(static_cast<int>(number) & 0xFF)));
    else if (name == "COMM.SENDSTRING")
        send(commRx_, props_.Text(props_.IndexOf(name)));
    else if (name == "COMM.INIT") {
        // Clearing both the queue and the overflow flag restarts the port from empty.
        commRx_.clear();
        rxOverflow_ = false;
    } else if ((name == "USB.SENDBYTE" || name == "USB.SENDSTRING") && Setting("USB.ENABLE") != 0)
        send(usbRx_, name == "USB.SENDBYTE" ? std::string(1, static_cast<char>(static_cast<int>(number) & 0xFF))
                                            : props_.Text(props_.IndexOf(name)));
    else if (name == "SYSTEM.SETERROR")
        errorWord_ = static_cast<int>(number);
    else if (name == "SYSTEM.SETINTFLAGS")
        flagWord_ |= static_cast<int>(number);
    else if (name == "SYSTEM.CLEARINTFLAGS")
        flagWord_ &= ~static_cast<int>(number);
}

} // namespace

// The model is known outside this file only through the LineModel interface this factory returns.
std::unique_ptr<LineModel> MakeOspreyModel(PropertyStore &props, uint32_t seed)
{
    return std::make_unique<OspreyModel>(props, seed);
}

} // namespace mvsim
