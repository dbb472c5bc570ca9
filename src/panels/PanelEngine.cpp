/*
 * Drives an instrument panel described by tables: it sends reads and writes through hop_, counts
 * the requests still pending, and routes each answer to every row whose ReadId matches. A user's
 * write gets its error matched to a property, either synchronously through syncWrite_ or in order
 * through the writes_ queue. expected_ records the text a typed setting should read back, so that
 * a differing reading can be reported as limited. pollFlags_ hold back polling for a box while it
 * has focus. Until SetDeviceAccessObj supplies hop_, every Get or Set answers at once with an
 * error through InputSocket.
 */
#include "PanelEngine.h"

#include "LeadingNumber.h"
#include "ValueFormat.h"
#include "frmComm.h"

#include <cmath>
#include <limits>

// Status rows are searched before the tabs, and the first match wins, so a control name listed
// twice always resolves to its status row or its earliest tab.
const PanelRow *FindRow(const PanelTables &Tables, const std::string &Control)
{
    for (const PanelRow &r : Tables.Status)
        if (Control == r.Control)
            return &r;
    for (const PanelTab &t : Tables.Tabs)
        for (const PanelRow &r : t.Rows)
            if (Control == r.Control)
                return &r;
    return nullptr;
}

// pollFlags_ starts with every flag on. byId_ holds pointers into the referenced tables, so the
// tables must outlive the engine.
PanelEngine::PanelEngine(const PanelTables &Tables, PanelView &View)
    : tables_(Tables), view_(View), pollFlags_(static_cast<size_t>(Tables.PollFlags), true)
{
    // Only ReadIds above 1 are indexed, because IDnum 1 marks a write's answer (see Answered and
    // Route). Several rows may share an id, and Route shows all of them.
    auto index = [this](const std::vector<PanelRow> &Rows) {
        for (const PanelRow &r : Rows)
            if (r.ReadId > 1)
                byId_.emplace(r.ReadId, &r);
    };
    index(tables_.Status);
    for (const PanelTab &t : tables_.Tabs)
        index(t.Rows);
    // Controls that some row reads its value from (Source); ShowsSetting never treats these as
    // settings to verify.
    auto sources = [this](const std::vector<PanelRow> &Rows) {
        for (const PanelRow &r : Rows)
            if (*r.Source)
                sources_.insert(r.Source);
    };
    sources(tables_.Status);
    for (const PanelTab &t : tables_.Tabs)
        sources(t.Rows);
}

void PanelEngine::SetDeviceAccessObj(frmComm *CD, clsHAL *HOP)
{
    cd_ = CD;
    hop_ = HOP;
    haveAccessObj_ = true;
}

// A flag that is negative or past the end counts as on, so a row or step without a flag is always
// polled.
bool PanelEngine::PollFlag(int Flag) const
{
    return Flag < 0 || static_cast<size_t>(Flag) >= pollFlags_.size() || pollFlags_[static_cast<size_t>(Flag)];
}

void PanelEngine::SetPollFlag(int Flag, bool On)
{
    if (Flag >= 0 && static_cast<size_t>(Flag) < pollFlags_.size())
        pollFlags_[static_cast<size_t>(Flag)] = On;
}

void PanelEngine::ResetPollFlags()
{
    pollFlags_.assign(pollFlags_.size(), true);
}

// ---- requests

void PanelEngine::Counted()
{
    // Without a link object the generation is 0. When the link's queue generation changes, the
    // pending answers will never come, so the count and the write queue start over.
    const uint32_t generation = cd_ ? cd_->QueueGeneration() : 0;
    if (generation != generation_) { // the link dropped what was pending
        generation_ = generation;
        outstanding_ = 0;
        writes_.clear();
    }
    ++outstanding_;
}

int PanelEngine::Outstanding() const
{
    // This reports nothing pending as soon as the generation moves, even before the next Counted
    // resyncs, so Poll cannot stay blocked.
    if (cd_ && cd_->QueueGeneration() != generation_)
        return 0;
    return outstanding_;
}

void PanelEngine::Get(const std::string &Property, int32_t IDnum, bool Sys)
{
    Counted();
    // The request was counted, so the immediate error answer is still balanced by Answered's
    // decrement.
    if (!hop_)
        return InputSocket("", IDnum, "Device type has not been set [2.20]");
    // SystemAccess is raised only around this one call.
    if (Sys)
        hop_->SystemAccess = true;
    hop_->HOPget(Property, this, IDnum);
    if (Sys)
        hop_->SystemAccess = false;
}

void PanelEngine::Set(const std::string &Property, const HopValue &Value, bool Sys, int32_t IDnum)
{
    Counted();
    // a refusal comes back before HOPset returns, ahead of older writes' answers
    syncWrite_ = IDnum == 1 ? Property : std::string();
    syncAnswered_ = false;
    // Answer callbacks run inside HOPset may destroy the engine, and after that no member may be
    // touched.
    const auto alive = LifeToken();
    if (!hop_) {
        InputSocket("", IDnum, "Device type has not been set [2.8]");
    } else {
        if (Sys)
            hop_->SystemAccess = true;
        hop_->HOPset(Property, Value, this, IDnum);
        if (Sys)
            hop_->SystemAccess = false;
    }
    if (alive.expired())
        return;
    // A write not answered synchronously waits in FIFO order for its later answer.
    if (IDnum == 1 && !syncAnswered_)
        writes_.push_back(Property);
    syncWrite_.clear();
}

void PanelEngine::Answered(int32_t IDnum, const std::string &ErrorStr)
{
    if (outstanding_ > 0)
        --outstanding_;
    // A failed read drops its expectation, so a later successful reading is not compared against
    // stale text.
    if (IDnum != 1) {
        if (!ErrorStr.empty())
            expected_.erase(IDnum);
        return;
    }
    std::string property;
    // A synchronous answer belongs to the write still inside Set; any other write answer takes the
    // oldest queued property.
    if (!syncWrite_.empty() && !syncAnswered_) {
        property = syncWrite_;
        syncAnswered_ = true;
    } else if (!writes_.empty()) {
        property = writes_.front();
        writes_.pop_front();
    }
    if (ErrorStr.empty())
        return;
    // the write's read-back shows the unchanged value: no "limited" for it
    for (auto it = expected_.begin(); it != expected_.end();)
        it = property == it->second.first->Property ? expected_.erase(it) : std::next(it);
    // With no property to match, the message reads, for example, "A setting not set: Err=…".
    view_.SetStatus((property.empty() ? std::string("A setting") : property) + " not set: " + ErrorStr);
}

void PanelEngine::RunSteps(const std::vector<ReadStep> &Steps)
{
    for (const ReadStep &s : Steps) {
        // A step whose flag is off, for instance while the user edits the box it refreshes, is
        // skipped entirely.
        if (!PollFlag(s.PollFlag))
            continue;
        switch (s.What) {
        case ReadStep::Read:
            Get(s.Property, s.Id, s.Sys);
            break;
        case ReadStep::WriteInt16:
            // The step's Value is narrowed to int16_t before it is written.
            Set(s.Property, static_cast<int16_t>(s.Value), s.Sys);
            break;
        case ReadStep::Hook:
            if (OnHook)
                OnHook(s.Value);
            break;
        }
    }
}

void PanelEngine::RefreshTab(int Tab)
{
    if (!AllowDeviceComm || Tab < 0 || static_cast<size_t>(Tab) >= tables_.Tabs.size())
        return;
    RunSteps(tables_.Tabs[static_cast<size_t>(Tab)].Refresh);
}

void PanelEngine::Poll()
{
    // Nothing new is polled while any answer is pending, so polls cannot pile up on a slow link.
    if (!AllowDeviceComm || Outstanding() > 0)
        return;
    RunSteps(tables_.PollAlways);
    const int tab = view_.SelectedTab();
    if (tab >= 0 && static_cast<size_t>(tab) < tables_.Tabs.size())
        RunSteps(tables_.Tabs[static_cast<size_t>(tab)].Poll);
}

// ---- the user's actions

bool PanelEngine::MaySend(bool UserWrite) const
{
    // A user write also needs AcceptUserInput, which Route clears while it updates controls, so
    // change events raised by displaying an answer are not sent back. When the tables say so,
    // writes ignore AllowDeviceComm.
    if (!tables_.WritesNeedAllowDeviceComm)
        return !UserWrite || AcceptUserInput;
    return AllowDeviceComm && (!UserWrite || AcceptUserInput);
}

void PanelEngine::Click(const std::string &Control)
{
    const PanelRow *row = FindRow(tables_, Control);
    // Text boxes are written on Enter, not on click.
    if (!row || row->Kind == ControlKind::Text || row->Disabled || !MaySend(true))
        return;
    Write(*row);
}

void PanelEngine::Enter(const std::string &Control)
{
    const PanelRow *row = FindRow(tables_, Control);
    if (!row || row->Kind != ControlKind::Text || !MaySend(false))
        return;
    // The expectation is recorded before writing because the read-back can answer during Write
    // itself.
    ExpectReading(*row);
    Write(*row);
}

void PanelEngine::FocusIn(const std::string &Control)
{
    // This holds back polling of the row's flag so incoming readings do not overwrite what the
    // user is typing.
    if (const PanelRow *row = FindRow(tables_, Control))
        SetPollFlag(row->PollFlag, false);
}

void PanelEngine::FocusOut(const std::string &Control, bool Unsent)
{
    const PanelRow *row = FindRow(tables_, Control);
    if (!row)
        return;
    SetPollFlag(row->PollFlag, true);
    // A box left with unsent text is read again so that it shows the instrument's value.
    if (Unsent && ShowsSetting(Control) && MaySend(false))
        ReadSetting(*row);
}

bool PanelEngine::ShowsSetting(const std::string &Control) const
{
    const PanelRow *row = FindRow(tables_, Control);
    // Only a text box bound to a property and routed by a ReadId above 1 counts, and only when no
    // row reads from it and KeepsTyped does not claim it.
    return row && row->Kind == ControlKind::Text && *row->Property && row->ReadId > 1 &&
           !sources_.count(Control) && !KeepsTyped(Control);
}

bool PanelEngine::TypedShown(const PanelRow &Row, double &Value) const
{
    std::string text = view_.Text(Row.Control);
    const size_t first = text.find_first_not_of(' ');
    text = first == std::string::npos ? std::string() : text.substr(first);
    const bool hex = Row.Write == WriteKind::HexNumber ||
                     (text.size() > 1 && (text[0] == '&') && (text[1] == 'H' || text[1] == 'h'));
    if (Row.Write == WriteKind::HexNumber)
        text = "&H" + text;
    Value = TypedNumber(text);
    if (!std::isfinite(Value))
        return false;
    // Negative hex values are shifted into the unsigned range: "&HFFFF" gives -1, has 4 digits
    // after "&H", and -1 + 65536 = 65535; with more than 4 digits, 4294967296 is added instead.
    if (hex && Value < 0) { // "&HFFFF" is -1 to the instrument and FFFF on the box
        const size_t digits = text.find_first_not_of("0123456789ABCDEFabcdef", 2);
        Value += (digits == std::string::npos ? text.size() : digits) - 2 <= 4 ? 65536.0 : 4294967296.0;
    }
    return true;
}

std::string PanelEngine::ShownText(const PanelRow &Row, double Value) const
{
    // This is the text the box would show if the instrument kept the typed value; kinds not
    // handled here give an empty string, so no expectation is kept for them.
    switch (Row.Show.Kind) {
    case ShowKind::Pattern:
    case ShowKind::AnswerPattern:
        return PatternText(Value, Row.Show.Pattern);
    case ShowKind::Hex:
        return std::string(Row.Show.Prefix) + HexText(Value);
    case ShowKind::Plain:
        return PlainOf(Value);
    default:
        return {};
    }
}

// The user wrote a setting's box: its next reading says whether the instrument took the value.
void PanelEngine::ExpectReading(const PanelRow &Row)
{
    double typed = 0;
    // (a box the panel writes itself, Write None, may read under another IDnum)
    if (Row.Write == WriteKind::None || !ShowsSetting(Row.Control) || !TypedShown(Row, typed))
        return;
    // Entries are keyed by ReadId, so a newer typed value replaces an older one still waiting for
    // the same id.
    const std::string text = ShownText(Row, typed);
    if (!text.empty())
        expected_[Row.ReadId] = {&Row, text};
}

void PanelEngine::CheckReading(const PanelRow &Row)
{
    const auto it = expected_.find(Row.ReadId);
    // The pointer must match because several rows can share a ReadId, and only the row that was
    // typed into is checked.
    if (it == expected_.end() || it->second.first != &Row)
        return;
    const std::string shown = view_.Text(Row.Control);
    if (shown != it->second.second)
        view_.SetStatus(std::string(Row.Property) + " set to " + shown + ": limited by the instrument");
    else
        view_.SetStatus("");
    // Each expectation is checked once, whether or not the reading matched.
    expected_.erase(it);
}

HopValue PanelEngine::Typed(double Number, ValueType Type) const
{
    // Values are clamped before rounding, and non-finite numbers become 0. For example, 40000 as
    // Int16 becomes 32767, and 2.5 rounds to 3.
    auto clampTo = [](double v, double lo, double hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.0; };
    switch (Type) {
    case ValueType::Int16:
        return static_cast<int16_t>(std::lround(clampTo(Number, -32768, 32767)));
    case ValueType::Int32:
        return static_cast<int32_t>(std::llround(clampTo(Number, -2147483648.0, 2147483647.0)));
    case ValueType::Single:
        return static_cast<float>(clampTo(Number, -std::numeric_limits<float>::max(),
                                          std::numeric_limits<float>::max()));
    case ValueType::Double:
    case ValueType::Text:
        break;
    }
    return std::isfinite(Number) ? Number : 0.0;
}

// The value a row writes; false when it writes nothing.
bool PanelEngine::ValueOf(const PanelRow &Row, HopValue &Value) const
{
    const std::string control = Row.Control;
    switch (Row.Write) {
    case WriteKind::State:
        if (Row.Kind == ControlKind::Check) {
            // Only check state 1 writes 1; any other state, including 2, writes 0.
            Value = Typed(view_.CheckState(control) == 1 ? 1 : 0, Row.Type);
            return true;
        }
        if (view_.ListIndex(control) < 0)
            return false;
        // The selected index is shifted by ListOffset; with no selection, nothing is written.
        Value = Typed(view_.ListIndex(control) + Row.ListOffset, Row.Type);
        return true;
    case WriteKind::Number:
        Value = Typed(TypedNumber(view_.Text(control)) * Row.WriteScale, Row.Type);
        return true;
    case WriteKind::HexNumber:
        Value = Typed(TypedNumber("&H" + view_.Text(control)), Row.Type);
        return true;
    case WriteKind::Constant:
        Value = Typed(Row.WriteConstant, Row.Type);
        return true;
    case WriteKind::FromNumber:
        Value = Typed(TypedNumber(view_.Text(Row.Source)), Row.Type);
        return true;
    case WriteKind::FromChar: {
        const std::string text = view_.Text(Row.Source);
        if (text.empty())
            return false;
        // The written value is the code of the Source box's first character.
        Value = Typed(static_cast<unsigned char>(text[0]), Row.Type);
        return true;
    }
    case WriteKind::FromText:
        Value = view_.Text(Row.Source);
        return true;
    case WriteKind::EntryNumber:
        if (view_.ListIndex(control) < 0)
            return false;
        // The number is taken from the selected entry's text, not from its index.
        Value = Typed(TypedNumber(view_.ListText(control)), Row.Type);
        return true;
    case WriteKind::None:
    case WriteKind::ReadOnly:
    case WriteKind::Nothing:
        break;
    }
    return false;
}

void PanelEngine::Write(const PanelRow &Row)
{
    if (Row.Write == WriteKind::None)
        return;
    if (Row.Write == WriteKind::ReadOnly) {
        // A ReadOnly row only reads its property again.
        Get(Row.Property, Row.ReadId, Row.Sys);
    } else {
        HopValue value;
        if (ValueOf(Row, value)) {
            Set(Row.Property, value, Row.Sys);
            if (*Row.Then)
                if (const PanelRow *then = FindRow(tables_, Row.Then); then && then != &Row) {
                    HopValue next;
                    if (ValueOf(*then, next))
                        Set(then->Property, next, then->Sys);
                }
            if (Row.ThenReadId)
                Get(Row.ThenProperty, Row.ThenReadId);
            // Without per-write read-back, the whole selected tab is refreshed (only while
            // AllowDeviceComm is set).
            if (!tables_.ReadBackAfterWrite)
                RefreshTab(view_.SelectedTab());
            else if (Row.ReadBack && Row.ReadId)
                Get(Row.Property, Row.ReadId, Row.Sys);
        }
    }
    // FocusIn turned this flag off; writing the box turns it back on, together with any flag named
    // by EnterSetsFlag.
    if (Row.Kind == ControlKind::Text) {
        SetPollFlag(Row.PollFlag, true);
        SetPollFlag(Row.EnterSetsFlag, true);
    }
}

// ---- answers

double PanelEngine::AnswerNumber(const std::string &ResponseStr) const
{
    const double v = TypedNumber(ResponseStr);
    // With single-precision readings, any value that fits is rounded to float, so the displayed
    // digits match a float reading.
    return tables_.SingleReadings && FitsSingle(v) ? static_cast<double>(static_cast<float>(v)) : v;
}

std::string PanelEngine::RangeError(const std::string &ResponseStr) const
{
    const double v = TypedNumber(ResponseStr);
    // An empty result means the reading is usable; non-finite values, or values too large for a
    // single when readings are singles, are errors.
    if (std::isfinite(v) && (!tables_.SingleReadings || FitsSingle(v)))
        return {};
    return "Reading out of range: " + ResponseStr;
}

std::string PanelEngine::PlainOf(double Value) const
{
    return tables_.SingleReadings ? SinglePlainText(Value) : PlainText(Value);
}

std::string PanelEngine::LevelText(double Volts) const
{
    if (tables_.Units.empty())
        return PlainOf(Volts);
    // The unit comes from the units list's selection and falls back to the first unit when the
    // selection is invalid; non-dB units show millivolts.
    int unit = *tables_.UnitsControl ? view_.ListIndex(tables_.UnitsControl) : 0;
    if (unit < 0 || static_cast<size_t>(unit) >= tables_.Units.size())
        unit = 0;
    const LevelUnit &u = tables_.Units[static_cast<size_t>(unit)];
    return PatternText(u.Db ? DbOf(Volts, u.Offset) : Volts * 1000, u.Pattern);
}

void PanelEngine::Show(const PanelRow &Row, const std::string &ResponseStr)
{
    const std::string target = *Row.Shows ? Row.Shows : Row.Control;
    const ShowRule &s = Row.Show;
    const double v = AnswerNumber(ResponseStr);
    // The whole part truncates toward zero. It becomes 0 when non-finite or beyond ±9e18, to keep
    // the conversion in range.
    const int64_t whole = std::isfinite(v) && std::fabs(v) < 9e18 ? static_cast<int64_t>(v) : 0;
    switch (s.Kind) {
    case ShowKind::None:
        break;
    case ShowKind::Pattern:
        view_.SetText(target, PatternText(v * s.Scale, s.Pattern));
        break;
    case ShowKind::AnswerPattern:
        view_.SetText(target, PatternText(LeadingNumber(ResponseStr), s.Pattern));
        break;
    case ShowKind::Check:
        // Answers outside 0 to 2 after rounding leave the check box as it was.
        if (const double n = std::round(v); n >= 0 && n <= 2)
            view_.SetCheckState(target, static_cast<int>(n));
        break;
    case ShowKind::NonZero:
        view_.SetCheckState(target, v != 0 ? 1 : 0);
        break;
    case ShowKind::List: {
        // For example, an answer of 3 with ListOffset 1 selects index 2. An out-of-range index
        // uses Fallback, and if that is also out of range the list is left unchanged.
        int64_t pos = whole - Row.ListOffset;
        if (pos < 0 || pos >= view_.ListCount(target))
            pos = s.Fallback;
        if (pos >= 0 && pos < view_.ListCount(target))
            view_.SetListIndex(target, static_cast<int>(pos));
        break;
    }
    case ShowKind::Hex:
        view_.SetText(target, std::string(s.Prefix) + HexText(v));
        break;
    case ShowKind::Plain:
        view_.SetText(target, PlainOf(v));
        break;
    case ShowKind::AsIs:
        view_.SetText(target, ResponseStr);
        break;
    case ShowKind::Words:
        if (s.Words.size() >= 2)
            view_.SetText(target, s.Words[v == 0 ? 0 : 1]);
        break;
    case ShowKind::Names: {
        // Answers outside the names list show the plain number with the suffix, or change nothing
        // when there is no suffix.
        const int64_t i = whole - s.NamesFirst;
        if (i >= 0 && static_cast<size_t>(i) < s.Words.size())
            view_.SetText(target, s.Words[static_cast<size_t>(i)]);
        else if (*s.Suffix)
            view_.SetText(target, PlainOf(v) + s.Suffix);
        break;
    }
    case ShowKind::Level:
        view_.SetText(target, LevelText(v));
        break;
    case ShowKind::LampZero:
        view_.SetLamp(target, v == 0);
        break;
    }
}

std::string AnswerError(const PanelEngine &Engine, const std::string &ResponseStr,
                        const std::string &ErrorStr)
{
    // A link error comes first, then an answer of at least five characters starting with "Err=",
    // then the range check.
    if (!ErrorStr.empty())
        return ErrorStr;
    if (ResponseStr.size() >= 5 && ResponseStr.compare(0, 4, "Err=") == 0)
        return ResponseStr;
    return Engine.RangeError(ResponseStr);
}

void PanelEngine::InputSocket(const std::string &ResponseStr, int32_t IDnum, const std::string &ErrorStr)
{
    const std::string error = AnswerError(*this, ResponseStr, ErrorStr);
    // Every answer, failed or not, is counted off and matched to its write before anything else
    // happens.
    Answered(IDnum, error);
    if (!error.empty()) {
        if (OnError)
            OnError(error, IDnum);
        return;
    }
    if (OnGoodAnswer)
        OnGoodAnswer();
    Route(ResponseStr, IDnum);
}

void PanelEngine::Route(const std::string &ResponseStr, int32_t IDnum)
{
    // While the rows update, AcceptUserInput is false so that change events from the view do not
    // count as user writes.
    AcceptUserInput = false;
    if (IDnum != 1) {
        // OnRouted may destroy the engine; in that case AcceptUserInput is left untouched.
        const auto alive = LifeToken();
        const auto [first, last] = byId_.equal_range(IDnum);
        for (auto it = first; it != last; ++it) {
            Show(*it->second, ResponseStr);
            // The reading is shown first and then compared, so CheckReading sees the text the
            // answer produced.
            CheckReading(*it->second);
        }
        if (OnRouted)
            OnRouted(IDnum, AnswerNumber(ResponseStr));
        if (alive.expired())
            return;
    }
    AcceptUserInput = true;
}
