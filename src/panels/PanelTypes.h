#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The rows that describe a control panel. A panel is a status frame and tabs;
// each tab is a table of controls. The engine builds, writes, routes and polls
// from these tables alone.

enum class ControlKind {
    Check,  // check box: writes on Click
    List,   // drop-down list with fixed entries: writes on Click
    Text,   // text box: writes on Enter
    Button, // writes (or reads) on Click
    Label,  // shows a reading
    Lamp,   // a coloured box with a black caption
};

// What a write takes from the control, and in which type it goes to clsHAL.
enum class WriteKind {
    None,
    State,       // check box state, or list position + ListOffset
    Number,      // the text read as a typed number, times WriteScale
    HexNumber,   // "&H" + the text, read as a typed number
    Constant,    // WriteConstant
    FromNumber,  // the number typed in the control named by Source
    FromChar,    // the character code of the first character of Source
    FromText,    // the text of Source, as a text value
    EntryNumber, // the selected entry's text read as a number
    ReadOnly,    // a button that only reads (ReadId)
    Nothing,     // Enter sends nothing (the row still releases its poll flag)
};

enum class ValueType { Int16, Int32, Single, Double, Text };

// How a good answer is shown in the control that the reading's IDnum names.
enum class ShowKind {
    None,
    Pattern,  // Pattern, after multiplying by Scale
    Check,    // 0 clears, 1 checks, 2 greys; other values leave the box
    NonZero,  // checked when non-zero
    List,     // integer part - ListOffset selects an entry (Fallback when outside)
    Hex,      // Prefix + upper-case hexadecimal (32-bit two's complement)
    Plain,    // general decimal form
    AsIs,     // the answer text unchanged
    Words,    // Words[0] when zero, Words[1] otherwise
    Names,    // Words[n - NamesFirst]; outside: n + Suffix, or unchanged when Suffix is empty
    Level,    // a level in volts rms, by the panel's unit list (LevelUnit)
    LampZero, // lamp red when zero, black otherwise
    AnswerPattern, // the answer text (its leading number) with Pattern
};

struct ShowRule {
    ShowKind Kind = ShowKind::None;
    const char *Pattern = "";
    double Scale = 1;
    std::vector<std::string> Words; // Words and Names
    int NamesFirst = 0;
    const char *Suffix = "";
    const char *Prefix = "";
    int Fallback = -1; // List: entry chosen for a position outside the list, -1 none
};

// One control of a tab or of the status frame.
struct PanelRow {
    const char *Control = "";  // objectName, e.g. "chkTI(0)"
    ControlKind Kind = ControlKind::Label;
    const char *Caption = "";  // own caption (check box, button) or the label beside it
    const char *Property = ""; // the HOP it writes or shows
    WriteKind Write = WriteKind::None;
    ValueType Type = ValueType::Int16;
    int ReadId = 0;            // IDnum of the property's reading, 0 none
    ShowRule Show;
    bool ReadBack = false;     // the write is followed by the reading
    bool Sys = false;          // system access just for this row's requests
    int PollFlag = -1;         // focus hold: the poll flag the box holds false
    int EnterSetsFlag = -1;    // a poll flag that Enter in this box sets true
    int MaxLength = 0;         // text boxes, 0 no limit
    const char *Initial = "";  // initial text
    std::vector<std::string> Entries; // list entries
    int ListOffset = 0;        // added to a list position on write, taken off on read
    int InitialEntry = -1;     // list entry selected at load, -1 none
    double WriteScale = 1;     // Number writes
    double WriteConstant = 0;  // Constant writes
    const char *Source = "";   // FromNumber / FromChar / FromText: the control read
    const char *Then = "";     // a further control whose write follows this one's
    int ThenReadId = 0;        // a reading that follows every write of this row
    const char *ThenProperty = "";
    const char *Shows = "";    // where the reading is shown, when not in Control
    const char *Frame = "";    // frame caption the control is drawn in (layout only)
    const char *Unit = "";     // text after the control (layout only)
    int Column = 0;            // inside its frame: 1 or 2 side by side, 0 the whole width (layout only)
    bool Disabled = false;     // shown disabled, never enabled
};

// A reading of a refresh or poll list.
struct ReadStep {
    const char *Property = "";
    int Id = 0;
    bool Sys = false;
    int PollFlag = -1; // skipped while this flag is false
    enum Kind { Read, WriteInt16, Hook } What = Read;
    int Value = 0; // WriteInt16: the value; Hook: the hook's number
};

struct PanelTab {
    const char *Caption = "";
    std::vector<PanelRow> Rows;
    std::vector<ReadStep> Refresh; // on selection and activation
    std::vector<ReadStep> Poll;    // each tick while selected, after the panel's Always steps
};

// A level unit: Milli shows value x 1000, Db 20 log10(value) + Offset.
struct LevelUnit {
    const char *Name;
    bool Db;
    double Offset;
    const char *Pattern;
};

struct PanelTables {
    const char *Caption = "";
    std::vector<PanelRow> Status; // the frame above the tabs
    std::vector<PanelTab> Tabs;
    std::vector<ReadStep> PollAlways;  // first on every tick
    const char *UnitsControl = "";     // the list that chooses the level unit
    std::vector<LevelUnit> Units;
    int PollFlags = 0;                 // number of focus-hold flags
    // Writes are sent only while AllowDeviceComm (else whatever its value).
    bool WritesNeedAllowDeviceComm = true;
    // After a write: the row's read-back (else the whole refresh list of the tab).
    bool ReadBackAfterWrite = true;
    // Readings are held in single precision before they are shown.
    bool SingleReadings = false;
};

// The named control of a tables, or nullptr.
const PanelRow *FindRow(const PanelTables &Tables, const std::string &Control);
