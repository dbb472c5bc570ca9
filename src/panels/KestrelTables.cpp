// The MV-4410 panel as tables: one row per control, one step per reading.
#include "KestrelTables.h"

#include "ChildRows.h"

#include <algorithm>

namespace kestrel
{
using namespace rows;
using namespace rows::child;

namespace
{

// A box whose Enter writes nothing (its value is a button's).
Row Value(const char *Control, const char *Caption)
{
    Row r = Field(Control, Caption);
    // With Nothing, ChildPanel::After refreshes the tab on Enter unless the box is on the
    // QuietTab.
    r.Write = WriteKind::Nothing;
    return r;
}
Row Push(const char *Control, const char *Caption, const char *Property, WriteKind Write, const char *Source = "",
         double Constant = 0, ValueType Type = ValueType::Single)
{
    // Source names the box that a FromNumber or FromText button reads, and Constant is the number
    // a Constant button sends.
    return Button(Control, Caption, Property, Write, Type, Source, Constant);
}

// kLineImp serves both the line impedance and the balance lists.
const std::vector<std::string> kLineImp = {"0: 600 ohm", "1: 900 ohm", "2: TBR-21", "3: Socket"};
// kShapes serves the ring wave shape and all four tone wave shapes.
const std::vector<std::string> kShapes = {"0: Sine", "1: Triangle", "2: Square", "3: User"};
// The Bnc Out list repeats these six entries and adds three more.
const std::vector<std::string> kSources = {"0: Off", "1: Ti Rx", "2: Hybrid", "3: Bnc In", "4: Gen", "5: Ti Tx"};

std::vector<PanelRow> ReadingsRows()
{
    // These rows become Tables.Status, where ChildPanel indexes list rows too; cmbReadingUnits is
    // left out because its ReadId is 0.
    return {
        Reading("labReading(1)", "AC:", "MEASURE.LEVEL", 100, Level()),
        Reading("labReading(2)", "Hz", "MEASURE.FREQ", 101, "0.00"),
        List("cmbReadingUnits", "", "", 0, {"dBm", "dBV", "mVrms"}).Start(0),
        Reading("labReading(0)", "Volt:", "MEASURE.LINEVOLTAGE", 102, "0.00"),
        Reading("labReading(3)", "Curr:", "MEASURE.LOOPCURRENT", 103, "0.00"),
        Reading("labReading(4)", "Unbal:", "MEASURE.UNBALANCE", 104, "0.00"),
        Reading("labReading(5)", "Hook:", "TELINT.HOOKDETECT", 120, Words("on-hk", "OFF-HK")),
        Reading("labReading(6)", "# Dtmf Cap:", "DTMFCAP.NUMDIGITS", 550, Plain()),
    };
}

PanelTab MainTab()
{
    // In Qt captions, && shows a single ampersand.
    const char *ti = "Tel. Int:", *ring = "Ringing:", *meas = "Measure && Filters:";
    PanelTab t{"Main"};
    // The Lst rows here have ReadIds above 1 and an empty show rule, so their answers set list
    // positions through ChildPanel rather than a show rule.
    t.Rows = {
        Chk("chkTelIntSetting(0)", "Reverse", "TELINT.REVERSE", 121, CheckBox()).In(ti),
        Chk("chkTelIntSetting(1)", "OSI", "TELINT.OSI", 122, CheckBox()).In(ti),
        Chk("chkTelIntSetting(2)", "Meas OSP", "TELINT.MEASPOINT", 126, CheckBox()).In(ti),
        Chk("chkTelIntSetting(3)", "Meas LG", "TELINT.MEASRANGE", 127, CheckBox()).In(ti),
        Lst("cmbTelIntSetting(0)", "Line Imp.", "TELINT.LINEIMP", 125, kLineImp).In(ti),
        Lst("cmbTelIntSetting(1)", "Balance", "TELINT.BALANCE", 128, kLineImp).In(ti),
        Box("txtTelIntSetting(0)", "Line V:", "TELINT.VOLTAGE", 123, "0.0").In(ti),
        Box("txtTelIntSetting(1)", "Loop I:", "TELINT.CURRENT", 124, "0.0").UnitText("(-1 = const V feed)").In(ti),
        Box("txtTelIntSetting(2)", "Hk Thr:", "TELINT.HOOKTHRESHOLD", 131, "0.0").In(ti),
        Box("txtTelIntSetting(5)", "Vr Dest:", "TELINT.VRAMPDEST", 132, "0.0").In(ti),
        Box("txtTelIntSetting(6)", "Vr Rate:", "TELINT.VRAMPRATE", 133, "0.000").In(ti),
        Box("txtTelIntSetting(3)", "Gen Gain:", "TELINT.GENGAIN", 129, "0.0").In(ti),
        Box("txtTelIntSetting(4)", "Bnc in Gain:", "TELINT.BNCINGAIN", 130, "0.0").In(ti),
        Chk("chkRingSetting", "Enable", "RING.ENABLE", 140).In(ring),
        Box("txtRingSetting(0)", "Freq:", "RING.FREQ", 141, "0.0").In(ring),
        Box("txtRingSetting(1)", "Level:", "RING.LEVEL", 142, "0.0").In(ring),
        Box("txtRingSetting(2)", "Phase:", "RING.PHASE", 143, "0.0").Hold(RingPhase).In(ring),
        Box("txtRingSetting(3)", "DC:", "RING.DCLEVEL", 145, "0.0").In(ring),
        Lst("cmbRingSetting", "Wave Shape", "RING.WAVESHAPE", 144, kShapes).Start(0).In(ring),
        Lst("cmbMeasureSetting", "Filter:", "FILTER.TYPE", 152,
            {"0: none", "1: lpf(n=4)", "2: hpf(n=4)", "3: lpf+hpf", "4: bandpass", "5: notch", "6: dual notch",
             "7: DTMF lpf", "8: DTMF hpf", "9: c-message"}).In(meas),
        Box("txtMeasureSetting(0)", "smooth (ac/dc)", "MEASURE.SMOOTHING", 150, "0.0000").In(meas),
        Box("txtMeasureSetting(6)", "", "MEASURE.DCSMOOTHING", 158, "0.0000").In(meas),
        Box("txtMeasureSetting(1)", "File(H/L)", "FILTER.HIFREQ", 153, "0.0").In(meas),
        Box("txtMeasureSetting(3)", "", "FILTER.LOFREQ", 154, "0.0").In(meas),
        Box("txtMeasureSetting(2)", "N(1/2)", "FILTER.N1FREQ", 156, "0.0").In(meas),
        Box("txtMeasureSetting(4)", "", "FILTER.N2FREQ", 157, "0.0").In(meas),
        Box("txtMeasureSetting(5)", "Notch:", "FILTER.NUMNOTCH", 155, "0.0").In(meas),
        Reading("labMeasureReading", "", "MEASURE.NOTCHLEVEL", 151, "0.0000").In(meas),
        Lst("cmbSourceSetting(0)", "Meter:", "SOURCE.METER", 160, kSources).In(meas),
        Lst("cmbSourceSetting(1)", "Ana.:", "SOURCE.ANALYZER", 161, kSources).In(meas),
        Lst("cmbSourceSetting(2)", "Bnc Out:", "SOURCE.BNCOUTPUT", 162,
            {"0: Off", "1: Ti Rx", "2: Hybrid", "3: Bnc In", "4: Gen", "5: Ti Tx", "6: Meter", "7: Thd filter",
             "8: AA filter"}).In(meas),
    };
    // Refresh reads every setting row of the tab under that row's own IDnum, so each answer
    // reaches its row.
    t.Refresh = {Read("TELINT.REVERSE", 121),       Read("TELINT.OSI", 122),        Read("TELINT.VOLTAGE", 123),
                 Read("TELINT.CURRENT", 124),       Read("TELINT.LINEIMP", 125),    Read("TELINT.MEASPOINT", 126),
                 Read("TELINT.MEASRANGE", 127),     Read("TELINT.BALANCE", 128),    Read("TELINT.GENGAIN", 129),
                 Read("TELINT.BNCINGAIN", 130),     Read("TELINT.HOOKTHRESHOLD", 131), Read("TELINT.VRAMPDEST", 132),
                 Read("TELINT.VRAMPRATE", 133),     Read("RING.ENABLE", 140),       Read("RING.FREQ", 141),
                 Read("RING.LEVEL", 142),           Read("RING.PHASE", 143),        Read("RING.WAVESHAPE", 144),
                 Read("RING.DCLEVEL", 145),         Read("MEASURE.SMOOTHING", 150), Read("MEASURE.DCSMOOTHING", 158),
                 Read("SOURCE.METER", 160),         Read("SOURCE.ANALYZER", 161),   Read("SOURCE.BNCOUTPUT", 162),
                 Read("FILTER.TYPE", 152),          Read("FILTER.HIFREQ", 153),     Read("FILTER.LOFREQ", 154),
                 Read("FILTER.NUMNOTCH", 155),      Read("FILTER.N1FREQ", 156),     Read("FILTER.N2FREQ", 157)};
    // Ring phase is polled only through ReadUnless on the RingPhase flag its box holds.
    // HookStep(RampWatchHook) is where KestrelPanel's OnHook adds the ramp-watch reads.
    t.Poll = {ReadUnless(RingPhase, "RING.PHASE", 143), Read("MEASURE.NOTCHLEVEL", 151), HookStep(RampWatchHook)};
    return t;
}

// Builds the four tone frames in one loop, then the FSK/AM and noise frames, and finally hands
// every txtToneSetting box to the panel's own writes.
PanelTab TonesTab()
{
    PanelTab t{"Tones"};
    const char *names[4] = {"TONEA", "TONEB", "TONEC", "TONED"};
    static const char *checks[4] = {"chkToneSetting(0)", "chkToneSetting(1)", "chkToneSetting(2)", "chkToneSetting(3)"};
    static const char *captions[4] = {"A On", "B On", "C On", "D On"};
    static const char *frames[4] = {"Tone A", "Tone B", "Tone C", "Tone D"};
    // Rows keep the const char* from c_str(), so these strings are static and live as long as the
    // tables; calling TonesTab again would rewrite them in place.
    static std::string props[4][5], boxes[4][4];
    const Flag phaseFlags[4] = {ToneAPhase, ToneBPhase, ToneCPhase, ToneDPhase};
    for (int n = 0; n < 4; ++n) {
        const std::string o = names[n];
        const std::string p[5] = {o + ".ENABLE", o + ".FREQ", o + ".LEVEL", o + ".PHASE", o + ".WAVESHAPE"};
        std::copy(p, p + 5, props[n]);
        // Box numbers interleave by property as txtToneSetting(4k+n): for tone n=2, freq is (2),
        // level (6) and phase (10).
        for (int k = 0; k < 3; ++k)
            boxes[n][k] = "txtToneSetting(" + std::to_string(4 * k + n) + ")";
        boxes[n][3] = "cmbToneSetting(" + std::to_string(n) + ")";
        // IDnums step by 4 per property: tone n=2 takes 202 for enable, 206 freq, 210 level, 214
        // phase and 218 shape.
        t.Rows.push_back(Chk(checks[n], captions[n], props[n][0].c_str(), 200 + n).In(frames[n]));
        t.Rows.push_back(Box(boxes[n][0].c_str(), "Freq:", props[n][1].c_str(), 204 + n, "0.0").In(frames[n]));
        t.Rows.push_back(Box(boxes[n][1].c_str(), "Level:", props[n][2].c_str(), 208 + n, "0.000").In(frames[n]));
        t.Rows.push_back(
            Box(boxes[n][2].c_str(), "Phase:", props[n][3].c_str(), 212 + n, "0.0").Hold(phaseFlags[n]).In(frames[n]));
        t.Rows.push_back(Lst(boxes[n][3].c_str(), "Shape:", props[n][4].c_str(), 216 + n, kShapes).Start(0).In(frames[n]));
    }
    const char *fsk = "Tone A Fsk / AM:", *noise = "Noise:";
    const std::vector<PanelRow> rest = {
        Box("txtToneSetting(12)", "Mark Freq/Level:", "TONEA.FREQMARK", 220, "0.0").In(fsk),
        Box("txtToneSetting(13)", "", "TONEA.LEVELMARK", 221, "0.0000").In(fsk),
        Box("txtToneSetting(14)", "Mark/Space Time:", "TONEA.BITTIMESPACE", 222, "0.000000").In(fsk),
        Box("txtToneSetting(15)", "", "TONEA.BITTIMEMARK", 223, "0.000000").In(fsk),
        Box("txtToneSetting(16)", "Bit Index/Number:", "TONEA.FSKBITINDEX", 224, "0").Hold(FskBitIndex).In(fsk),
        Reading("labToneReading(0)", "", "TONEA.FSKNUMBITS", 225, "0").In(fsk),
        Chk("chkToneSetting(5)", "Hold", "TONEA.FSKHOLDCARRIER", 227).In(fsk),
        Chk("chkToneSetting(4)", "Cont.", "TONEA.FSKCONTINUOUS", 226).In(fsk),
        Reading("labToneReading(1)", "fsk:", "TONEA.FSKACTIVE", 230, Words("off", "ON")).In(fsk),
        Box("txtToneSetting(17)", "AM Depth:", "TONEA.AMDEPTH", 229, "0.0").In(fsk),
        Lst("cmbToneSetting(4)", "Mod:", "TONEA.MODULATION", 228, {"0: Tone", "1: Fsk data", "2: AM", "3: Fsk Ext"}).In(fsk),
        Chk("chkToneSetting(6)", "Enable", "NOISE.ENABLE", 240).In(noise),
        Box("txtToneSetting(18)", "Level:", "NOISE.LEVEL", 241, "0.000").In(noise),
    };
    // The FSK and noise rows are appended before the loop below, so txtToneSetting(12) to (18)
    // also become WriteKind::Nothing.
    t.Rows.insert(t.Rows.end(), rest.begin(), rest.end());
    for (PanelRow &r : t.Rows) // the panel converts their text with the locale's rules
        if (IsToneBox(r.Control))
            r.Write = WriteKind::Nothing;
    // One read per setting row; tone B's phase (213) comes from the poll only.
    t.Refresh = {Read("TONEB.ENABLE", 201),       Read("TONEB.FREQ", 205),          Read("TONEB.LEVEL", 209),
                 Read("TONEB.WAVESHAPE", 217),    Read("TONEC.ENABLE", 202),        Read("TONEC.FREQ", 206),
                 Read("TONEC.LEVEL", 210),        Read("TONEC.PHASE", 214),         Read("TONEC.WAVESHAPE", 218),
                 Read("TONED.ENABLE", 203),       Read("TONED.FREQ", 207),          Read("TONED.LEVEL", 211),
                 Read("TONED.PHASE", 215),        Read("TONED.WAVESHAPE", 219),     Read("TONEA.ENABLE", 200),
                 Read("TONEA.FREQ", 204),         Read("TONEA.LEVEL", 208),         Read("TONEA.PHASE", 212),
                 Read("TONEA.WAVESHAPE", 216),    Read("TONEA.FREQMARK", 220),      Read("TONEA.LEVELMARK", 221),
                 Read("TONEA.BITTIMESPACE", 222), Read("TONEA.BITTIMEMARK", 223),   Read("TONEA.FSKBITINDEX", 224),
                 Read("TONEA.FSKCONTINUOUS", 226), Read("TONEA.FSKHOLDCARRIER", 227), Read("TONEA.AMDEPTH", 229),
                 Read("TONEA.MODULATION", 228),   Read("NOISE.ENABLE", 240),        Read("NOISE.LEVEL", 241)};
    // Each box that holds a flag is polled through ReadUnless on that same flag; FSKNUMBITS and
    // FSKACTIVE are polled every cycle.
    t.Poll = {ReadUnless(ToneBPhase, "TONEB.PHASE", 213), ReadUnless(ToneCPhase, "TONEC.PHASE", 214),
              ReadUnless(ToneDPhase, "TONED.PHASE", 215), ReadUnless(ToneAPhase, "TONEA.PHASE", 212),
              ReadUnless(FskBitIndex, "TONEA.FSKBITINDEX", 224), Read("TONEA.FSKNUMBITS", 225),
              Read("TONEA.FSKACTIVE", 230)};
    return t;
}

PanelTab TimerIoDtmfTab()
{
    const char *tm = "Timers:", *io = "I/O:", *sw = "Switcher:", *dtmf = "Dtmf:", *echo = "Echo:";
    PanelTab t{"Timer, IO, Dtmf"};
    // Max(10) and Max(9) are applied after the Max(8) that Box sets.
    t.Rows = {
        Box("txtTimerSetting(0)", "Fast:", "TIMER.FAST", 250, "0.0000").Max(10).Hold(TimerFast).In(tm),
        Box("txtTimerSetting(1)", "Slow:", "TIMER.SLOW", 251, "0.0000").Max(10).Hold(TimerSlow).In(tm),
        Box("txtTimerSetting(2)", "System:", "TIMER.SYSTEM", 252, "0.0000").Max(10).Hold(TimerSystem).In(tm),
        Box("txtTimerSetting(3)", "On-Hook:", "TIMER.ONHOOK", 253, "0.0000").Max(10).Hold(TimerOnHook).In(tm),
        Box("txtTimerSetting(4)", "Off-Hook:", "TIMER.OFFHOOK", 254, "0.0000").Max(10).Hold(TimerOffHook).In(tm),
        Box("txtTimerSetting(5)", "Int Period:", "TIMER.INTPERIOD", 249, "0.0000").Max(10).Hold(TimerIntPeriod).In(tm),
        Lst("cmbIoSetting(0)", "out A", "DIO.OUTA", 255, {"0: low", "1: high", "2: off-hk"}).In(io),
        Lst("cmbIoSetting(1)", "out B", "DIO.OUTB", 256, {"0: low", "1: high", "2: fsk"}).In(io),
        Lst("cmbIoSetting(2)", "out C", "DIO.OUTC", 257, {"0: low", "1: high"}).In(io),
        Reading("labIoReading(0)", "in A", "DIO.INA", 258, Plain()).In(io),
        Reading("labIoReading(1)", "in B", "DIO.INB", 259, Plain()).In(io),
        Reading("labIoReading(2)", "Adc C#4", "SYSTEM.SUBINTEGER", 20001, Plain()).In(io),
        Reading("labIoReading(3)", "Adc C#6", "SYSTEM.SUBINTEGER", 20002, Plain()).In(io),
        Chk("chkSwitcher", "Enable Switcher", "SYSTEM.SUBVALUE", 0).In(sw),
        Box("txtSwitcher", "Vset (0-255)", "SYSTEM.SUBVALUE", 0, ShowRule{}).In(sw),
        Chk("chkDtmfSetting", "Enable", "DTMF.ENABLE", 500).In(dtmf),
        Box("txtDtmfSetting(0)", "F. tol", "DTMF.FREQTOL", 501, "0.0").Max(9).UnitText("0-2").In(dtmf),
        Box("txtDtmfSetting(1)", "F. Time", "DTMF.FREQTIME", 502, "0.0").Max(9).UnitText("2-20").In(dtmf),
        Box("txtDtmfSetting(2)", "Min. L", "DTMF.MINLEVEL", 503, "0.0000").Max(9).In(dtmf),
        Reading("labDtmfReading(0)", "Digit", "DTMF.DIGIT", 504, Plain()).In(dtmf),
        Reading("labDtmfReading(1)", "Low L/F", "DTMF.LOWLEVEL", 506, "0.0000").In(dtmf),
        Reading("labDtmfReading(2)", "", "DTMF.LOWFREQ", 505, "0.0").In(dtmf),
        Reading("labDtmfReading(3)", "High L/F", "DTMF.HIGHLEVEL", 508, "0.0000").In(dtmf),
        Reading("labDtmfReading(4)", "", "DTMF.HIGHFREQ", 507, "0.0").In(dtmf),
        Box("txtEchoSetting(0)", "Tap#", "ECHO.TAPINDEX", 510, Plain()).Max(9).UnitText("(1-3)").In(echo),
        Box("txtEchoSetting(1)", "Tap Delay", "ECHO.TAPDELAY", 511, "0.0").Max(9).UnitText("ms").In(echo),
        Box("txtEchoSetting(2)", "Tap Gain", "ECHO.TAPGAIN", 512, "0.00").Max(9).UnitText("+/-100").In(echo),
    };
    // the switcher's writes are the panel's own (three properties each)
    for (PanelRow &r : t.Rows)
        if (std::string(r.Control).rfind("chkSwitcher", 0) == 0 || std::string(r.Control) == "txtSwitcher")
            r.Write = WriteKind::None;
    // Only the I/O outputs and the DTMF and echo settings are refreshed; timers, inputs and
    // readings come from the poll.
    t.Refresh = {Read("DIO.OUTA", 255),      Read("DIO.OUTB", 256),      Read("DIO.OUTC", 257),
                 Read("DTMF.ENABLE", 500),   Read("DTMF.FREQTOL", 501),  Read("DTMF.FREQTIME", 502),
                 Read("DTMF.MINLEVEL", 503), Read("ECHO.TAPINDEX", 510), Read("ECHO.TAPDELAY", 511),
                 Read("ECHO.TAPGAIN", 512)};
    // Each SYSTEM.SUBINTEGER read follows its own SYSTEM.SUBINDEX write. The two reads carry
    // different IDnums (20001 and 20002), so their answers go to labIoReading(2) and
    // labIoReading(3) separately.
    t.Poll = {ReadUnless(TimerFast, "TIMER.FAST", 250),
              ReadUnless(TimerSlow, "TIMER.SLOW", 251),
              ReadUnless(TimerSystem, "TIMER.SYSTEM", 252),
              ReadUnless(TimerOnHook, "TIMER.ONHOOK", 253),
              ReadUnless(TimerOffHook, "TIMER.OFFHOOK", 254),
              ReadUnless(TimerIntPeriod, "TIMER.INTPERIOD", 249),
              Read("DIO.INA", 258),
              Read("DIO.INB", 259),
              WriteStep("SYSTEM.SUBINDEX", 24),
              Read("SYSTEM.SUBINTEGER", 20001),
              WriteStep("SYSTEM.SUBINDEX", 25),
              Read("SYSTEM.SUBINTEGER", 20002),
              Read("DTMF.DIGIT", 504),
              Read("DTMF.LOWFREQ", 505),
              Read("DTMF.LOWLEVEL", 506),
              Read("DTMF.HIGHFREQ", 507),
              Read("DTMF.HIGHLEVEL", 508)};
    return t;
}

// Add String and Add Hex S both write DATA.ADDSTRING as text from the same box; Add Xsum and CLEAR
// send 1, and Go and Stop send 1 and 0 to MFGEN.ACTIVE.
PanelTab FskMfGenTab()
{
    const char *fsk = "Fsk Data:", *buf = "Fsk Buffer:", *mf = "MF Gen:";
    PanelTab t{"Fsk && Mf Gen"};
    // The value box shared by the Fsk Buffer buttons; each of them takes its number or text from
    // it.
    const char *v = "txtFskSetting(2)";
    t.Rows = {
        Reading("labFskReading", "Num bits:", "TONEA.FSKNUMBITS", 225, "0").In(fsk),
        Box("txtFskSetting(0)", "Stop bits:", "DATA.STOPBITS", 302, Plain()).In(fsk),
        Lst("cmbFskSetting(0)", "Parity:", "DATA.PARITY", 301, {"0: none", "1: odd", "2: even"}).In(fsk),
        Chk("chkFskSetting", "Enabled", "DATA.XSUMENABLE", 311).In(fsk),
        Lst("cmbFskSetting(1)", "Type:", "DATA.XSUMTYPE", 312, {"0: mod", "1: crc"}).In(fsk),
        Box("txtFskSetting(1)", "Value:", "DATA.XSUMVALUE", 313, Plain()).Hold(XsumValue).In(fsk),
        Value(v, "Value:").Max(0).In(fsk, 1),
        Push("cmdFskCmd(0)", "Add Mark", "DATA.ADDMARK", WriteKind::FromNumber, v).In(buf),
        Push("cmdFskCmd(1)", "Add Space", "DATA.ADDSPACE", WriteKind::FromNumber, v).In(buf),
        Push("cmdFskCmd(2)", "Add Alt", "DATA.ADDALTERNATE", WriteKind::FromNumber, v).In(buf),
        Push("cmdFskCmd(3)", "Add Byte", "DATA.ADDBYTE", WriteKind::FromNumber, v).In(buf),
        Push("cmdFskCmd(4)", "Add Char", "DATA.ADDCHAR", WriteKind::FromNumber, v).In(buf),
        Push("cmdFskCmd(5)", "Add String", "DATA.ADDSTRING", WriteKind::FromText, v, 0, ValueType::Text).In(buf),
        Push("cmdFskCmd(6)", "Add Hex S", "DATA.ADDSTRING", WriteKind::FromText, v, 0, ValueType::Text).In(buf),
        Push("cmdFskCmd(7)", "Add Xsum", "DATA.ADDXSUM", WriteKind::Constant, "", 1, ValueType::Double).In(buf),
        Push("cmdFskCmd(8)", "CLEAR", "DATA.CLEAR", WriteKind::Constant, "", 1, ValueType::Double).In(buf),
        Box("txtMfGenSetting(0)", "Index:", "MFGEN.INDEX", 320, Plain()).Max(0).In(mf),
        Box("txtMfGenSetting(1)", "Value:", "MFGEN.VALUE", 321, Plain()).Max(0).In(mf),
        Box("txtMfGenSetting(2)", "Level:", "MFGEN.LEVEL", 322, "0.0000").Max(0).In(mf),
        Box("txtMfGenSetting(3)", "Freq Adj:", "MFGEN.FREQADJUST", 323, "0.0").Max(0).In(mf),
        Box("txtMfGenSetting(4)", "On Time:", "MFGEN.ONTIME", 324, Plain()).Max(0).In(mf),
        Box("txtMfGenSetting(5)", "Off Time:", "MFGEN.OFFTIME", 325, Plain()).Max(0).In(mf),
        Box("txtMfGenSetting(6)", "Symbol:", "MFGEN.SYMBOL", 0, ShowRule{}).Max(0).In(mf),
        Box("txtMfGenSetting(7)", "String:", "MFGEN.STRING", 327, ShowRule{}).As(ValueType::Text).Max(0).In(mf),
        Push("cmdMfGen(0)", "Go", "MFGEN.ACTIVE", WriteKind::Constant, "", 1, ValueType::Double).In(mf),
        Push("cmdMfGen(1)", "Stop", "MFGEN.ACTIVE", WriteKind::Constant, "", 0, ValueType::Double).In(mf),
        Reading("labMfGenReading", "Active:", "MFGEN.ACTIVE", 328, Plain()).In(mf),
    };
    // txtMfGenSetting(7) writes its own text on Enter, and KestrelPanel::OwnAnswer shows its read
    // (327) unquoted.
    for (PanelRow &r : t.Rows)
        if (std::string(r.Control) == "txtMfGenSetting(7)")
            r.Write = WriteKind::FromText, r.Source = "txtMfGenSetting(7)";
    t.Refresh = {Read("DATA.PARITY", 301),      Read("DATA.STOPBITS", 302),    Read("DATA.XSUMENABLE", 311),
                 Read("DATA.XSUMTYPE", 312),    Read("DATA.XSUMVALUE", 313),   Read("MFGEN.INDEX", 320),
                 Read("MFGEN.VALUE", 321),      Read("MFGEN.LEVEL", 322),      Read("MFGEN.FREQADJUST", 323),
                 Read("MFGEN.ONTIME", 324),     Read("MFGEN.OFFTIME", 325),    Read("MFGEN.STRING", 327)};
    // IDnum 225 is also a Tones tab reading, so the same poll answer feeds labFskReading here.
    t.Poll = {Read("TONEA.FSKNUMBITS", 225), ReadUnless(XsumValue, "DATA.XSUMVALUE", 313), Read("MFGEN.ACTIVE", 328)};
    return t;
}

// Decoder and capture tab: the FSK decoder, DC and AC sample capture, and DTMF capture, with their
// held indexes and counts polled unless held.
PanelTab FskDCaptureTab()
{
    const char *fsd = "FSK Decoder:", *dc = "DC Capture:", *ac = "AC Capture:", *dt = "Dtmf Cap:";
    const char *chk = "chkFsdSettings";
    PanelTab t{"Fsk D. && Capture"};
    // cmdDcCap writes nothing (WriteKind::None); its reads come from the StepsAfter entry in
    // MakeRules.
    t.Rows = {
        Chk(chk, "Active", "FSK.ACTIVE", 520).In(fsd),
        Box("txtFsdSettings(0)", "Count:", "FSK.COUNT", 523, "0").Hold(FskCount).In(fsd),
        Box("txtFsdSettings(1)", "Mark Time:", "FSK.MARKTIME", 522, "0.000").Hold(FskMarkTime).In(fsd),
        Reading("labFsdReading(0)", "LastByte:", "FSK.LASTBYTE", 527, Hex("0x")).In(fsd),
        Box("txtFsdSettings(2)", "Threshold:", "FSK.LEVELTHRESHOLD", 521, "0.000").In(fsd),
        Box("txtFsdSettings(3)", "Index:", "FSK.INDEX", 524, "0").In(fsd),
        Reading("labFsdReading(1)", "Byte Value:", "FSK.BYTEVALUE", 525, Hex("0x")).In(fsd),
        Reading("labFsdReading(2)", "Byte Status:", "FSK.BYTESTATUS", 526, Plain()).In(fsd),
        Box("txtDcCapSetting(0)", "Index:", "DCCAP.INDEX", 540, Plain()).Hold(DcCapIndex).In(dc),
        Box("txtDcCapSetting(1)", "Count:", "DCCAP.COUNT", 541, Plain()).Hold(DcCapCount).In(dc),
        Box("txtDcCapSetting(2)", "Rd ndx:", "DCCAP.READINDEX", 542, Plain()).In(dc),
        Reading("labDcCapReading(0)", "Voltage:", "DCCAP.VOLTAGE", 543, "0.0").In(dc),
        Reading("labDcCapReading(1)", "Current:", "DCCAP.CURRENT", 544, "0.0").In(dc),
        Push("cmdDcCap", "Get Hex String", "DCCAP.HEXSTRING", WriteKind::None).In(dc),
        Reading("labDcCapReading(2)", "", "DCCAP.HEXSTRING", 545, AsIs()).In(dc),
        Box("txtAcCapSetting(0)", "Mode:", "ACCAP.MODE", 570, Plain()).In(ac),
        Box("txtAcCapSetting(1)", "Index:", "ACCAP.INDEX", 571, Plain()).Hold(AcCapIndex).In(ac),
        Box("txtAcCapSetting(2)", "Count:", "ACCAP.COUNT", 572, Plain()).Hold(AcCapCount).In(ac),
        Box("txtAcCapSetting(3)", "r/w ndx", "ACCAP.SAMPLEINDEX", 573, Plain()).In(ac),
        ReadButton("cmdAcCapture(1)", "Get", "ACCAP.SAMPLE", 574, "labAcCapReading", ShowRule{}).In(ac),
        Reading("labAcCapReading", "", "ACCAP.SAMPLE", 574, "0.0000").In(ac),
        Push("cmdAcCapture(0)", "Set", "ACCAP.SAMPLE", WriteKind::FromNumber, "txtAcCapSetting(4)").In(ac),
        Value("txtAcCapSetting(4)", "").Max(8).In(ac),
        Box("txtAcCapSetting(5)", "pb ndx", "ACCAP.PLAYINDEX", 575, Plain()).Hold(AcCapPlayIndex).In(ac),
        Box("txtAcCapSetting(6)", "pb cnt", "ACCAP.PLAYCOUNT", 576, Plain()).Hold(AcCapPlayCount).In(ac),
        Box("txtDtmfCapSetting(0)", "Index:", "DTMFCAP.INDEX", 552, Plain()).In(dt),
        Reading("labDtmfCapReading(0)", "Digit:", "DTMFCAP.DIGIT", 553, Plain()).In(dt),
        Reading("labDtmfCapReading(1)", "Lo Level:", "DTMFCAP.LOWLEVEL", 554, "0.000").In(dt),
        Reading("labDtmfCapReading(2)", "Hi Level:", "DTMFCAP.HIGHLEVEL", 555, "0.000").In(dt),
        Reading("labDtmfCapReading(3)", "Lo Freq:", "DTMFCAP.LOWFREQ", 556, "0.0").In(dt),
        Reading("labDtmfCapReading(4)", "Hi Freq:", "DTMFCAP.HIGHFREQ", 557, "0.0").In(dt),
        Reading("labDtmfCapReading(5)", "Start:", "DTMFCAP.STARTTIME", 558, "0.0000").In(dt),
        Reading("labDtmfCapReading(6)", "Stop:", "DTMFCAP.STOPTIME", 559, "0.0000").In(dt),
        Push("cmdDtmfCap", "Delete", "DTMFCAP.DELETE", WriteKind::FromNumber, "txtDtmfCapSetting(1)").In(dt),
        Value("txtDtmfCapSetting(1)", "").Max(8).In(dt),
    };
    // Refresh covers the decoder settings, the read indexes and the AC mode; the held indexes and
    // counts are read by the poll instead.
    t.Refresh = {Read("FSK.ACTIVE", 520),      Read("FSK.LEVELTHRESHOLD", 521), Read("FSK.MARKTIME", 522),
                 Read("FSK.COUNT", 523),       Read("FSK.INDEX", 524),          Read("FSK.BYTEVALUE", 525),
                 Read("FSK.BYTESTATUS", 526),  Read("FSK.LASTBYTE", 527),       Read("DCCAP.READINDEX", 542),
                 Read("ACCAP.MODE", 570),      Read("ACCAP.SAMPLEINDEX", 573),  Read("DTMFCAP.INDEX", 552)};
    t.Poll = {ReadUnless(FskMarkTime, "FSK.MARKTIME", 522), ReadUnless(FskCount, "FSK.COUNT", 523),
              Read("FSK.BYTEVALUE", 525),                   Read("FSK.BYTESTATUS", 526),
              Read("FSK.LASTBYTE", 527),                    ReadUnless(DcCapIndex, "DCCAP.INDEX", 540),
              ReadUnless(DcCapCount, "DCCAP.COUNT", 541),   Read("DCCAP.VOLTAGE", 543),
              Read("DCCAP.CURRENT", 544),                   ReadUnless(AcCapIndex, "ACCAP.INDEX", 571),
              ReadUnless(AcCapCount, "ACCAP.COUNT", 572),   ReadUnless(AcCapPlayIndex, "ACCAP.PLAYINDEX", 575),
              ReadUnless(AcCapPlayCount, "ACCAP.PLAYCOUNT", 576), Read("DTMFCAP.DIGIT", 553),
              Read("DTMFCAP.LOWLEVEL", 554),                Read("DTMFCAP.HIGHLEVEL", 555),
              Read("DTMFCAP.LOWFREQ", 556),                 Read("DTMFCAP.HIGHFREQ", 557),
              Read("DTMFCAP.STARTTIME", 558),               Read("DTMFCAP.STOPTIME", 559)};
    return t;
}

// System tab: error and flag words shown in hex, which are set or cleared from plain value boxes
// through buttons.
PanelTab SystemTab()
{
    const char *err = "Error:", *flags = "Flags:";
    PanelTab t{"System"};
    // These value boxes sit on the QuietTab, so Enter in them neither writes nor refreshes; only
    // the Set and Clear buttons send their numbers.
    t.Rows = {
        ReadButton("cmdSystem(0)", "Get", "SYSTEM.ERRORGET", 531, "labSystemReading(0)", ShowRule{}).In(err),
        Reading("labSystemReading(0)", "", "SYSTEM.ERRORGET", 531, Hex("0x")).In(err),
        Push("cmdSystem(1)", "Set", "SYSTEM.ERRORSET", WriteKind::FromNumber, "txtSystemSetting(0)").In(err),
        Value("txtSystemSetting(0)", "").Max(8).In(err),
        Reading("labSystemReading(1)", "Flags:", "SYSTEM.FLAGGET", 532, Hex("0x")).In(flags),
        Push("cmdSystem(2)", "Set", "SYSTEM.FLAGSET", WriteKind::FromNumber, "txtSystemSetting(1)").In(flags),
        Value("txtSystemSetting(1)", "").Max(8).In(flags),
        Push("cmdSystem(3)", "Clear", "SYSTEM.FLAGCLEAR", WriteKind::FromNumber, "txtSystemSetting(2)").In(flags),
        Value("txtSystemSetting(2)", "").Max(8).In(flags),
    };
    // Only the flags are polled; the error word is read only when Get is pressed.
    t.Poll = {Read("SYSTEM.FLAGGET", 532)};
    return t;
}

// Assembles the status rows, the six tabs in display order, and the panel-wide settings.
PanelTables MakeSpec()
{
    PanelTables s;
    s.Caption = "MV-4410:  CO Simulator Control  Panel";
    s.Status = ReadingsRows();
    s.Tabs = {MainTab(), TonesTab(), TimerIoDtmfTab(), FskMfGenTab(), FskDCaptureTab(), SystemTab()};
    // PollAlways reads the seven status IDnums on every cycle, whichever tab is shown.
    s.PollAlways = {Read("MEASURE.LEVEL", 100),       Read("MEASURE.FREQ", 101),     Read("MEASURE.LINEVOLTAGE", 102),
                    Read("MEASURE.LOOPCURRENT", 103), Read("MEASURE.UNBALANCE", 104), Read("TELINT.HOOKDETECT", 120),
                    Read("DTMFCAP.NUMDIGITS", 550)};
    // The three entries of cmbReadingUnits line up, in order, with the three Units entries.
    s.UnitsControl = "cmbReadingUnits";
    s.Units = {{"dBm", true, 2.218, "0.00"}, {"dBV", true, 0, "0.00"}, {"mVrms", false, 0, "0.0"}};
    s.PollFlags = FlagCount;
    // False here lets the user's writes go out without AllowDeviceComm.
    s.WritesNeedAllowDeviceComm = false;
    s.ReadBackAfterWrite = true; // no row reads back: the panel refreshes the tab itself
    s.SingleReadings = true;
    return s;
}

// Rules beyond the rows: where focus goes after Enter, which writes skip the refresh, the DC
// capture button's reads, and the quiet tab.
ChildPanelRules MakeRules()
{
    ChildPanelRules r;
    // The switcher's writes are made by KestrelPanel::OwnWrite, and After skips the refresh for
    // these two controls.
    r.NoRefresh = {"chkSwitcher", "txtSwitcher"};
    r.FocusAfterEnter = {{"txtTelIntSetting(6)", "chkTelIntSetting(0)"},
                         {"txtRingSetting(2)", "chkRingSetting"},
                         {"txtToneSetting(14)", "chkToneSetting(3)"},
                         {"txtFsdSettings(0)", "chkFsdSettings"},
                         {"txtFsdSettings(1)", "chkFsdSettings"},
                         {"txtFsdSettings(2)", "chkFsdSettings"},
                         {"txtFsdSettings(3)", "chkFsdSettings"},
                         {"txtDcCapSetting(0)", "cmdDcCap"},
                         {"txtDcCapSetting(1)", "cmdDcCap"},
                         {"txtDcCapSetting(2)", "cmdDcCap"}};
    // Phase boxes: txtToneSetting(8+n) sends focus to chkToneSetting(n), for example (9) to (1).
    for (int n = 0; n < 4; ++n)
        r.FocusAfterEnter.emplace_back("txtToneSetting(" + std::to_string(8 + n) + ")",
                                       "chkToneSetting(" + std::to_string(n) + ")");
    // All six timer boxes send focus back to the tab bar.
    for (int n = 0; n < 6; ++n)
        r.FocusAfterEnter.emplace_back("txtTimerSetting(" + std::to_string(n) + ")", "tabMain");
    // Includes txtAcCapSetting(4), the Set button's value box, so Enter there also moves focus to
    // Set.
    for (int n : {0, 1, 2, 3, 4, 5, 6})
        r.FocusAfterEnter.emplace_back("txtAcCapSetting(" + std::to_string(n) + ")", "cmdAcCapture(0)");
    // Pressing Get Hex String reads the hex string and then the read index; with WriteKind::None,
    // After does not refresh, so these are the button's only reads.
    r.StepsAfter = {{"cmdDcCap", {Read("DCCAP.HEXSTRING", 545), Read("DCCAP.READINDEX", 542)}}};
    r.QuietTab = System;
    return r;
}

} // namespace

const PanelTables &Tables()
{
    // Built once on the first call. ChildPanel keeps pointers into these rows and a reference to
    // the rules, so both live for the rest of the program.
    static const PanelTables tables = MakeSpec();
    return tables;
}

const ChildPanelRules &Rules()
{
    // Built once on the first call; ChildPanel::rules_ refers to this object.
    static const ChildPanelRules rules = MakeRules();
    return rules;
}

// A prefix test: "txtToneSetting(12)" is a tone box, while "txtTelIntSetting(0)" is not.
bool IsToneBox(const std::string &Control) { return Control.rfind("txtToneSetting(", 0) == 0; }

} // namespace kestrel
