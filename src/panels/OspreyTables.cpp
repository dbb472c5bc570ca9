// The MV-6620 panel as tables: one row per control, one step per reading.
#include "OspreyTables.h"

#include "ChildRows.h"

#include <algorithm>

namespace osprey
{
using namespace rows;
using namespace rows::child;

namespace
{

// A plain text field of up to 8 characters with initial text and Write set to Nothing. It serves
// as the Source box that a button reads its number from, such as the "1" that Delete and Playback
// start with.
Row Value(const char *Control, const char *Caption, const char *Initial = "")
{
    Row r = Field(Control, Caption).Max(8).Init(Initial);
    r.Write = WriteKind::Nothing;
    return r;
}
// A Button with no Source box and a constant of 0 unless given; the capture "kill" buttons rely on
// that default constant.
Row Push(const char *Control, const char *Caption, const char *Property, WriteKind Write, ValueType Type,
         const char *Source = "", double Constant = 0)
{
    return Button(Control, Caption, Property, Write, Type, Source, Constant);
}
// A text-valued box with Max(0) that writes its own text: Source names the control itself, and
// FromText takes the value from it.
Row TextBox(const char *Control, const char *Caption, const char *Property, int Id, ShowRule Show = {})
{
    Row r = Box(Control, Caption, Property, Id, std::move(Show)).As(ValueType::Text).Max(0);
    r.Write = WriteKind::FromText;
    r.Source = Control;
    return r;
}

// Shared by the speaker and BNC source lists; each entry's leading number is its list index.
const std::vector<std::string> kRouting = {"0:  Tel. Line",  "1:  50/60 Notch", "2:  Filter Out", "3:  Notch Out",
                                           "4:  Playback",   "5:  FSK Filter",  "6:  Tone Gen"};

// The status frame shown above every tab. Its IDnums 100 to 107 are the ones MakeSpec puts in
// PollAlways. The units list has no property and IDnum 0; MakeSpec names it UnitsControl, and its
// three entries line up with s.Units.
std::vector<PanelRow> ReadingsRows()
{
    return {
        Reading("labReading(1)", "AC:", "AC.MAINLEVEL", 100, Level()),
        List("cmbReadingAcUnits", "", "", 0, {"dBm", "dBV", "mVrms"}).Start(0),
        Reading("labReading(2)", "Hz", "AC.MAINFREQ", 101, "0.00"),
        Reading("labReading(0)", "DC:", "DC.LEVEL", 102, "0.00"),
        Reading("labReading(7)", "", "DC.LINESTATE", 103, Names(0, {"no connect", "off hook", "on hook", "ringing"}),
                "- -"),
        Reading("labReading(3)", "#DTMF:", "DTMFCAP.NUMDIGITS", 104, Plain()),
        Reading("labReading(4)", "#Events:", "EVENT.NUMEVENTS", 105, Plain()),
        Reading("labReading(5)", "Din A:", "DIO.INA", 106, Plain()),
        Reading("labReading(6)", "Din B:", "DIO.INB", 107, Plain()),
    };
}

// Rows are grouped with In; the group names here are the coupling captions. Refresh reads every
// setting row and Poll every changing reading, except the min/max readings, which are read only
// after cmdDcGetMinMax.
PanelTab AcDcTab()
{
    const char *ac = "AC Coupled:", *dc = "DC Coupled:";
    PanelTab t{"AC/DC"};
    t.Rows = {
        Reading("labAcDcReading(0)", "Notch Level:", "AC.NOTCHLEVEL", 200, Level()).In(ac),
        Box("txtAcDcSetting(0)", "Smoothing:", "AC.SMOOTH", 205, "0.0000").In(ac),
        Lst("cmbAcDcSetting(0)", "Filter:", "FILTER.TYPE", 206,
            {"0:  No Filter", "1:  LPF (n=4)", "2:  HPF (n=4)", "3:  LPF + HPF", "4:  BPF", "5:  Notch",
             "6:  Dual Notch", "7:  DTMF LPF", "8:  DTMF HPF", "9:  C-Mess"}).Start(0).In(ac),
        Box("txtAcDcSetting(2)", "Corner Freq: (L/H):", "FILTER.LOFREQ", 208, "0.0").In(ac),
        Box("txtAcDcSetting(1)", "", "FILTER.HIFREQ", 207, "0.0").In(ac),
        Lst("cmbAcDcSetting(1)", "THD+N Notch:", "FILTER.NUMNOTCH", 209,
            {"0:  No Notches", "1:  Single Notch", "2:  Dual Notch"}).Start(0).In(ac),
        Box("txtAcDcSetting(3)", "Notch Freq (1/2):", "FILTER.N1FREQ", 210, "0.0").In(ac),
        Box("txtAcDcSetting(4)", "", "FILTER.N2FREQ", 211, "0.0").In(ac),
        Reading("labAcDcReading(1)", "Polarity:", "DC.REVERSE", 201, Words("Reversed", "Normal")).In(dc),
        Box("txtAcDcSetting(8)", "smoothing", "DC.SMOOTH", 216, "0.0000").In(dc),
        Reading("labAcDcReading(7)", "Ave. DC", "DC.AVERAGEDC", 217, "0.00").In(dc),
        Reading("labAcDcReading(8)", "AC Rms", "DC.ACLEVEL", 215, "0.00").In(dc),
        Push("cmdDcGetMinMax", "Get min/max", "DC.MIN", WriteKind::None, ValueType::Single).In(dc),
        Reading("labAcDcReading(5)", "", "DC.MIN", 220, "0.00").In(dc),
        Reading("labAcDcReading(6)", "", "DC.MAX", 221, "0.00").In(dc),
        Reading("labAcDcReading(2)", "Ringing: Level:", "DC.RINGLEVEL", 202, "0.00").In(dc, 1),
        Reading("labAcDcReading(3)", "Freq:", "DC.RINGFREQ", 203, "0.00").In(dc, 1),
        Reading("labAcDcReading(4)", "DC:", "DC.RINGDC", 204, "0.00").In(dc, 1),
        Box("txtAcDcSetting(5)", "Thresholds: On-Hk", "DC.ONTHRESH", 213, "0.0").In(dc, 1),
        Box("txtAcDcSetting(6)", "Off-Hk", "DC.OFFTHRESH", 214, "0.0").In(dc, 1),
        Box("txtAcDcSetting(7)", "Diss.", "DC.NCTHRESH", 212, "0.0").UnitText("V").In(dc, 1),
    };
    // One read per setting box or list on this tab, covering IDnums 205 to 214 and 216.
    t.Refresh = {Read("AC.SMOOTH", 205),       Read("FILTER.TYPE", 206),   Read("FILTER.HIFREQ", 207),
                 Read("FILTER.LOFREQ", 208),   Read("FILTER.NUMNOTCH", 209), Read("FILTER.N1FREQ", 210),
                 Read("FILTER.N2FREQ", 211),   Read("DC.NCTHRESH", 212),   Read("DC.ONTHRESH", 213),
                 Read("DC.OFFTHRESH", 214),    Read("DC.SMOOTH", 216)};
    // The live readings 200 to 204, 215 and 217. DC.MIN and DC.MAX (220, 221) are left out;
    // MakeRules reads them after the Get min/max button.
    t.Poll = {Read("AC.NOTCHLEVEL", 200), Read("DC.REVERSE", 201), Read("DC.RINGLEVEL", 202), Read("DC.RINGFREQ", 203),
              Read("DC.RINGDC", 204),     Read("DC.ACLEVEL", 215), Read("DC.AVERAGEDC", 217)};
    return t;
}

// Rows carry only DC properties and IDnums. When the AC buffer is in view, the panel reads and
// writes the same fields under the ACCAP. prefix, and MakeRules' SameAs shows AC answers in the DC
// rows. The count and active readings stay fixed to their own buffer, so both buffers' rows are
// listed.
PanelTab CapturesTab()
{
    const char *caps = "Captures:", *view = "Buffer:", *data = "Samples:";
    PanelTab t{"Captures"};
    // The kill buttons write Push's default constant 0 as Int16 to each buffer's ACTIVE. Delete
    // and Playback take their counts from txtCapSetting(6) and (5), which InCaptureView excludes,
    // so those two boxes keep their plain rows.
    t.Rows = {
        Reading("labCapReading(0)", "# Captures/Act. DC", "DCCAP.NUMCAPS", 603, Plain()).In(caps),
        Reading("labCapReading(6)", "", "DCCAP.ACTIVE", 613, Plain()).In(caps),
        Push("cmdCap(3)", "kill", "DCCAP.ACTIVE", WriteKind::Constant, ValueType::Int16).In(caps),
        Reading("labCapReading(1)", "AC", "ACCAP.NUMCAPS", 623, Plain()).In(caps),
        Reading("labCapReading(7)", "", "ACCAP.ACTIVE", 634, Plain()).In(caps),
        Push("cmdCap(4)", "kill", "ACCAP.ACTIVE", WriteKind::Constant, ValueType::Int16).In(caps),
        Label("labCap", "DC:").In(view),
        Box("txtCapSetting(0)", "Cap Mask:", "DCCAP.MASK", 602, Plain()).In(view),
        Box("txtCapSetting(1)", "Pre/Post:", "DCCAP.PRECAP", 600, Plain()).In(view),
        Box("txtCapSetting(2)", "", "DCCAP.POSTCAP", 601, Plain()).In(view),
        Box("txtCapSetting(3)", "Cap Index:", "DCCAP.INDEX", 605, Plain()).In(view),
        Reading("labCapReading(2)", "Start Index:", "DCCAP.STARTINDEX", 606, Plain()).In(view),
        Reading("labCapReading(3)", "Start Time:", "DCCAP.STARTTIME", 607, "0.0000").In(view),
        Reading("labCapReading(4)", "Length:", "DCCAP.LENGTH", 608, Plain()).In(view),
        Reading("labCapReading(5)", "Trigger:", "DCCAP.TRIGGERS", 614, Hex("0x")).In(view),
        Box("txtCapSetting(4)", "Read Index", "DCCAP.READINDEX", 609, Plain()).In(view),
        Push("cmdCap(2)", "Read >", "DCCAP.READINDEX", WriteKind::None, ValueType::Int32).In(view),
        Push("cmdCap(0)", "Delete", "DCCAP.DELETE", WriteKind::None, ValueType::Int32, "txtCapSetting(6)").In(data),
        Value("txtCapSetting(6)", "", "1").In(data),
        Push("cmdCap(1)", "Playback", "DCCAP.PLAYBACK", WriteKind::None, ValueType::Int32, "txtCapSetting(5)")
            .In(data),
        Value("txtCapSetting(5)", "", "1").In(data),
    };
    t.Refresh = {HookStep(CaptureRefreshHook)}; // the settings of the buffer in view
    // Both buffers' counts and active flags each pass, then the hook that polls start index, start
    // time, length and triggers of the buffer in view.
    t.Poll = {Read("DCCAP.NUMCAPS", 603), Read("ACCAP.NUMCAPS", 623), Read("DCCAP.ACTIVE", 613),
              Read("ACCAP.ACTIVE", 634), HookStep(CaptureViewHook)};
    // the settings of the buffer in view are written by the panel, with that buffer's prefix
    for (PanelRow &r : t.Rows)
        if (InCaptureView(r.Control) && r.Kind == ControlKind::Text)
            r.Write = WriteKind::None;
    return t;
}

// Current-detection readings are polled on every pass, and the three setting boxes are refreshed.
// The Delete button writes nothing from the table; the panel sends DTMFCAP.DELETE itself with
// IDnum 309.
PanelTab DtmfTab()
{
    const char *cur = "Current:", *set = "Settings:", *cap = "Capture:";
    PanelTab t{"DTMF"};
    t.Rows = {
        Reading("labDtmfReading(0)", "Digit:", "DTMF.DIGIT", 302, Plain()).In(cur),
        Reading("labDtmfReading(1)", "Low Freq:", "DTMF.LOFREQ", 306, "0.0").In(cur),
        Reading("labDtmfReading(2)", "High Freq:", "DTMF.HIFREQ", 305, "0.0").In(cur),
        Reading("labDtmfReading(3)", "Low Level:", "DTMF.LOLEVEL", 304, "0.000").In(cur),
        Reading("labDtmfReading(4)", "High Level:", "DTMF.HILEVEL", 303, "0.000").In(cur),
        Reading("labDtmfReading(14)", "Total Level:", "DTMF.ALLLEVEL", 320, "0.000").In(cur),
        Reading("labDtmfReading(5)", "Start Time:", "DTMF.STARTTIME", 307, "0.000").In(cur),
        Reading("labDtmfReading(6)", "Stop Time:", "DTMF.STOPTIME", 308, "0.000").In(cur),
        Box("txtDtmfSetting(0)", "Min Level", "DTMF.DETLEVEL", 301, "0.000").UnitText("Vrms").In(set),
        Box("txtDtmfSetting(1)", "Freq Tol.", "DTMF.FREQTOL", 300, "0.0").UnitText("%").In(set),
        Box("txtDtmfSetting(2)", "Index", "DTMFCAP.INDEX", 310, "0").In(set),
        Push("cmdDtmfAction", "Delete", "DTMFCAP.DELETE", WriteKind::None, ValueType::Double).In(set),
        Reading("labDtmfReading(7)", "Digit:", "DTMFCAP.DIGIT", 311, Plain()).In(cap, 1),
        Reading("labDtmfReading(8)", "Low Freq:", "DTMFCAP.LOFREQ", 315, "0.0").In(cap, 1),
        Reading("labDtmfReading(9)", "High Freq:", "DTMFCAP.HIFREQ", 314, "0.0").In(cap, 1),
        Reading("labDtmfReading(10)", "Low Level:", "DTMFCAP.LOLEVEL", 313, "0.000").In(cap, 1),
        Reading("labDtmfReading(11)", "High Level:", "DTMFCAP.HILEVEL", 312, "0.000").In(cap, 1),
        Reading("labDtmfReading(12)", "Start Time:", "DTMFCAP.STARTTIME", 316, "0.000").In(cap, 1),
        Reading("labDtmfReading(13)", "Stop Time:", "DTMFCAP.STOPTIME", 317, "0.000").In(cap, 1),
    };
    // The three setting boxes: detect level, frequency tolerance and capture index.
    t.Refresh = {Read("DTMF.DETLEVEL", 301), Read("DTMF.FREQTOL", 300), Read("DTMFCAP.INDEX", 310)};
    // Every current and captured DTMF reading: IDnums 302 to 308, 320 and 311 to 317.
    t.Poll = {Read("DTMF.DIGIT", 302),        Read("DTMF.HILEVEL", 303),      Read("DTMF.LOLEVEL", 304),
              Read("DTMF.HIFREQ", 305),       Read("DTMF.LOFREQ", 306),       Read("DTMF.STARTTIME", 307),
              Read("DTMF.STOPTIME", 308),     Read("DTMF.ALLLEVEL", 320),     Read("DTMFCAP.DIGIT", 311),
              Read("DTMFCAP.HILEVEL", 312),   Read("DTMFCAP.LOLEVEL", 313),   Read("DTMFCAP.HIFREQ", 314),
              Read("DTMFCAP.LOFREQ", 315),    Read("DTMFCAP.STARTTIME", 316), Read("DTMFCAP.STOPTIME", 317)};
    return t;
}

// In the Qt caption, "&&" shows a single ampersand rather than marking a shortcut key.
PanelTab TimerIoTab()
{
    const char *tm = "Timers:", *ts = "Time Stamps", *io = "I/O:";
    PanelTab t{"Timer && I/O"};
    // The three timer boxes and the beep box carry a Hold flag that their ReadUnless poll steps
    // below also name. The same four boxes, with the tone phase box, are the ones MakeRules moves
    // focus away from after Enter.
    t.Rows = {
        Box("txtTimerSetting(0)", "Fast:", "TIMER.FAST", 406, "0.0000").Max(10).Hold(TimerFast).In(tm),
        Box("txtTimerSetting(1)", "Slow:", "TIMER.SLOW", 407, "0.0000").Max(10).Hold(TimerSlow).In(tm),
        Box("txtTimerSetting(2)", "System:", "TIMER.SYSTEM", 408, "0.0000").Max(10).Hold(TimerSystem).In(tm),
        Reading("labTimerReading(0)", "On-Hook:", "TIME.ONHOOK", 400, "0.0000").In(ts),
        Reading("labTimerReading(1)", "Off-Hook:", "TIME.OFFHOOK", 401, "0.0000").In(ts),
        Reading("labTimerReading(2)", "Disconnect:", "TIME.NC", 402, "0.0000").In(ts),
        Reading("labTimerReading(3)", "Reverse:", "TIME.REVERSE", 403, "0.0000").In(ts),
        Reading("labTimerReading(4)", "Ring Start:", "TIME.RINGSTART", 404, "0.0000").In(ts),
        Reading("labTimerReading(5)", "Ring Stop:", "TIME.RINGSTOP", 405, "0.0000").In(ts),
        Chk("chkDcGndSelect", "DC Gnd Select", "DC.GNDSEL", 414).In(io),
        Chk("chkHumNotch", "50/60 Notch", "AC.PSFILTER", 218).As(ValueType::Int16).In(io),
        Box("txtIoSetting(2)", "Beep", "BEEP.TIME", 419, "0.000").Max(7).Hold(BeepTime).In(io),
        Lst("cmbIoSetting(0)", "Dout A", "DIO.OUTA", 409, {"0:  Low", "1:  High"}).Start(0).In(io),
        Lst("cmbIoSetting(1)", "Dout B", "DIO.OUTB", 410, {"0:  Low", "1:  High"}).Start(0).In(io),
        Lst("cmbIoSetting(2)", "Dout C", "DIO.OUTC", 411, {"0:  Low", "1:  High"}).Start(0).In(io),
        Lst("cmbIoSetting(3)", "Spk Src:", "SPEAKER.SOURCE", 417, kRouting).Start(0).In(io, 1),
        Box("txtIoSetting(0)", "Spk Gain:", "SPEAKER.GAIN", 418, "0.000").Max(7).In(io, 1),
        Lst("cmbIoSetting(4)", "Bnc Src:", "MONITOR.SOURCE", 415, kRouting).Start(0).In(io, 1),
        Box("txtIoSetting(1)", "Bnc Gain:", "MONITOR.GAIN", 416, "0.000").Max(7).In(io, 1),
    };
    // Settings of the I/O group: outputs 409 to 411, ground select 414, routing and gains 415 to
    // 418, and the hum notch 218. The timer and beep values are polled instead of refreshed.
    t.Refresh = {Read("SPEAKER.GAIN", 418), Read("SPEAKER.SOURCE", 417), Read("MONITOR.GAIN", 416),
                 Read("MONITOR.SOURCE", 415), Read("DC.GNDSEL", 414),   Read("DIO.OUTA", 409),
                 Read("DIO.OUTB", 410),     Read("DIO.OUTC", 411),      Read("AC.PSFILTER", 218)};
    // The time stamps 400 to 405 are read on each pass. The timer and beep values are read only
    // when their Hold flag does not stop it.
    t.Poll = {Read("TIME.ONHOOK", 400),   Read("TIME.OFFHOOK", 401), Read("TIME.NC", 402),
              Read("TIME.REVERSE", 403),  Read("TIME.RINGSTART", 404), Read("TIME.RINGSTOP", 405),
              ReadUnless(TimerFast, "TIMER.FAST", 406), ReadUnless(TimerSlow, "TIMER.SLOW", 407),
              ReadUnless(TimerSystem, "TIMER.SYSTEM", 408), ReadUnless(BeepTime, "BEEP.TIME", 419)};
    return t;
}

// The FSK count reading (900) is the figure ReadFskBytes subtracts the typed index from. The Read
// button writes nothing from the table; the panel starts the block read. Delete writes the number
// typed in txtFskSetting(1).
PanelTab EventFskTab()
{
    const char *fsk = "FSK:";
    PanelTab t{"Event && FSK"};
    t.Rows = {
        Chk("chkFskSetting", "On", "FSK.ENABLE", 905).As(ValueType::Int16).In(fsk),
        Push("cmdFsk(1)", "Read", "FSK.INDEX", WriteKind::None, ValueType::Single).In(fsk),
        Box("txtFskSetting(0)", "Index:", "FSK.INDEX", 901, Plain()).In(fsk),
        Reading("labFskReading(0)", "Count:", "FSK.RXCOUNT", 900, Plain()).In(fsk),
        Box("txtFskSetting(2)", "Thresh:", "FSK.THRESHOLD", 906, "0.0000").In(fsk),
        Reading("labFskReading(1)", "Mark:", "FSK.MARKTIME", 907, "0.0000").In(fsk),
        Box("txtFskSetting(3)", "Smooth:", "FSK.SMOOTH", 908, "0.0000").In(fsk),
        Reading("labFskReading(2)", "Level:", "FSK.LEVEL", 909, "0.0000").In(fsk),
        Push("cmdFsk(0)", "Delete", "FSK.DELETE", WriteKind::FromNumber, ValueType::Single, "txtFskSetting(1)").In(fsk),
        Value("txtFskSetting(1)", "").In(fsk),
    };
    t.Refresh = {Read("FSK.INDEX", 901), Read("FSK.ENABLE", 905), Read("FSK.THRESHOLD", 906), Read("FSK.SMOOTH", 908)};
    // EventHook comes first in each pass, so at most one pending event is logged per pass.
    t.Poll = {HookStep(EventHook), Read("FSK.RXCOUNT", 900), Read("FSK.MARKTIME", 907), Read("FSK.LEVEL", 909)};
    return t;
}

// Several serial and USB rows have IDnum 0: the send boxes, the baud list and the CTS box. The Get
// Byte buttons read a byte into the label named as their target.
PanelTab CommTab()
{
    const char *ser = "Serial:", *usb = "USB:";
    PanelTab t{"Comm"};
    t.Rows = {
        Reading("labCommReading(0)", "Tx Free:", "COMM.TXFREE", 707, Plain()).In(ser),
        Reading("labCommReading(1)", "Rx Count:", "COMM.RXCOUNT", 702, Plain()).In(ser),
        Reading("labCommReading(2)", "Rx Status:", "COMM.RXSTATUS", 706, Plain()).In(ser),
        ReadButton("cmdComm(1)", "Get Byte", "COMM.GETBYTE", 703, "labCommReading(3)", ShowRule{}).In(ser),
        Reading("labCommReading(3)", "", "COMM.GETBYTE", 703, Plain()).In(ser),
        Box("txtCommSetting(0)", "Tx Byte:", "COMM.SENDBYTE", 0, ShowRule{}).In(ser),
        TextBox("txtCommSetting(1)", "Tx String:", "COMM.SENDSTRING", 0).In(ser),
        Push("cmdComm(0)", "Init", "COMM.INIT", WriteKind::Constant, ValueType::Int16, "", 1).In(ser),
        Lst("cmbComm", "Baud:", "COMM.BAUD", 0, {"0: 9600", "1: 19200", "2: 38400", "3: 57600", "4: 115200"}).In(ser),
        Chk("chkComm(0)", "CTS", "COMM.CTS", 0).In(ser),
        Reading("labCommReading(4)", "RTS", "COMM.RTS", 709, Plain()).In(ser),
        Chk("chkComm(1)", "Enable", "USB.ENABLE", 710, CheckBox()).In(usb),
        Reading("labCommReading(5)", "Tx Free:", "USB.TXFREE", 715, Plain()).In(usb),
        Reading("labCommReading(6)", "Rx Count:", "USB.RXCOUNT", 711, Plain()).In(usb),
        Reading("labCommReading(7)", "Status:", "USB.STATUS", 716, Plain()).In(usb),
        ReadButton("cmdComm(2)", "Get Byte", "USB.GETBYTE", 712, "labCommReading(8)", ShowRule{}).In(usb),
        Reading("labCommReading(8)", "", "USB.GETBYTE", 712, Plain()).In(usb),
        Box("txtCommSetting(2)", "Tx Byte:", "USB.SENDBYTE", 0, ShowRule{}).In(usb),
        TextBox("txtCommSetting(3)", "Tx String:", "USB.SENDSTRING", 0).In(usb),
    };
    // Only the USB enable box is refreshed; the other write-only rows here have no read.
    t.Refresh = {Read("USB.ENABLE", 710)};
    // Serial and USB buffer and status readings, 702 to 716, polled while the tab is shown.
    t.Poll = {Read("COMM.TXFREE", 707), Read("COMM.RXCOUNT", 702), Read("COMM.RXSTATUS", 706),
              Read("COMM.RTS", 709),    Read("USB.TXFREE", 715),   Read("USB.RXCOUNT", 711),
              Read("USB.STATUS", 716)};
    return t;
}

// Get Info writes nothing from the table; MakeRules reads IDnums 800 to 804 after it, and
// OwnAnswer writes those answers into the info box. The error and interrupt flag readings are
// shown in hex by OwnAnswer. Entering a file ID or item ID triggers the reads MakeRules lists for
// it.
PanelTab SystemTab()
{
    const char *sys = "System:", *hal = "HAL EXT:", *file = "File:";
    PanelTab t{"System"};
    t.Rows = {
        Push("cmdSystem(0)", "Reset", "SYSTEM.RESET", WriteKind::Constant, ValueType::Int16, "", 1).In(sys),
        Push("cmdSystem(1)", "Get Info", "SYSTEM.UNITID", WriteKind::None, ValueType::Single).In(sys),
        Lst("cmbSystem", "Halt Cmds", "SYSTEM.HALTCMDS", 811, {"0: none", "1: serial", "2: USB", "3: both"}).In(sys),
        Push("cmdSystem(5)", "Get", "SYSTEM.GETERROR", WriteKind::None, ValueType::Single).In(sys),
        Reading("labSystemReading(0)", "Err", "SYSTEM.GETERROR", 807, ShowRule{}).In(sys),
        Push("cmdSystem(2)", "Set", "SYSTEM.SETERROR", WriteKind::FromNumber, ValueType::Single, "txtSystemSetting(0)")
            .In(sys),
        Value("txtSystemSetting(0)", "").In(sys),
        Reading("labSystemReading(1)", "Int Flag:", "SYSTEM.GETINTFLAGS", 808, ShowRule{}).In(sys),
        Push("cmdSystem(3)", "Set", "SYSTEM.SETINTFLAGS", WriteKind::FromNumber, ValueType::Single,
             "txtSystemSetting(1)").In(sys),
        Value("txtSystemSetting(1)", "").In(sys),
        Push("cmdSystem(4)", "Clear", "SYSTEM.CLEARINTFLAGS", WriteKind::FromNumber, ValueType::Single,
             "txtSystemSetting(10)").In(sys),
        Value("txtSystemSetting(10)", "").In(sys),
        Box("txtSystemSetting(2)", "Index:", "HALEXT.INDEX", 820, Plain()).In(hal, 1),
        Box("txtSystemSetting(3)", "Funct:", "HALEXT.FUNCTION", 0, ShowRule{}).In(hal, 1),
        Box("txtSystemSetting(5)", "Value:", "HALEXT.FLOAT", 822, Plain()).In(hal, 1),
        Box("txtSystemSetting(4)", "Integer:", "HALEXT.INT", 823, Plain()).In(hal, 1),
        TextBox("txtSystemSetting(6)", "str", "HALEXT.STRING", 824).In(hal, 1),
        Box("txtSystemSetting(7)", "ID: High", "FILE.IDHIGH", 831, Plain()).In(file, 1),
        Box("txtSystemSetting(8)", "Low", "FILE.IDLOW", 830, Plain()).In(file, 1),
        Reading("labSystemReading(2)", "Exist", "FILE.EXIST", 832, Plain()).In(file, 1),
        Box("txtSystemSetting(9)", "Item ID", "FILE.ITEMID", 833, Plain()).In(file, 1),
        Reading("labSystemReading(5)", "Type", "FILE.ITEMTYPE", 834, Plain()).In(file, 1),
        Reading("labSystemReading(3)", "Value", "FILE.ITEMNUMBER", 835, Plain()).In(file, 1),
        Reading("labSystemReading(4)", "str", "FILE.ITEMSTRING", 836, AsIs()).In(file, 1),
    };
    // The halt list, the HAL EXT boxes with IDnums, and the file ID and item ID boxes.
    t.Refresh = {Read("SYSTEM.HALTCMDS", 811), Read("HALEXT.INDEX", 820), Read("HALEXT.FLOAT", 822),
                 Read("HALEXT.INT", 823),      Read("HALEXT.STRING", 824), Read("FILE.IDLOW", 830),
                 Read("FILE.IDHIGH", 831),     Read("FILE.ITEMID", 833)};
    // The interrupt flags are the only value polled on this tab; the error reading is read only
    // through Get.
    t.Poll = {Read("SYSTEM.GETINTFLAGS", 808)};
    return t;
}

// One tone generator; its phase box holds polling with TonePhase while in use.
PanelTab MiscTab()
{
    const char *tone = "Tone:";
    PanelTab t{"Misc"};
    t.Rows = {
        Chk("chkToneSetting", "On", "TONEA.ENABLE", 1100).As(ValueType::Int16).In(tone),
        Box("txtToneSetting(0)", "Freq:", "TONEA.FREQ", 1101, "0.0").In(tone),
        Box("txtToneSetting(1)", "Level:", "TONEA.LEVEL", 1102, "0.0").In(tone),
        Box("txtToneSetting(2)", "Phase:", "TONEA.PHASE", 1103, "0.0").Hold(TonePhase).In(tone),
    };
    t.Refresh = {Read("TONEA.ENABLE", 1100), Read("TONEA.FREQ", 1101), Read("TONEA.LEVEL", 1102),
                 Read("TONEA.PHASE", 1103)};
    // The phase is the only polled value, and only when TonePhase does not stop the read.
    t.Poll = {ReadUnless(TonePhase, "TONEA.PHASE", 1103)};
    return t;
}

// Builds the full panel description: caption, status frame, eight tabs in display order, readings
// polled on every tab, the AC level unit choices and the panel-wide switches. The three Units
// entries follow the order of the cmbReadingAcUnits list.
PanelTables MakeSpec()
{
    PanelTables s;
    s.Caption = "MV-6620:  Osprey Control Panel";
    s.Status = ReadingsRows();
    s.Tabs = {AcDcTab(), CapturesTab(), DtmfTab(), TimerIoTab(), EventFskTab(), CommTab(), SystemTab(), MiscTab()};
    s.PollAlways = {Read("AC.MAINLEVEL", 100),      Read("AC.MAINFREQ", 101), Read("DC.LEVEL", 102),
                    Read("DC.LINESTATE", 103),      Read("DTMFCAP.NUMDIGITS", 104), Read("EVENT.NUMEVENTS", 105),
                    Read("DIO.INA", 106),           Read("DIO.INB", 107)};
    s.UnitsControl = "cmbReadingAcUnits";
    s.Units = {{"dBm", true, 2.218, "0.00"}, {"dBV", true, 0, "0.00"}, {"mVrms", false, 0, "0.0"}};
    // One poll flag per value of the Flag enum, since FlagCount is its count.
    s.PollFlags = FlagCount;
    s.WritesNeedAllowDeviceComm = false;
    s.ReadBackAfterWrite = true; // no row reads back: the panel refreshes the tab itself
    s.SingleReadings = true;
    return s;
}

// Control-name rules layered on the tables: controls in NoRefresh, focus moves after Enter, extra
// reads after a control's write, and IDnums whose answers show where another IDnum's do.
ChildPanelRules MakeRules()
{
    ChildPanelRules r;
    r.NoRefresh = {"txtTimerSetting(0)", "txtTimerSetting(1)", "txtTimerSetting(2)", "chkHumNotch",
                   "chkFskSetting",      "cmdFsk(0)",          "txtCommSetting(0)",  "txtCommSetting(1)",
                   "txtCommSetting(2)",  "txtCommSetting(3)",  "cmdComm(0)",         "cmbComm",
                   "cmdSystem(0)",       "cmdSystem(2)",       "cmdSystem(3)",       "cmdSystem(4)",
                   "chkToneSetting",     "cmdDtmfAction"};
    // Covers exactly the five boxes with a Hold flag, moving focus to a nearby check box once
    // Enter has written the value.
    r.FocusAfterEnter = {{"txtTimerSetting(0)", "chkDcGndSelect"}, {"txtTimerSetting(1)", "chkDcGndSelect"},
                         {"txtTimerSetting(2)", "chkDcGndSelect"}, {"txtIoSetting(2)", "chkDcGndSelect"},
                         {"txtToneSetting(2)", "chkToneSetting"}};
    // Reads issued after each named control's write, such as the five ID reads after Get Info and
    // the file item reads after an item ID is entered.
    r.StepsAfter = {
        {"cmdDcGetMinMax", {Read("DC.MIN", 220), Read("DC.MAX", 221)}},
        {"cmdSystem(1)",
         {Read("SYSTEM.UNITID", 800), Read("SYSTEM.SOFTID", 801), Read("SYSTEM.HALID", 802), Read("SYSTEM.FFSID", 803),
          Read("SYSTEM.VTPID", 804)}},
        {"cmdSystem(5)", {Read("SYSTEM.GETERROR", 807)}},
        {"txtSystemSetting(7)", {Read("FILE.EXIST", 832)}},
        {"txtSystemSetting(8)", {Read("FILE.EXIST", 832)}},
        {"txtSystemSetting(9)", {Read("FILE.ITEMTYPE", 834), Read("FILE.ITEMNUMBER", 835), Read("FILE.ITEMSTRING", 836)}},
    };
    // the AC buffer's readings show where the DC buffer's do
    r.SameAs = {{620, 600}, {621, 601}, {622, 602}, {625, 605}, {626, 606},
                {627, 607}, {628, 608}, {629, 609}, {630, 610}, {635, 614}};
    return r;
}

} // namespace

// Built once, on the first call, as a function-local static; later calls return the same object.
const PanelTables &Tables()
{
    static const PanelTables tables = MakeSpec();
    return tables;
}

// Built once on the first call, like Tables.
const ChildPanelRules &Rules()
{
    static const ChildPanelRules rules = MakeRules();
    return rules;
}

// True for capture boxes other than the Delete and Playback count boxes. For example,
// "txtCapSetting(3)" gives true, while "txtCapSetting(6)" and "labCapReading(2)" give false.
bool InCaptureView(const std::string &Control)
{
    // rfind from position 0 tests only for the prefix at the start of the name.
    return Control.rfind("txtCapSetting(", 0) == 0 && Control != "txtCapSetting(5)" && Control != "txtCapSetting(6)";
}

} // namespace osprey
