// The MV-31 panel as tables: one row per control, one step per reading.
#include "Mv31Tables.h"

#include "RowBuilder.h"

namespace mv31
{
using namespace rows;

namespace
{

// Lists the decimal strings From..To inclusive, leaving out Skip. For example, Numbers(1, 24, 16)
// gives "1".."15" then "17".."24", which is 23 items. The default Skip of 0 drops nothing when
// From is 1, and From greater than To yields an empty list.
std::vector<std::string> Numbers(int From, int To, int Skip = 0)
{
    std::vector<std::string> out;
    for (int n = From; n <= To; ++n)
        if (n != Skip)
            out.push_back(std::to_string(n));
    return out;
}

// Rows for the frame outside the tabs. Source (3) and Smoothing (4) are in no tab's Refresh, so
// Mv31Panel::Activate reads them itself. Units has an empty property and id 0, and its items are
// matched by the Units table in MakeSpec.
std::vector<PanelRow> StatusRows()
{
    return {
        Label("labHKstatus", "Hook Status", "TELINT.HOOKDETECT", 10, Words("On", "OFF")),
        Lamp("LabBalance", "B", "TELINT.BALANCE", 106),
        Label("labLevel", "Level Reading", "MEASURE.LEVEL", 2, Level()),
        List("cmbUnits", "Units", "", 0, {"mVrms", "dBV", "dBm(600)"}).Start(0),
        List("cmbSource", "Source", "MEASURE.SOURCE", 3, {"Tel. Int.", "CPE Int.", "CPE LowGain"}, ListPos(1)).Start(0),
        Text("txtME", "Smoothing", "MEASURE.SMOOTHING", 4, "0.0000").Rb().Max(7),
        Lamp("labError", "E"),
        Button("cmdInit", "&Init", "", WriteKind::None),
    };
}

// Line settings, the CPE hook switch and the ring generator. The number after each property is the
// id that the matching Read entry also uses.
PanelTab TelIntTab()
{
    PanelTab t{"Tel. Int."};
    t.Rows = {
        List("cmbTI", "Line Impedance", "TELINT.LINEIMP", 8,
             {"600 ohms", "900 ohms", "ZR complex", "UK complex", "Ext. Imp."}).Rb().Start(0).In("Line"),
        List("cmbTIlen", "Line Length", "TELINT.LENGTH", 107,
             {"(not supported)", "length A", "length B", "length C", "length D", "length E", "length F", "length G",
              "length H"}).Rb().Start(0).In("Line"),
        Check("chkTI(0)", "Use Port B", "TELINT.PORTB", 5).In("Line"),
        Check("chkTI(1)", "Reverse Line Polarity", "TELINT.REVERSE", 7).In("Line"),
        Check("chkTI(2)", "Remove DC Feed", "TELINT.OSI", 9).In("Line"),
        Check("chkTI(3)", "High Line Current Mode", "TELINT.CURRENT", 6).In("Line"),
        Check("chkTI(4)", "Go Off-Hook with CPE Load", "CPE.HOOKSWITCH", 11).In("CPE"),
        Check("chkTI(6)", "Measure after Line Lengths", "TELINT.MEASPOINT", 108).Rb().In("Line"),
        Check("chkTI(5)", "Enable Ring Generator", "RING.ENABLE", 12).In("Ring Generator"),
        Text("txtTI(0)", "Ringing Frequency (Hz)", "RING.FREQ", 13, "####0.0").Rb().Max(7).In("Ring Generator"),
        Text("txtTI(1)", "Ringing Level (Vrms)", "RING.LEVEL", 14, "##0.0").Rb().Max(7).In("Ring Generator"),
    };
    // Refresh covers nine of the eleven rows: TELINT.LENGTH (107) and TELINT.MEASPOINT (108) are
    // not read here. This tab has no Poll list.
    t.Refresh = {Read("TELINT.PORTB", 5),   Read("TELINT.REVERSE", 7), Read("TELINT.OSI", 9),
                 Read("TELINT.CURRENT", 6), Read("CPE.HOOKSWITCH", 11), Read("RING.ENABLE", 12),
                 Read("TELINT.LINEIMP", 8), Read("RING.FREQ", 13),     Read("RING.LEVEL", 14)};
    return t;
}

// Tone B, noise, and tone A with its FSK and AM settings. In(a, 1) and In(a, 2) set tone A's space
// rows apart from its mark rows inside the one "Tone A" frame, and each group ends with its
// caption label.
PanelTab TonesTab()
{
    const char *a = "Tone A";
    PanelTab t{"Tones"};
    // The two bit-time boxes pair Pat(..., 1000) with Scale(0.001), reciprocal factors under a
    // msec unit. The two phase boxes and the FSK bit-index box carry Hold with the flags that
    // their Poll reads test.
    t.Rows = {
        Check("chkTG(0)", "Tone B Enable", "TONEB.ENABLE", 15).Rb().In("Tone B"),
        Text("txtTG(0)", "", "TONEB.FREQ", 16, "####0.0").Rb().Max(7).UnitText("Hz").In("Tone B"),
        Text("txtTG(1)", "", "TONEB.LEVEL", 17, "0.0000").Rb().Max(7).UnitText("Vrms").In("Tone B"),
        Text("txtTG(11)", "", "TONEB.PHASE", 18, "##0.0").Rb().Max(7).Hold(PollToneBPhase).UnitText("deg").In("Tone B"),
        Check("chkTG(4)", "Noise Enable", "NOISE.ENABLE", 19).Rb().In("Noise"),
        Text("txtTG(12)", "", "NOISE.LEVEL", 20, "0.0000").Rb().Max(7).UnitText("Vrms").In("Noise"),
        Check("chkTG(1)", "Tone A Enable", "TONEA.ENABLE", 21).Rb().In(a),
        Text("txtTG(2)", "", "TONEA.FREQ", 22, "####0.0").Rb().Max(7).UnitText("Hz").In(a, 1),
        Text("txtTG(3)", "", "TONEA.LEVEL", 23, "0.0000").Rb().Max(7).UnitText("Vrms").In(a, 1),
        Text("txtTG(6)", "", "TONEA.BITTIMESPACE", 26, Pat("##0.000", 1000)).Scale(0.001).Rb().Max(7).UnitText("msec").In(a, 1),
        Label("labmisc(19)", "space").In(a, 1),
        Text("txtTG(4)", "", "TONEA.FREQMARK", 24, "####0.0").Rb().Max(7).UnitText("Hz").In(a, 2),
        Text("txtTG(5)", "", "TONEA.LEVELMARK", 25, "0.0000").Rb().Max(7).UnitText("Vrms").In(a, 2),
        Text("txtTG(7)", "", "TONEA.BITTIMEMARK", 27, Pat("##0.000", 1000)).Scale(0.001).Rb().Max(7).UnitText("msec").In(a, 2),
        Label("labmisc(20)", "mark").In(a, 2),
        Text("txtTG(10)", "", "TONEA.PHASE", 35, "##0.0").Rb().Max(7).Hold(PollToneAPhase).UnitText("deg").In(a),
        List("cmbModulation", "Modulation", "TONEA.MODULATION", 32, {"Pure Tone", "FSK", "AM Mod."}).In(a),
        Text("txtTG(9)", "", "TONEA.AMDEPTH", 33, "##0.0").Rb().Max(7).UnitText("%").In(a),
        Text("txtTG(8)", "", "TONEA.FSKBITINDEX", 28, "###0").Rb().Max(7).Hold(PollFskBitIndex).UnitText("index").In("FSK"),
        Label("labmisc(16)", "", "TONEA.FSKNUMBITS", 29, Pat("###0")).UnitText("num bits").In("FSK"),
        Check("chkTG(2)", "Continueous FSK", "TONEA.FSKCONTINUOUS", 30).In("FSK"),
        Check("chkTG(3)", "Hold Carrier", "TONEA.FSKHOLDCARRIER", 31).In("FSK"),
        Label("labmisc(18)", "", "TONEA.FSKACTIVE", 34, Words("fsk off", "fsk ON")).In("FSK"),
    };
    // Refresh reads all 21 rows that have a property, with space bit time (26) after mark bit time
    // (27). The two caption labels have no property.
    t.Refresh = {Read("TONEB.ENABLE", 15),        Read("TONEB.FREQ", 16),         Read("TONEB.LEVEL", 17),
                 Read("TONEB.PHASE", 18),         Read("NOISE.ENABLE", 19),       Read("NOISE.LEVEL", 20),
                 Read("TONEA.ENABLE", 21),        Read("TONEA.FREQ", 22),         Read("TONEA.LEVEL", 23),
                 Read("TONEA.FREQMARK", 24),      Read("TONEA.LEVELMARK", 25),    Read("TONEA.BITTIMEMARK", 27),
                 Read("TONEA.BITTIMESPACE", 26),  Read("TONEA.FSKBITINDEX", 28),  Read("TONEA.FSKNUMBITS", 29),
                 Read("TONEA.FSKCONTINUOUS", 30), Read("TONEA.FSKHOLDCARRIER", 31), Read("TONEA.MODULATION", 32),
                 Read("TONEA.AMDEPTH", 33),       Read("TONEA.FSKACTIVE", 34),    Read("TONEA.PHASE", 35)};
    // ReadUnless skips the two phases and the FSK bit index according to the flags their boxes
    // Hold. FSK active, tone B enable and the bit count are read on every poll.
    t.Poll = {ReadUnless(PollToneBPhase, "TONEB.PHASE", 18), ReadUnless(PollToneAPhase, "TONEA.PHASE", 35),
              ReadUnless(PollFskBitIndex, "TONEA.FSKBITINDEX", 28), Read("TONEA.FSKACTIVE", 34),
              Read("TONEB.ENABLE", 15), Read("TONEA.FSKNUMBITS", 29)};
    return t;
}

// Builds an FSK bit buffer by button presses and shows the parity and checksum settings. Each
// numeric, character or text button takes its input from the Field row just before it.
PanelTab FskDataTab()
{
    const char *b = "Buffer";
    const char *x = "Checksum";
    PanelTab t{"FSK Data"};
    // Makes a FromNumber button with Source as its input and Type defaulting to Double. It then
    // rereads DATA.XSUMVALUE (48), so the checksum box follows each buffer change.
    auto add = [](const char *Control, const char *Caption, const char *Property, const char *Source,
                  ValueType Type = ValueType::Double) {
        return Button(Control, Caption, Property, WriteKind::FromNumber, Type, Source)
            .ThenRead("DATA.XSUMVALUE", 48);
    };
    // Every Buffer button ends with ThenRead("DATA.XSUMVALUE", 48), whether built by add or
    // written out. txtFD(0) alone carries id 37, the DATA.STOPBITS id used in Refresh. The hex
    // override below reaches txtFD(7) through Rows.back(), so that row has to stay last.
    t.Rows = {
        Label("labmisc(28)", "Num Bits", "TONEA.FSKNUMBITS", 29, Pat("###0")).In(b),
        Button("cmdFD(0)", "Clear Data", "DATA.CLEAR", WriteKind::Constant, ValueType::Double).ThenRead("DATA.XSUMVALUE", 48).In(b),
        Field("txtFD(0)", "", 37, Pat("###0")).Init("1").Max(7).In(b),
        add("cmdFD(1)", "Set StopBits", "DATA.STOPBITS", "txtFD(0)").In(b),
        Field("txtFD(1)", "").Init("0").Max(7).In(b),
        add("cmdFD(2)", "Add Mark", "DATA.ADDMARK", "txtFD(1)").In(b),
        Field("txtFD(2)", "").Init("0").Max(7).In(b),
        add("cmdFD(3)", "Add Space", "DATA.ADDSPACE", "txtFD(2)").In(b),
        Field("txtFD(3)", "").Init("0").Max(7).In(b),
        add("cmdFD(4)", "Add Alt.", "DATA.ADDALTERNATE", "txtFD(3)").In(b),
        Field("txtFD(4)", "").Init("0").Max(7).In(b),
        add("cmdFD(5)", "Add Byte", "DATA.ADDBYTE", "txtFD(4)").In(b),
        Field("txtFD(5)", "").Init("A").Max(1).In(b),
        Button("cmdFD(6)", "Add Char", "DATA.ADDCHAR", WriteKind::FromChar, ValueType::Int16, "txtFD(5)").ThenRead("DATA.XSUMVALUE", 48).In(b),
        Field("txtFD(6)", "").Init("String").Max(60).In(b),
        Button("cmdFD(7)", "Add String", "DATA.ADDSTRING", WriteKind::FromText, ValueType::Text, "txtFD(6)").ThenRead("DATA.XSUMVALUE", 48).In(b),
        Button("cmdFD(8)", "Add Xsum", "DATA.ADDXSUM", WriteKind::Constant, ValueType::Int16).ThenRead("DATA.XSUMVALUE", 48).In(b),
        List("cmbFD(0)", "Parity Type", "DATA.PARITY", 38, {"None", "Odd", "Even"}).In(x),
        Check("chkFD", "Enable Xsum", "DATA.XSUMENABLE", 46).In(x),
        List("cmbFD(1)", "Xsum Type", "DATA.XSUMTYPE", 47, {"Mod. Add", "CRC"}).In(x),
        Text("txtFD(7)", "0x", "DATA.XSUMVALUE", 48, Hex()).Rb().Max(4).In(x),
    };
    // Typed as hexadecimal.
    t.Rows.back().Write = WriteKind::HexNumber;
    t.Refresh = {Read("TONEA.FSKNUMBITS", 29), Read("DATA.STOPBITS", 37),   Read("DATA.PARITY", 38),
                 Read("DATA.XSUMENABLE", 46),  Read("DATA.XSUMTYPE", 47),   Read("DATA.XSUMVALUE", 48)};
    // Only the bit count is polled here, the same reading the Tones tab's label shows. The
    // checksum box is reread through each button's ThenRead instead.
    t.Poll = {Read("TONEA.FSKNUMBITS", 29)};
    return t;
}

// Detector settings are read only through Refresh, and the five Detected labels only through Poll.
PanelTab DtmfTab()
{
    PanelTab t{"DTMF"};
    t.Rows = {
        Check("chkDT", "Enable DTMF", "DTMF.ENABLE", 84).In("Detector"),
        List("cmbDT", "Source", "DTMF.SOURCE", 85, {"Tel. Int.", "CPE Int."}).In("Detector"),
        Text("txtDT(0)", "Freq Tol (%)", "DTMF.FREQTOL", 87, "#0.0").Rb().Max(6).In("Detector"),
        Text("txtDT(1)", "M Time (msec)", "DTMF.FREQTIME", 88, "##0").Rb().Max(6).In("Detector"),
        Text("txtDT(2)", "Min Level (Vrms)", "DTMF.MINLEVEL", 89, "#0.000").Rb().Max(6).In("Detector"),
        Label("labDT(0)", "Digit Code", "DTMF.DIGIT", 86, Plain()).In("Detected"),
        Label("labDT(1)", "Low Group Freq", "DTMF.LOWFREQ", 90, Pat("####0.0")).In("Detected"),
        Label("labDT(3)", "Low Group Level", "DTMF.LOWLEVEL", 91, Pat("#0.0000")).In("Detected"),
        Label("labDT(2)", "High Group Freq", "DTMF.HIGHFREQ", 92, Pat("####0.0")).In("Detected"),
        Label("labDT(4)", "High Group Level", "DTMF.HIGHLEVEL", 93, Pat("#0.0000")).In("Detected"),
    };
    t.Refresh = {Read("DTMF.ENABLE", 84), Read("DTMF.SOURCE", 85), Read("DTMF.FREQTOL", 87),
                 Read("DTMF.FREQTIME", 88), Read("DTMF.MINLEVEL", 89)};
    // Label ids follow the property, not the control index: labDT(2) shows the high group
    // frequency (92) and labDT(3) the low group level (91).
    t.Poll = {Read("DTMF.DIGIT", 86), Read("DTMF.LOWFREQ", 90), Read("DTMF.LOWLEVEL", 91),
              Read("DTMF.HIGHFREQ", 92), Read("DTMF.HIGHLEVEL", 93)};
    return t;
}

// The key labels are only polled, and this tab has no Refresh. The Display and Segments boxes
// carry id 0 and an empty Pat, and no Read here names them.
PanelTab FrontPanelTab()
{
    const char *k = "Keys";
    const char *d = "Display";
    PanelTab t{"Front Panel"};
    t.Rows = {
        Label("labFP(5)", "Start", "KEY.START", 62, Pat("####0.000")).In(k),
        Label("labFP(6)", "Pause", "KEY.PAUSE", 64, Pat("####0.000")).In(k),
        Label("labFP(7)", "Stop", "KEY.STOP", 63, Pat("####0.000")).In(k),
        Label("labFP(8)", "Up", "KEY.UP", 65, Pat("####0.000")).In(k),
        Label("labFP(9)", "Down", "KEY.DOWN", 66, Pat("####0.000")).In(k),
        Text("txtFP(7)", "Number", "DISPLAY.NUM", 0, Pat("")).Max(7).In(d),
        Text("txtFP(8)", "DP", "DISPLAY.DP", 0, Pat("")).Max(4).Then("txtFP(7)").In(d),
        Text("txtFP(9)", "Blink Rate", "DISPLAY.BLINK", 0, Pat("")).Max(4).Then("txtFP(7)").In(d),
        Text("txtFP(4)", "LED on", "DISPLAY.LEDON", 0, Pat("")).Max(4).In(d),
        Text("txtFP(5)", "LED off", "DISPLAY.LEDOFF", 0, Pat("")).Max(4).In(d),
        Text("txtFP(0)", "Seg A", "DISPLAY.SEGMENTA", 0, Pat("")).Max(4).In("Segments"),
        Text("txtFP(1)", "Seg B", "DISPLAY.SEGMENTB", 0, Pat("")).Max(4).In("Segments"),
        Text("txtFP(2)", "Seg C", "DISPLAY.SEGMENTC", 0, Pat("")).Max(4).In("Segments"),
        Text("txtFP(3)", "Seg D", "DISPLAY.SEGMENTD", 0, Pat("")).Max(4).In("Segments"),
        Text("txtFP(6)", "LED System", "DISPLAY.LED", 0, Pat("")).Max(4).Sys().In("Segments"),
    };
    // Keys are read in id order 62 to 66, not in row order; Pause is the second row but has id 64.
    t.Poll = {Read("KEY.START", 62), Read("KEY.STOP", 63), Read("KEY.PAUSE", 64), Read("KEY.UP", 65),
              Read("KEY.DOWN", 66)};
    return t;
}

// Serial port settings and bytes, plus three timers. Baud Rate and Assert CTS have id 0 and appear
// in no Read. Get Byte puts its answer into labCM(0) through Hex("0x").
PanelTab CommTimerTab()
{
    const char *c = "Comm";
    const char *s = "Seconds";
    PanelTab t{"Comm && Timer"};
    t.Rows = {
        List("cmbCM", "Baud Rate", "COMM.BAUD", 0, {"9600", "19200", "38400", "57600", "115200"}).In(c),
        Check("chkCM", "Assert CTS", "COMM.CTS", 0, {}).In(c),
        Button("cmdCM(0)", "Init Comm", "COMM.INIT", WriteKind::Constant, ValueType::Double).Sys().In(c),
        Field("txtCM(0)", "Byte").Init("0").Max(4).In(c),
        Button("cmdCM(1)", "Send Byte", "COMM.SENDBYTE", WriteKind::FromNumber, ValueType::Double, "txtCM(0)").In(c),
        ReadButton("cmdCM(2)", "Get Byte", "COMM.GETBYTE", 97, "labCM(0)", Hex("0x")).In(c),
        Label("labCM(0)", "").In(c),
        Label("labCM(1)", "RX Count", "COMM.RXCOUNT", 96, Plain()).In(c),
        Label("labCM(2)", "RX Status", "COMM.RXSTATUS", 99, Plain()).In(c),
        Label("labCM(3)", "TX Free", "COMM.TXFREE", 100, Plain()).In(c),
        Label("labCM(4)", "RTS", "COMM.RTS", 102, Words("off", "ON")).In(c),
        Text("txtCM(1)", "Slow", "TIMER.SLOW", 104, "#####0.000").Rb().Hold(PollTimerValues).Init("0").Max(11).In(s),
        Text("txtCM(2)", "Fast", "TIMER.FAST", 105, "##0.000000").Rb().Hold(PollTimerValues).Init("0").Max(11).In(s),
        Text("txtCM(3)", "System", "TIMER.SYSTEM", 103, "#####0.000").Rb().Sys().Hold(PollTimerValues).Init("0").Max(11).In(s),
    };
    // Enter in the byte box sends nothing and resumes the timers' polling.
    for (PanelRow &r : t.Rows)
        if (std::string(r.Control) == "txtCM(0)") {
            // The row is matched by control name, so renaming txtCM(0) in the rows above leaves
            // both settings unapplied without any error.
            r.Write = WriteKind::Nothing;
            // PollTimerValues is the same flag that the three timer boxes Hold and that the Poll's
            // three ReadUnless entries test.
            r.EnterSetsFlag = PollTimerValues;
        }
    // The four comm status reads run on every poll. The three timer reads share the single flag
    // PollTimerValues, so they are skipped or made together. Only the system timer, the one Sys
    // row among them, passes true.
    t.Poll = {Read("COMM.RXCOUNT", 96),
              Read("COMM.RXSTATUS", 99),
              Read("COMM.TXFREE", 100),
              Read("COMM.RTS", 102),
              ReadUnless(PollTimerValues, "TIMER.SLOW", 104),
              ReadUnless(PollTimerValues, "TIMER.FAST", 105),
              ReadUnless(PollTimerValues, "TIMER.SYSTEM", 103, true)};
    return t;
}

// The Volume list uses Offset(1), like the analog channel list on the I/O tab.
PanelTab SpeakerTab()
{
    const char *f = "Speaker";
    PanelTab t{"Speaker"};
    t.Rows = {
        List("cmbSP", "Volume", "SPEAKER.VOLUME", 77, {"Low", "Med. Low", "Medium", "High"}).Offset(1).In(f),
        Text("txtSP(0)", "Generator Gain", "SPEAKER.SIGNALGAIN", 78, "#0.000").Rb().Max(6).In(f),
        Text("txtSP(1)", "Tel. Int. Gain", "SPEAKER.TELINTGAIN", 79, "#0.000").Rb().Max(6).In(f),
        Text("txtSP(2)", "CPE Int. Gain", "SPEAKER.CPEGAIN", 80, "#0.000").Rb().Max(6).In(f),
        Text("txtSP(3)", "Beep Freq", "SPEAKER.BEEPFREQ", 81, "###0.0").Rb().Max(6).In("Beep"),
        Text("txtSP(4)", "Beep Duration (msec)", "SPEAKER.BEEPTIME", 82, "####0").Rb().Max(6).In("Beep"),
        Check("chkSP", "Beep Enable", "SPEAKER.BEEPENABLE", 83).In("Beep"),
    };
    t.Refresh = {Read("SPEAKER.VOLUME", 77),   Read("SPEAKER.SIGNALGAIN", 78), Read("SPEAKER.TELINTGAIN", 79),
                 Read("SPEAKER.CPEGAIN", 80),  Read("SPEAKER.BEEPFREQ", 81),   Read("SPEAKER.BEEPTIME", 82),
                 Read("SPEAKER.BEEPENABLE", 83)};
    // Only Beep Enable is polled; the other six settings come from Refresh alone.
    t.Poll = {Read("SPEAKER.BEEPENABLE", 83)};
    return t;
}

// The five ID buttons all target labmisc(31), and Param Value and Param String both target
// labmisc(33), so each press replaces the earlier answer. Reset Sys and Init Sys are built with
// Off().
PanelTab SystemTab()
{
    const char *i = "Identification";
    const char *p = "Parameters";
    const char *h = "Hardware";
    PanelTab t{"System"};
    t.Rows = {
        ReadButton("cmdSY(0)", "Get Unit ID", "SYSTEM.UNITID", 49, "labmisc(31)", AsIs()).In(i),
        ReadButton("cmdSY(1)", "Get Soft ID", "SYSTEM.SOFTID", 50, "labmisc(31)", AsIs()).In(i),
        ReadButton("cmdSY(2)", "Get HAL ID", "SYSTEM.HALID", 52, "labmisc(31)", AsIs()).In(i),
        ReadButton("cmdSY(3)", "Get FFS ID", "SYSTEM.FFSID", 51, "labmisc(31)", AsIs()).In(i),
        ReadButton("cmdSY(4)", "Get VTP ID", "SYSTEM.VTPID", 53, "labmisc(31)", AsIs()).In(i),
        Label("labmisc(31)", "").In(i),
        Text("txtSY(0)", "Param ID", "SYSTEM.PARAMID", 54, AsIs()).Rb().Max(5).In(p),
        ReadButton("cmdSY(5)", "Get Param Type", "SYSTEM.PARAMTYPE", 55, "labmisc(32)",
                   Names(1, {"1-integer", "2-float", "3-string", "4-big string"}, "-Error")).In(p),
        Label("labmisc(32)", "").In(p),
        ReadButton("cmdSY(8)", "Get Param Value", "SYSTEM.PARAMGETNUM", 56, "labmisc(33)", AsIs()).In(p),
        ReadButton("cmdSY(9)", "Get Param String", "SYSTEM.PARAMGETSTR", 57, "labmisc(33)", AsIs()).In(p),
        Label("labmisc(33)", "").In(p),
        Check("chkSY", "HV Enable", "SYSTEM.HVSUP", 60).In(h),
        Text("txtSY(1)", "HV Trim", "SYSTEM.VTRIM", 61, Plain()).Rb().Max(5).In(h),
        Button("cmdSY(6)", "Reset Sys", "SYSTEM.RESET", WriteKind::Constant, ValueType::Double).Off().In(h),
        Button("cmdSY(7)", "Init Sys", "SYSTEM.INIT", WriteKind::Constant, ValueType::Double).Off().In(h),
    };
    // Refresh reads the parameter id and type and the two hardware settings. The ID buttons'
    // answers are not part of it.
    t.Refresh = {Read("SYSTEM.PARAMID", 54), Read("SYSTEM.PARAMTYPE", 55), Read("SYSTEM.HVSUP", 60),
                 Read("SYSTEM.VTRIM", 61)};
    return t;
}

// Analog input and audio routing, the DC level, and the digital bits. The bit lists hold text from
// Numbers: 15 entries each for Set and Clr, and 23 for Bit In, which leaves out 16.
PanelTab IoTab()
{
    const char *a = "Analog";
    const char *d = "DC Level";
    const char *g = "Digital";
    PanelTab t{"I/O"};
    t.Rows = {
        List("cmbIO(0)", "", "IO.AINCHANNEL", 110, {"Chan 1", "Chan 2", "Chan 3", "Chan 4"}).Offset(1).In(a),
        Label("labIO(0)", "", "IO.AINLEVEL", 111, Pat("#0.00")).In(a),
        List("cmbIO(1)", "", "IO.AUDIOOUT", 112,
             {"Off", "Monitor Gen", "Monitor T.I.", "Monitor CPE", "Monitor Spk", "Generator Out"}).In(a),
        Check("chkIO(0)", "Audio In", "IO.AUDIOIN", 113, NonZero()).In(a),
        Check("chkIO(1)", "Audio Mix", "IO.AUDIOMIX", 114, NonZero()).In(a),
        Text("txtIO(0)", "", "IO.DCTIME", 115, "0.000").Rb().In(d),
        Label("labIO(1)", "", "IO.DCLEVEL", 116, Pat("###0.000")).In(d),
        Text("txtIO(1)", "", "IO.DCCALIBRATE", 117, AnswerPat("####")).Rb().Sys().In(d),
        Text("txtIO(2)", "Dout", "IO.DOUT", 119, Hex("&H")).Rb().In(g),
        Label("labIO(2)", "Din", "IO.DIN", 120, Hex("&H")).In(g),
        NumberList("cmbIO(2)", "Set bit", "IO.BITSET", Numbers(1, 15)).In(g),
        NumberList("cmbIO(3)", "Clr bit", "IO.BITCLEAR", Numbers(1, 15)).In(g),
        NumberList("cmbIO(4)", "Bit In", "IO.BITINPUT", Numbers(1, 24, 16)).In(g),
        Label("labIO(3)", "Get bit", "IO.GETBIT", 124, Plain()).In(g),
    };
    // IO.DCCALIBRATE is read with ReadSys, matching its Sys() row. The analog level (111) and DC
    // level (116) are not in Refresh.
    t.Refresh = {Read("IO.AINCHANNEL", 110), Read("IO.AUDIOOUT", 112), Read("IO.AUDIOIN", 113),
                 Read("IO.AUDIOMIX", 114),   Read("IO.DCTIME", 115),   ReadSys("IO.DCCALIBRATE", 117),
                 Read("IO.DOUT", 119),       Read("IO.DIN", 120),      Read("IO.GETBIT", 124)};
    // HookStep(DcCycleHook) sits between the analog level and digital input reads, and Mv31Panel's
    // OnHook answers that hook value with Dc.Tick. No Read here names IO.DCLEVEL (116).
    t.Poll = {Read("IO.AINLEVEL", 111), HookStep(DcCycleHook), Read("IO.DIN", 120), Read("IO.GETBIT", 124)};
    return t;
}

// Assembles the panel from the status rows, the nine tabs in the order listed, the reads made on
// every poll, the unit choices and the poll-flag count.
PanelTables MakeSpec()
{
    PanelTables s;
    s.Caption = "MV-31 Control Panel";
    s.Status = StatusRows();
    s.Tabs = {TelIntTab(), TonesTab(), FskDataTab(), DtmfTab(), FrontPanelTab(), CommTimerTab(), SpeakerTab(),
              SystemTab(), IoTab()};
    // Ids 2, 10 and 106 are the Level, Hook Status and B lamp rows of StatusRows. None of them is
    // in any tab's Refresh or Poll.
    s.PollAlways = {Read("MEASURE.LEVEL", 2), Read("TELINT.HOOKDETECT", 10), Read("TELINT.BALANCE", 106)};
    s.UnitsControl = "cmbUnits";
    // There is one entry per cmbUnits item, with the same names in the same order. mVrms alone has
    // false, and dBm(600) alone has a non-zero third value, 2.22.
    s.Units = {{"mVrms", false, 0, "###0.00"}, {"dBV", true, 0, "##0.00"}, {"dBm(600)", true, 2.22, "##0.00"}};
    s.PollFlags = FlagCount;
    return s;
}

} // namespace

const PanelTables &Tables()
{
    // MakeSpec runs once, on the first call, under the function-local static initialization that
    // C++ makes thread-safe. The returned reference stays valid until program exit.
    static const PanelTables tables = MakeSpec();
    return tables;
}

} // namespace mv31
