/*
 * Helpers for writing panel tables one row per line. The free functions fill a PanelRow, ShowRule
 * or ReadStep with each control kind's usual write and show rules. The chainable methods of Row
 * each return a changed copy, so one row value can serve as the base of several entries without
 * one chain altering another. Row adds no fields, so a Row stored in a PanelRow vector keeps every
 * setting.
 */
#pragma once
#include "PanelTypes.h"

#include <string>
#include <utility>
#include <vector>

// Short forms for writing panel tables one row per line:
//   Check("chkTI(0)", "Use Port B", "TELINT.PORTB", 5)
//   Text("txtTI(0)", "Ringing Frequency (Hz)", "RING.FREQ", 13, "####0.0").Rb().Max(7)
namespace rows
{

struct Row : PanelRow {
    Row Rb() const { Row r = *this; r.ReadBack = true; return r; }
    // Inside Row the method Sys hides the inherited field of the same name, hence the qualified
    // PanelRow::Sys; Then below works the same way.
    Row Sys() const { Row r = *this; r.PanelRow::Sys = true; return r; }
    // The poll flag this box holds false while it has the focus, so polling does not overwrite
    // what the user is typing.
    Row Hold(int Flag) const { Row r = *this; r.PollFlag = Flag; return r; }
    Row Max(int Length) const { Row r = *this; r.MaxLength = Length; return r; }
    Row Init(const char *Text) const { Row r = *this; r.Initial = Text; return r; }
    Row Start(int Entry) const { Row r = *this; r.InitialEntry = Entry; return r; }
    // Added on write and taken off on read: with Offset(1), the first entry writes 1, and a
    // reading of 1 selects it again.
    Row Offset(int By) const { Row r = *this; r.ListOffset = By; return r; }
    Row As(ValueType Type) const { Row r = *this; r.Type = Type; return r; }
    Row Scale(double By) const { Row r = *this; r.WriteScale = By; return r; }
    Row Then(const char *Control) const { Row r = *this; r.PanelRow::Then = Control; return r; }
    Row ThenRead(const char *Property, int Id) const
    {
        Row r = *this;
        r.ThenProperty = Property;
        r.ThenReadId = Id;
        return r;
    }
    // Column 0 spans the whole frame; 1 and 2 sit side by side.
    Row In(const char *Frame, int Column = 0) const
    {
        Row r = *this;
        r.PanelRow::Frame = Frame;
        r.PanelRow::Column = Column;
        return r;
    }
    Row UnitText(const char *Text) const { Row r = *this; r.Unit = Text; return r; }
    Row Off() const { Row r = *this; r.Disabled = true; return r; }
};

// ---- how a reading is shown
inline ShowRule Pat(const char *Pattern, double Scale = 1)
{
    // The braced form sets only Kind, the first member; the other fields keep their defaults
    // (Scale 1, Fallback -1).
    ShowRule s{ShowKind::Pattern};
    s.Pattern = Pattern;
    s.Scale = Scale;
    return s;
}
inline ShowRule AnswerPat(const char *Pattern) { ShowRule s{ShowKind::AnswerPattern}; s.Pattern = Pattern; return s; }
inline ShowRule CheckBox() { return {ShowKind::Check}; }
inline ShowRule NonZero() { return {ShowKind::NonZero}; }
// With the default -1, a reading outside the list selects no entry.
inline ShowRule ListPos(int Fallback = -1) { ShowRule s{ShowKind::List}; s.Fallback = Fallback; return s; }
inline ShowRule Hex(const char *Prefix = "") { ShowRule s{ShowKind::Hex}; s.Prefix = Prefix; return s; }
inline ShowRule Plain() { return {ShowKind::Plain}; }
inline ShowRule AsIs() { return {ShowKind::AsIs}; }
inline ShowRule Words(const char *Zero, const char *Other)
{
    ShowRule s{ShowKind::Words};
    s.Words = {Zero, Other};
    return s;
}
// With Names(1, {"A", "B"}, " ch"), reading 1 shows "A", 2 shows "B" and 5 shows "5 ch"; with no
// suffix, 5 leaves the control unchanged.
inline ShowRule Names(int First, std::vector<std::string> List, const char *Suffix = "")
{
    ShowRule s{ShowKind::Names};
    s.NamesFirst = First;
    s.Words = std::move(List);
    s.Suffix = Suffix;
    return s;
}
inline ShowRule Level() { return {ShowKind::Level}; }
inline ShowRule LampZero() { return {ShowKind::LampZero}; }

// ---- the controls
inline Row Base(const char *Control, ControlKind Kind, const char *Caption, const char *Property)
{
    Row r;
    r.Control = Control;
    r.Kind = Kind;
    r.Caption = Caption;
    r.Property = Property;
    return r;
}

// Check box: Click writes its state (16-bit); reading Id shown as Show.
inline Row Check(const char *Control, const char *Caption, const char *Property, int Id,
                 ShowRule Show = CheckBox())
{
    Row r = Base(Control, ControlKind::Check, Caption, Property);
    r.Write = WriteKind::State;
    r.ReadId = Id;
    r.Show = std::move(Show);
    return r;
}

// List: Click writes the position (16-bit); reading Id selects an entry.
inline Row List(const char *Control, const char *Caption, const char *Property, int Id,
                std::vector<std::string> Entries, ShowRule Show = ListPos())
{
    Row r = Base(Control, ControlKind::List, Caption, Property);
    // *Property tests for a non-empty property: a list given "" writes nothing when clicked.
    r.Write = *Property ? WriteKind::State : WriteKind::None;
    r.ReadId = Id;
    // A list without a reading Id gets the empty None rule, whatever Show was passed.
    r.Show = Id ? std::move(Show) : ShowRule{};
    r.Entries = std::move(Entries);
    return r;
}

// List whose Click writes the selected entry read as a number.
inline Row NumberList(const char *Control, const char *Caption, const char *Property,
                      std::vector<std::string> Entries)
{
    // Built with Id 0, so it has no show rule; Write is replaced even when Property is empty.
    Row r = List(Control, Caption, Property, 0, std::move(Entries));
    r.Write = WriteKind::EntryNumber;
    return r;
}

// Text box: Enter writes the typed number (double); reading Id shown as Show.
inline Row Text(const char *Control, const char *Caption, const char *Property, int Id, ShowRule Show)
{
    Row r = Base(Control, ControlKind::Text, Caption, Property);
    // A box with no property writes nothing on Enter.
    r.Write = *Property ? WriteKind::Number : WriteKind::None;
    // The typed number goes to clsHAL as a double unless As() changes the type.
    r.Type = ValueType::Double;
    r.ReadId = Id;
    r.Show = std::move(Show);
    return r;
}
inline Row Text(const char *Control, const char *Caption, const char *Property, int Id, const char *Pattern)
{
    return Text(Control, Caption, Property, Id, Pat(Pattern));
}
// Text box whose value a button takes; Enter writes nothing.
inline Row Field(const char *Control, const char *Caption, int Id = 0, ShowRule Show = {})
{
    // An empty property already gives Write None through Text; Type stays Double.
    Row r = Text(Control, Caption, "", Id, std::move(Show));
    r.Write = WriteKind::None;
    return r;
}

// Button: Click writes Constant (of Type) or a value taken from another control.
inline Row Button(const char *Control, const char *Caption, const char *Property, WriteKind Write,
                  ValueType Type = ValueType::Double, const char *Source = "", double Constant = 0)
{
    // Type defaults to Double and Constant to 0, so a Constant button without arguments writes
    // 0.0.
    Row r = Base(Control, ControlKind::Button, Caption, Property);
    r.Write = Write;
    r.Type = Type;
    r.Source = Source;
    r.WriteConstant = Constant;
    return r;
}
// Button that reads Property (Id) into the control Shows.
inline Row ReadButton(const char *Control, const char *Caption, const char *Property, int Id, const char *Shows,
                      ShowRule Show)
{
    Row r = Base(Control, ControlKind::Button, Caption, Property);
    // The click only reads ReadId, and the answer is shown in the control named by Shows rather
    // than in the button itself.
    r.Write = WriteKind::ReadOnly;
    r.ReadId = Id;
    r.Shows = Shows;
    r.Show = std::move(Show);
    return r;
}

// Label that shows reading Id.
inline Row Label(const char *Control, const char *Caption, const char *Property = "", int Id = 0,
                 ShowRule Show = {})
{
    // Write keeps its default None, so a label never writes.
    Row r = Base(Control, ControlKind::Label, Caption, Property);
    r.ReadId = Id;
    r.Show = std::move(Show);
    return r;
}
inline Row Lamp(const char *Control, const char *Caption, const char *Property = "", int Id = 0)
{
    Row r = Base(Control, ControlKind::Lamp, Caption, Property);
    r.ReadId = Id;
    // The red-when-zero rule applies only when a reading Id is given.
    r.Show = Id ? LampZero() : ShowRule{};
    return r;
}

// ---- refresh and poll steps
inline ReadStep Read(const char *Property, int Id) { return {Property, Id}; }
inline ReadStep ReadSys(const char *Property, int Id) { return {Property, Id, true}; }
inline ReadStep ReadUnless(int Flag, const char *Property, int Id, bool Sys = false)
{
    // The read is skipped on any tick while poll flag Flag is false.
    return {Property, Id, Sys, Flag};
}
// The hook's number travels in Value; Property and Id are unused.
inline ReadStep HookStep(int Hook) { return {"", 0, false, -1, ReadStep::Hook, Hook}; }
// Id 0: no reading is tied to this step; Value is the 16-bit value written.
inline ReadStep WriteStep(const char *Property, int Value) { return {Property, 0, false, -1, ReadStep::WriteInt16, Value}; }

} // namespace rows
