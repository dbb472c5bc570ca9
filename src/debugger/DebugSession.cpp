/*
 * Tracks the run state and halt place of four VTPs by sending request texts through frmComm and
 * taking every answer in InputSocket, where the id sent with each request tells the answers apart.
 * Polling is asynchronous: Tick sends one run-state request for all VTPs, and InputSocket compares
 * the answer with the cached states, reads the counters of newly halted VTPs with a second request
 * and only then calls OnStopped. The other operations go through Ask, which sends with an id from
 * 100 upward and processes events until InputSocket stores the matching answer. Open must have
 * read the maps before counters can be turned into files, lines and halt reasons.
 */
#include "DebugSession.h"

#include "DebugCompile.h"
#include "InstrumentReply.h"
#include "LeadingNumber.h"
#include "MiscStuff.h"
#include "VariableAccess.h"
#include "WaitMsEvents.h"
#include "clsMain.h"
#include "frmComm.h"

#include <map>

namespace
{

// The per-VTP arrays hold kVtps + 1 entries, and slot 0 is what Place and ReasonOf fall back to
// for a VTP number out of range.
constexpr int kVtps = 4;
constexpr int32_t kPollId = 1;        // run states of all VTPs
// Ids 11 to 14 lie between the poll id and the first sync id, so InputSocket tells the three kinds
// of answer apart by range alone.
constexpr int32_t kCounterId = 10;    // + VTP: counter and stack of a VTP that halted
constexpr int32_t kFirstSyncId = 100; // waited-for requests
// A step into halts at the next statement whatever the stack holds.
constexpr int kStepAnywhere = 99999;

// Builds one request for all VTPs, "?VN103:?VN203:?VN303:?VN403"; the answer holds the states
// colon-separated in the same order.
std::string StatesRequest()
{
    std::string r;
    for (int n = 1; n <= kVtps; ++n)
        r += (n > 1 ? ":?VN" : "?VN") + std::to_string(n) + "03";
    return r;
}

// Splits at every colon and keeps empty pieces: "" gives one empty piece and "1::2" gives three,
// so a piece's index matches its place in the request.
std::vector<std::string> Pieces(const std::string &Answer)
{
    std::vector<std::string> out;
    std::string piece;
    for (char c : Answer) {
        if (c == ':') {
            out.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    out.push_back(piece);
    return out;
}

} // namespace

std::string RunStateText(int State)
{
    switch (State) {
    case VtpRunState::Unknown:
        return "Unknown";
    case VtpRunState::Stopped:
        return "Stopped";
    case VtpRunState::Running:
        return "Running";
    case VtpRunState::Halted:
        return "Halted";
    case VtpRunState::EventWait:
        return "Event-Wait";
    default:
        return "Error " + std::to_string(State);
    }
}

const char *HaltReasonText(HaltReason Reason)
{
    switch (Reason) {
    case HaltReason::Breakpoint:
        return "breakpoint";
    case HaltReason::Step:
        return "step";
    default:
        return "pause";
    }
}

struct DebugSession::Impl {
    Impl(frmComm &c, clsMain &m) : comm(c), main(m)
    {
        for (int n = 0; n <= kVtps; ++n)
            places[n].Vtp = n;
    }
    frmComm &comm;
    clsMain &main;
    DebugBuildResult build;
    DebugFile dbg;
    SymbolFile sym;
    std::array<VtpPlace, kVtps + 1> places;
    std::array<HaltReason, kVtps + 1> reasons{};
    // Set by Tick and cleared only when the poll answer arrives, so at most one poll is
    // outstanding.
    bool pollPending = false;
    struct Reply {
        bool arrived = false;
        std::string response, error;
    };
    // An entry exists only while an Ask waits for it; InputSocket drops answers whose id has no
    // entry, such as one arriving after its Ask gave up on a reset link.
    std::map<int32_t, Reply> replies;
    int32_t nextSync = kFirstSyncId;
};

DebugSession::DebugSession(frmComm &Comm, clsMain &Main) : d_(new Impl(Comm, Main)) {}

DebugSession::~DebugSession()
{
    delete d_;
}

bool DebugSession::Open(const DebugBuildResult &Build, std::string &Error)
{
    d_->build = Build;
    // The symbol file is read only once the statement map has been read, and Error holds the first
    // failure; the build is kept either way.
    return d_->dbg.Read(Build.DbgFile, Error) && d_->sym.Read(Build.SymFile, Error);
}

const DebugFile &DebugSession::Statements() const
{
    return d_->dbg;
}
const SymbolFile &DebugSession::Symbols() const
{
    return d_->sym;
}
const DebugBuildResult &DebugSession::Build() const
{
    return d_->build;
}

bool DebugSession::LoadAndRun(const RunSettings &Settings, std::string &Error)
{
    if (!d_->main.Program_MemoryLoad(d_->build.ObcFile)) {
        Error = "the debug build could not be loaded";
        return false;
    }
    d_->main.Program_MemoryRun(Settings);
    return true;
}

const VtpPlace &DebugSession::Place(int Vtp) const
{
    // This file never updates slot 0, so an out-of-range VTP reads as VTP 0 in the Unknown state.
    return d_->places[Vtp >= 1 && Vtp <= kVtps ? Vtp : 0];
}

HaltReason DebugSession::ReasonOf(int Vtp) const
{
    return d_->reasons[Vtp >= 1 && Vtp <= kVtps ? Vtp : 0];
}

// Waits for the answer of one request; false with the refusal or the link's message.
static bool Ask(DebugSession::Impl &d, InputSocketTarget *self, const std::string &Request,
                std::string &Answer, std::string &Error)
{
    // Each call takes a fresh id, so Asks that overlap while events are processed never share an
    // answer.
    const int32_t id = d.nextSync++;
    // The entry is made before sending, so an answer that arrives while SendPacket runs still
    // finds it.
    d.replies[id] = {};
    // Taken before sending; a later change means the link's queue was reset and this request's
    // answer will not come.
    const uint32_t generation = d.comm.QueueGeneration();
    d.comm.SendPacket(Request, true, self, id);
    while (!d.replies[id].arrived) {
        if (d.comm.QueueGeneration() != generation) {
            d.replies.erase(id);
            Error = "the link was reset";
            return false;
        }
        // Processing events is what lets InputSocket run and mark the reply, and other handlers,
        // such as polling callbacks, can run during the wait too.
        WaitMsEvents(1);
    }
    DebugSession::Impl::Reply r = d.replies[id];
    d.replies.erase(id);
    // A link error takes precedence over the instrument's refusal text in Error.
    if (!r.error.empty() || IsRefusal(r.response)) {
        Error = !r.error.empty() ? r.error : r.response;
        return false;
    }
    Answer = r.response;
    return true;
}

namespace
{

// Fills a halted VTP's place from its counter and stack counter.
void PlaceAt(const DebugFile &Dbg, VtpPlace &P, const std::string &Answer)
{
    // The answer to CounterRequest is "counter:stack", so "1234:5" gives Pc 1234 and Stack 5; a
    // missing piece leaves Pc at -1 or Stack at 0.
    std::vector<std::string> v = Pieces(Answer);
    P.Pc = v.size() > 0 ? static_cast<int>(LeadingInteger(v[0])) : -1;
    P.Stack = v.size() > 1 ? static_cast<int>(LeadingInteger(v[1])) : 0;
    // A counter in no statement empties the file and text and zeroes the line and loop depth.
    const StatementRecord *r = Dbg.StatementAt(P.Pc);
    P.File = r ? r->File : std::string();
    P.Line = r ? r->Line : 0;
    P.Text = r ? r->Text : std::string();
    P.LoopDepth = r ? r->LoopDepth : 0;
}

// From the place alone, so that any process reads it the same: right after
// a breakpoint's halt instruction, right after a step check's, or elsewhere
// (halted from outside, or by the program's own HALT).
HaltReason ReasonAt(const DebugFile &Dbg, const VtpPlace &P)
{
    const StatementRecord *r = Dbg.StatementAt(P.Pc);
    // The counter is used as an offset into the statement's Code text: with Address 100 and Pc
    // 110, at is 7, and the three characters from 7 must read "ZH0", the halt instruction the
    // counter has just passed.
    const long at = r ? static_cast<long>(P.Pc) - r->Address - 3 : -1;
    if (!r || at < 0 || r->Code.compare(static_cast<size_t>(at), 3, "ZH0") != 0)
        return HaltReason::Pause;
    // Only then does the statement's Halt letter tell a breakpoint ('B') from a step check ('S');
    // any other letter counts as a pause.
    return r->Halt == 'B' ? HaltReason::Breakpoint : r->Halt == 'S' ? HaltReason::Step : HaltReason::Pause;
}

std::string CounterRequest(int Vtp)
{
    const std::string n = std::to_string(Vtp);
    // Asks for the counter and the stack counter in one request, in the order PlaceAt reads them.
    return "?VN" + n + "01:?VN" + n + "02";
}

} // namespace

void DebugSession::Tick()
{
    if (d_->pollPending)
        return;
    d_->pollPending = true;
    d_->comm.SendPacket(StatesRequest(), true, this, kPollId);
}

void DebugSession::InputSocket(const std::string &ResponseStr, int32_t IDnum, const std::string &ErrorStr)
{
    // Ids from 100 are answers to Ask, and the reply is filled in only if that Ask still waits.
    if (IDnum >= kFirstSyncId) {
        auto it = d_->replies.find(IDnum);
        if (it != d_->replies.end())
            it->second = {true, ResponseStr, ErrorStr};
        return;
    }
    if (IDnum == kPollId) {
        // Cleared before the error check, so a failed poll does not keep the next tick from
        // polling.
        d_->pollPending = false;
        if (!ErrorStr.empty() || IsRefusal(ResponseStr))
            return;
        std::vector<std::string> states = Pieces(ResponseStr);
        for (int n = 1; n <= kVtps && n <= static_cast<int>(states.size()); ++n) {
            VtpPlace &p = d_->places[n];
            const int state = static_cast<int>(LeadingInteger(states[n - 1]));
            // Only changes are acted on: a VTP seen Halted twice in a row gets no second counter
            // read or OnStopped.
            if (state == p.State)
                continue;
            // Stored at once, so a Refresh before the counter answer sees the VTP as already
            // halted and leaves the reason and OnStopped to this path.
            p.State = state;
            if (state == VtpRunState::Halted) {
                // OnStopped waits for the counter answer, handled below under id 10 + n, since the
                // place and reason depend on it.
                d_->comm.SendPacket(CounterRequest(n), true, this, kCounterId + n);
            } else if (OnStateChanged) {
                OnStateChanged(p);
            }
        }
        return;
    }
    // A refused or failed counter read leaves the VTP Halted with its old place and no OnStopped.
    const int n = IDnum - kCounterId;
    if (n >= 1 && n <= kVtps && ErrorStr.empty() && !IsRefusal(ResponseStr)) {
        VtpPlace &p = d_->places[n];
        PlaceAt(d_->dbg, p, ResponseStr);
        d_->reasons[n] = ReasonAt(d_->dbg, p);
        if (OnStopped)
            OnStopped(p, d_->reasons[n]);
    }
}

bool DebugSession::Refresh(std::string &Error)
{
    std::string answer;
    // Like polling, but waited for, and every halted VTP has its place read again, even one
    // already halted.
    if (!Ask(*d_, this, StatesRequest(), answer, Error))
        return false;
    std::vector<std::string> states = Pieces(answer);
    for (int n = 1; n <= kVtps; ++n) {
        VtpPlace &p = d_->places[n];
        const int before = p.State;
        // A VTP missing from the answer becomes Unknown (-1).
        p.State = n <= static_cast<int>(states.size()) ? static_cast<int>(LeadingInteger(states[n - 1])) : -1;
        if (!p.Halted()) {
            if (p.State != before && OnStateChanged)
                OnStateChanged(p);
            continue;
        }
        // A failure returns at once, leaving the VTPs after this one with their earlier states.
        if (!Ask(*d_, this, CounterRequest(n), answer, Error))
            return false;
        PlaceAt(d_->dbg, p, answer);
        // The reason and OnStopped come only with a fresh halt, so a halt already reported by
        // polling is not reported twice.
        if (before != VtpRunState::Halted) {
            d_->reasons[n] = ReasonAt(d_->dbg, p);
            if (OnStopped)
                OnStopped(p, d_->reasons[n]);
        }
    }
    return true;
}

static bool ValidVtp(int Vtp, std::string &Error)
{
    if (Vtp >= 1 && Vtp <= kVtps)
        return true;
    Error = "no VTP " + std::to_string(Vtp) + " (1.." + std::to_string(kVtps) + ")";
    return false;
}

static bool Resume(DebugSession::Impl &d, InputSocketTarget *self, int Vtp, int StepValue, std::string &Error)
{
    std::string answer;
    const std::string n = std::to_string(Vtp);
    // The step register is written before PR resumes the VTP, so the step value holds from its
    // first statement; when the write fails PR is not sent.
    if (!Ask(d, self, ">" + std::string(kDebugStepRegister) + "@" + n + "=" + std::to_string(StepValue),
             answer, Error) ||
        !Ask(d, self, "PR" + n, answer, Error))
        return false;
    // Marked Running locally so that the next poll that finds it Halted sees a change, reads its
    // counter and calls OnStopped, even if it halted again before any poll saw it running.
    d.places[Vtp].State = VtpRunState::Running;
    return true;
}

bool DebugSession::Locate(int Vtp, std::string &Error)
{
    std::string answer;
    // Reads the counter without touching the run state or the halt reason.
    if (!ValidVtp(Vtp, Error) || !Ask(*d_, this, CounterRequest(Vtp), answer, Error))
        return false;
    PlaceAt(d_->dbg, d_->places[Vtp], answer);
    return true;
}

bool DebugSession::Continue(int Vtp, std::string &Error)
{
    if (!ValidVtp(Vtp, Error))
        return false;
    // A cached Halted state is taken as it stands; otherwise the states are read again before
    // deciding.
    if (!d_->places[Vtp].Halted() && !Refresh(Error))
        return false;
    if (!d_->places[Vtp].Halted()) {
        Error = "VTP " + std::to_string(Vtp) + " is not halted (" + RunStateText(d_->places[Vtp].State) + ")";
        return false;
    }
    // Step value 0 clears any pending step, so the VTP runs until something else halts it.
    return Resume(*d_, this, Vtp, 0, Error);
}

bool DebugSession::Step(int Vtp, StepKind Kind, std::string &Error)
{
    // Always refreshes, since the step value is built from the current stack counter and loop
    // depth.
    if (!ValidVtp(Vtp, Error) || !Refresh(Error))
        return false;
    const VtpPlace &p = d_->places[Vtp];
    if (!p.Halted()) {
        Error = "VTP " + std::to_string(Vtp) + " is not halted (" + RunStateText(p.State) + ")";
        return false;
    }
    // A statement halts when the stack holds fewer entries than the value.
    // A pause can leave the stack mid-statement (a call's arguments, a LOOP
    // turning round), so the first step after it stops at the next statement.
    const bool fromPause = d_->reasons[Vtp] == HaltReason::Pause;
    // Into keeps this value, as does Over right after a pause.
    int value = kStepAnywhere;
    // Over halts only where the stack is at this depth or shallower: Stack 4 gives 5, so the
    // statements of a routine called from here run on.
    if (Kind == StepKind::Over && !fromPause)
        value = p.Stack + 1;
    else if (Kind == StepKind::Out)
        value = p.Stack - 2 * p.LoopDepth;
    // For Out, Stack 6 with one open LOOP gives 6 - 2 = 4, halting at the first statement with
    // fewer than 4 entries.
    if (value <= 0)
        value = 0; // nothing to return to: runs on
    if (!Resume(*d_, this, Vtp, value, Error))
        return false;
    return true;
}

bool DebugSession::Pause(int Vtp, std::string &Error)
{
    // Vtp 0 is sent as "PH0", which halts every running VTP.
    if (Vtp != 0 && !ValidVtp(Vtp, Error))
        return false;
    std::string answer;
    // The cached state is left as it is, and the next poll or Refresh finds the halt and reports
    // it.
    if (!Ask(*d_, this, "PH" + std::to_string(Vtp), answer, Error))
        return false;
    return true;
}

bool DebugSession::WaitForHalt(int Vtp, int TimeoutMs, VtpPlace &Place, std::string &Error)
{
    // At least one Refresh comes before the time is checked, so a timeout of 0 still finds a VTP
    // that is already halted; with Vtp 0 the lowest-numbered halted VTP wins.
    const uint32_t start = TickCount();
    for (;;) {
        if (!Refresh(Error))
            return false;
        for (int n = 1; n <= kVtps; ++n)
            if ((Vtp == 0 || n == Vtp) && d_->places[n].Halted()) {
                Place = d_->places[n];
                return true;
            }
        if (TicksSince(start, TickCount()) >= static_cast<uint32_t>(TimeoutMs)) {
            Error = "no halt within the time given";
            return false;
        }
        WaitMsEvents(20);
    }
}

std::vector<VariableValue> DebugSession::Variables(int Vtp, std::string &Error)
{
    std::vector<VariableValue> out;
    if (!ValidVtp(Vtp, Error))
        return out;
    // The cached place is used as it stands; no request updates it here.
    const VtpPlace &p = d_->places[Vtp];
    if (p.File.empty()) {
        Error = "VTP " + std::to_string(Vtp) + " is at no source line";
        return out;
    }
    for (const SymbolVariable &v : d_->sym.VariablesAt(p.File, p.Line)) {
        VariableValue value;
        value.Symbol = v;
        value.Writable = IsWritable(v);
        // Constants take their value from the symbol file and need no request.
        if (ConstantValue(v, value.Value)) {
            out.push_back(value);
            continue;
        }
        const std::string request = ReadRequest(v, Vtp, p.LoopDepth);
        std::string answer, why;
        // A variable that cannot be read gets its own Error while the others are still read, and
        // the call's Error stays unset.
        if (request.empty())
            value.Error = "not readable";
        else if (!Ask(*d_, this, request, answer, why))
            value.Error = why;
        else
            value.Value = v.Type == 'S' ? UnquoteText(answer) : answer;
        out.push_back(value);
    }
    return out;
}

bool DebugSession::WriteVariable(int Vtp, const std::string &Name, const std::string &Value,
                                 std::string &Error)
{
    if (!ValidVtp(Vtp, Error))
        return false;
    const VtpPlace &p = d_->places[Vtp];
    // Names match case-insensitively with blanks trimmed, in the scope order of VariablesAt.
    for (const SymbolVariable &v : d_->sym.VariablesAt(p.File, p.Line)) {
        if (UpperText(v.Name) != UpperText(TrimBlanks(Name)))
            continue;
        // An empty request means WriteRequest has set Error.
        const std::string request = WriteRequest(v, Vtp, Value, Error);
        std::string answer;
        return !request.empty() && Ask(*d_, this, request, answer, Error);
    }
    Error = "no variable " + Name + " in scope at " + p.File + ":" + std::to_string(p.Line);
    return false;
}
