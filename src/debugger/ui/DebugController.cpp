/*
 * A single, lazily created controller links the source window, the Run menu, the status bar and
 * the Variables window to the debug session. Each tick of the main timer sends one packet asking
 * all four VTPs for their source, program counter and run state. Answer stores the results in
 * vtps_, maps program counters to file:line through a ProgramMap and redraws the line marks. A
 * halt the session has not yet seen triggers a deferred Refresh, whose OnStopped callback queues
 * stops that ShowStops reports. Breakpoints belong to the open project and are reopened whenever
 * its project file changes. Every command acts on currentVtp_, the VTP that last stopped.
 */
#include "DebugController.h"

#include "ChildPlacement.h"
#include "DebugSession.h"
#include "EditorWindows.h"
#include "LeadingNumber.h"
#include "MiscStuff.h"
#include "ProjectSession.h"
#include "ShellWindow.h"
#include "SourceEditor.h"
#include "VtpQueries.h"
#include "frmComm.h"
#include "frmSource.h"
#include "frmVTPstatus.h"
#include "frmVariables.h"

#include <QAction>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include <map>

namespace
{

// The ID that marks the poll's answer; InputSocket ignores packets with any other ID.
constexpr int WhereID = 2701; // source, program counter and run state of every VTP
constexpr int VtpCount = 4;
// The run state treated as halted; states 1 and 4 are counted as running by UpdateEnabling and
// ApplyMarks.
constexpr int Halted = 2;

// "?VN100:?VN101:?VN103:?VN200:..." : one request for the four VTPs.
std::string WhereRequest()
{
    // VTP 1 gives "?VN100:?VN101:?VN103", then VTPs 2 to 4 follow, for 12 queries in all. Answer
    // reads each VTP's three answers in this order as source, program counter and run state.
    std::string text;
    for (int vtp = 1; vtp <= VtpCount; ++vtp)
        for (const char *value : {"00", "01", "03"})
            text += (text.empty() ? "?VN" : ":?VN") + std::to_string(vtp) + value;
    return text;
}

bool SameFile(const std::string &A, const std::string &B)
{
    // Matches file names without regard to case by upper-casing both sides, the same rule
    // BreakpointList follows.
    return UpperText(A) == UpperText(B);
}

std::string PlaceText(const CodePlace &P)
{
    return P.File + ":" + std::to_string(P.Line);
}

frmComm *DeviceLink()
{
    return BuildDevices().Comm;
}

// Turns the symbol kind letter into the text of the Scope column; an unknown letter gives an empty
// scope.
const char *ScopeText(char Kind)
{
    switch (Kind) {
    case 'V':
        return "Local";
    case 'G':
        return "Global";
    case 'E':
        return "Export";
    case 'I':
        return "Import";
    case 'C':
        return "Constant";
    case 'Y':
        return "Parameter";
    default:
        return "";
    }
}

// A new Variables window: the bottom right corner of the main window's inner
// area, where it covers least of the source text.
void PlaceAtBottomRight(QWidget *Child)
{
    QMdiSubWindow *frame = FrameOf(Child);
    if (!frame)
        return;
    // The window takes at most half the area in each direction and sits against the right and
    // bottom edges. Example: area 1000x800 and frame 600x300 give a size of 500x300 placed at
    // (500,500).
    const QSize area = InnerSizeOf(Child);
    const QSize size(std::min(frame->width(), area.width() / 2),
                     std::min(frame->height(), area.height() / 2));
    frame->setGeometry(area.width() - size.width(), area.height() - size.height(), size.width(),
                       size.height());
}

frmVariables::Row VariableRow(const VariableValue &V)
{
    frmVariables::Row row;
    row.Name = V.Symbol.Name;
    row.Scope = ScopeText(V.Symbol.Kind);
    // Only 'S' counts as a string type; any other letter is shown as Numeric.
    row.Type = V.Symbol.Type == 'S' ? "String" : "Numeric";
    // A read error replaces the value in angle brackets, and such a row can't be edited. String
    // values are shown in quotes.
    if (!V.Error.empty())
        row.Value = "<" + V.Error + ">";
    else
        row.Value = V.Symbol.Type == 'S' ? "\"" + V.Value + "\"" : V.Value;
    row.Writable = V.Writable && V.Error.empty();
    return row;
}

// A text typed between quotation marks is written without them.
std::string WrittenText(const std::string &Typed)
{
    // Blanks are trimmed only to test for the quotes. Example: ' "ab" ' becomes ab, while ' 12 '
    // is returned exactly as typed.
    const std::string text = TrimBlanks(Typed);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return Typed;
}

} // namespace

DebugController &DebugController::Instance()
{
    // Created on first use and never deleted, so callbacks and timers that capture this pointer
    // can still reach it.
    static DebugController *controller = new DebugController;
    return *controller;
}

DebugController::DebugController()
{
    // Lets the VTP status window show a program counter as "file:line". It yields empty text when
    // there is no map, when the VTP is outside 1 to 4, or when the counter is not at a known
    // statement.
    frmVTPstatus::PlaceOfPc = [this](int Vtp, long long Pc) -> std::string {
        const ProgramMap *map = Map();
        if (!map || Vtp < 1 || Vtp > VtpCount)
            return std::string();
        const CodePlace place = map->PlaceOf(Pc);
        return place.Valid() ? ::PlaceText(place) : std::string();
    };
    frmVTPstatus::OpenPlace = [this](const std::string &Place) {
        const size_t colon = Place.rfind(':');
        if (colon != std::string::npos)
            ShowPlace(Place.substr(0, colon), static_cast<int>(LeadingInteger(Place.substr(colon + 1))));
    };
}

void DebuggerTick()
{
    DebugController::Instance().Tick();
}

BreakpointList &DebugController::Breakpoints()
{
    // Each access first checks whether the open project has changed, so callers always get the
    // list that belongs to the current project.
    OpenBreakpointsOfProject();
    return breakpoints_;
}

void DebugController::OpenBreakpointsOfProject()
{
    const ProjectRecord &p = Project();
    const std::string file = p.Name.empty() ? std::string() : ProjectFilePath(p);
    // The key is the project file path, or empty when no project is open. Switching projects drops
    // the map, the debugging flag and the current VTP along with the old list.
    if (file == breakpointsFor_)
        return;
    breakpointsFor_ = file;
    breakpoints_.Open(p.Path, p.Name);
    map_.reset();
    debugging_ = false;
    currentVtp_ = 0;
}

const ProgramMap *DebugController::Map()
{
    OpenBreakpointsOfProject();
    // The map is rebuilt when there is none, when the mode has switched between the debug build
    // and the normal build, or when its file has been rewritten since it was read.
    if (!map_ || mapIsDebug_ != debugging_ || map_->Stale()) {
        map_ = debugging_ ? DebugBuildMap() : NormalBuildMap();
        mapIsDebug_ = debugging_;
    }
    return map_.get();
}

// ---- menu ----

void DebugController::InstallMenu(QMainWindow &Main)
{
    main_ = &Main;
    auto *run = Main.findChild<QMenu *>("mnuRun");
    // Returns when there is no Run menu, or when the entries are already installed, so a second
    // call adds no duplicates.
    if (!run || Main.findChild<QAction *>("mnuRunStartDebug"))
        return;
    run->addSeparator();
    auto add = [&](const char *name, const char *caption, const char *key, auto slot) {
        auto *action = new QAction(caption, &Main);
        action->setObjectName(name);
        // An empty key text means the action gets no shortcut.
        if (*key)
            action->setShortcut(QKeySequence(key));
        action->setShortcutContext(Qt::WindowShortcut);
        run->addAction(action);
        Main.addAction(action); // the keys work before the menu was ever opened
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    actions_.Toggle =
        add("mnuRunToggleBreak", "Toggle &Breakpoint", "F9", [this] { ToggleBreakpointAtCaret(); });
    actions_.Start = add("mnuRunStartDebug", "Start &Debugging", "F6", [this] { StartDebugging(); });
    actions_.Continue = add("mnuRunContinue", "Co&ntinue", "F8", [this] { Resume(ResumeKind::Continue); });
    actions_.StepOver = add("mnuRunStepOver", "Step &Over", "F10", [this] { Resume(ResumeKind::StepOver); });
    actions_.StepInto = add("mnuRunStepInto", "Step &Into", "F11", [this] { Resume(ResumeKind::StepInto); });
    actions_.StepOut =
        add("mnuRunStepOut", "Step Ou&t", "Shift+F11", [this] { Resume(ResumeKind::StepOut); });
    actions_.Pause = add("mnuRunPause", "&Pause", "Ctrl+F8", [this] { Pause(false); });
    actions_.PauseAll = add("mnuRunPauseAll", "Pause A&ll", "Ctrl+Shift+F8", [this] { Pause(true); });
    // Enabling is refreshed when the menu opens as well as on every tick, so the entries never
    // show a stale state.
    connect(run, &QMenu::aboutToShow, this, [this] { UpdateEnabling(); });
    // Another program in RAM ends the debugging session.
    for (const char *name : {"mnuRunLoadRun", "mnuRunCompileLoadRun", "mnuRunReset", "mnuRunRun"})
        if (auto *a = Main.findChild<QAction *>(name))
            connect(a, &QAction::triggered, this, [this] { EndSession(); });
    for (const char *key : {"LoadRun", "Reset"})
        if (auto *b = Main.findChild<QToolButton *>(key); b && b->defaultAction())
            connect(b->defaultAction(), &QAction::triggered, this, [this] { EndSession(); });
    UpdateEnabling();
}

void DebugController::UpdateEnabling()
{
    if (!actions_.Start)
        return;
    frmComm *comm = DeviceLink();
    const bool connected = comm && comm->ConnectStatus();
    // The step commands need the current VTP to be halted as last polled. Pause also needs a debug
    // session, while Pause All only needs some VTP in state 1 or 4.
    const bool halted = connected && currentVtp_ > 0 && Vtp(currentVtp_).State == Halted;
    bool running = false;
    for (const VtpView &v : vtps_)
        running = running || v.State == 1 || v.State == 4;
    actions_.Start->setEnabled(connected && !Project().Name.empty());
    for (QAction *a : {actions_.Continue, actions_.StepOver, actions_.StepInto, actions_.StepOut})
        a->setEnabled(halted);
    actions_.Pause->setEnabled(connected && debugging_ && running);
    actions_.PauseAll->setEnabled(connected && running);
}

// ---- breakpoints in the source window ----

void DebugController::AttachSource(frmSource *Source)
{
    // The callbacks can outlive the window; through the QPointer they do nothing once the window
    // has been deleted.
    QPointer<frmSource> source(Source);
    Source->FileShown = [this, source] {
        if (source)
            FileShown(source);
    };
    Source->Editor()->BreakpointMarginClicked = [this, source](int Line) {
        if (source)
            ToggleBreakpoint(source->CurrentSourceName(), Line);
    };
    Source->Editor()->LinesShifted = [this, source] {
        // Line shifts reported while a file is still loading are not written back to the
        // breakpoint list.
        if (source && !source->Loading())
            SyncFromEditor(source);
    };
}

void DebugController::FileShown(frmSource *Source)
{
    (void)Source;
    ApplyMarks();
}

void DebugController::SyncFromEditor(frmSource *Source)
{
    const std::string file = Source->CurrentSourceName();
    // The editor moves its dots along with edited text. Those positions replace the file's stored
    // lines, and the list saves them.
    if (!file.empty())
        Breakpoints().ReplaceLines(file, Source->Editor()->BreakpointLines());
}

void DebugController::ApplyMarks()
{
    // Pushes three things to the editor: the breakpoint dots, the stopped line, and the tags of
    // the lines where VTPs are.
    frmSource *source = SourceWindow();
    if (!source || source->Loading())
        return;
    const std::string file = source->CurrentSourceName();
    SourceEditor *editor = source->Editor();
    editor->SetBreakpointLines(file.empty() ? std::vector<int>{} : Breakpoints().Lines(file));
    // Only the current VTP, halted in the file shown, gives a stopped line; 0 clears it.
    int stopped = 0;
    if (currentVtp_ > 0) {
        const VtpView &v = Vtp(currentVtp_);
        if (v.State == Halted && v.Place.Valid() && SameFile(v.Place.File, file))
            stopped = v.Place.Line;
    }
    if (editor->StoppedLine() != stopped)
        editor->SetStoppedLine(stopped);
    std::map<int, std::string> tags;
    for (int n = 1; n <= VtpCount; ++n) {
        const VtpView &v = Vtp(n);
        const bool active = v.State == 1 || v.State == Halted || v.State == 4;
        if (active && v.Place.Valid() && SameFile(v.Place.File, file)) {
            std::string &tag = tags[v.Place.Line];
            tag += (tag.empty() ? "" : " ") + std::to_string(n);
        }
    }
    std::vector<std::pair<int, std::string>> lines(tags.begin(), tags.end());
    bool same = true;
    // The editor's tags are compared line by line and replaced only on a difference, so polls that
    // change nothing don't redraw the editor.
    for (int line = 1; same && line <= editor->lines(); ++line) {
        const auto it = tags.find(line);
        same = editor->LineTag(line) == (it == tags.end() ? std::string() : it->second);
    }
    if (!same)
        editor->SetLineTags(lines);
}

void DebugController::ToggleBreakpointAtCaret()
{
    frmSource *source = SourceWindow();
    if (!source)
        return;
    ToggleBreakpoint(source->CurrentSourceName(), source->Editor()->CaretLine());
}

void DebugController::ToggleBreakpoint(const std::string &File, int Line)
{
    // Ignored for an unnamed file, for a line below 1, or when no project is open.
    if (File.empty() || Line < 1 || Project().Name.empty())
        return;
    BreakpointList &list = Breakpoints();
    if (list.Has(File, Line)) {
        // A removal always applies to the exact line; only setting a breakpoint may move to
        // another line.
        list.Toggle(File, Line);
        Status("Breakpoint removed at " + File + ":" + std::to_string(Line));
    } else {
        // A line without a statement: the next line with one, when the
        // last build still matches the text.
        int target = Line;
        frmSource *source = SourceWindow();
        const bool unchanged = !source || !source->IsFileChanged();
        if (const ProgramMap *map = Map(); map && unchanged && map->Covers(File)) {
            const int next = map->StatementLineFrom(File, Line);
            if (next > 0)
                target = next;
        }
        const std::string moved =
            " to line " + std::to_string(target) + ": no statement on line " + std::to_string(Line);
        // If the target line already has a breakpoint, nothing changes and only a message is
        // shown.
        if (list.Has(File, target))
            Status("Breakpoint already at " + File + ":" + std::to_string(target) +
                   ": no statement on line " + std::to_string(Line));
        else if (list.Toggle(File, target) && target != Line)
            Status("Breakpoint moved from " + File + ":" + std::to_string(Line) + moved);
        else
            Status("Breakpoint set at " + File + ":" + std::to_string(Line));
    }
    // A failure to save the list overwrites the action's message in the status bar.
    if (!list.SaveError().empty())
        Status(list.SaveError());
    ApplyMarks();
}

// ---- commands ----

void DebugController::StartDebugging()
{
    frmComm *comm = DeviceLink();
    if (Project().Name.empty() || !comm || !comm->ConnectStatus())
        return;
    // Unsaved source is saved first, so the debug build compiles the text as shown in the editor.
    if (frmSource *source = SourceWindow(); source && source->IsFileChanged())
        source->SaveCurrentSourceFile(false);
    Status("Compiling the debug build...");
    const DebugStartResult result = StartDebugBuild(Breakpoints().All());
    // Breakpoints the build placed on other lines are moved in the list, so the dots match where
    // the program will actually stop.
    for (const MovedBreakpoint &m : result.Moved)
        Breakpoints().Move(m.From.File, m.From.Line, m.ToLine);
    // The map and the VTP views are cleared before the result is checked, so even after a failure
    // no stale places remain.
    map_.reset();
    vtps_ = {};
    if (!result.Error.empty()) {
        debugging_ = false;
        Status(result.Error);
        ApplyMarks();
        UpdateEnabling();
        return;
    }
    debugging_ = true;
    // The start VTP becomes the target of the commands until some VTP stops.
    currentVtp_ = result.Vtp;
    stops_.clear();
    // Hooks the new session's halt reports before anything can be stepped.
    if (DebugSession *session = CurrentSession())
        FollowSession(*session);
    if (frmVariables *w = frmVariables::Loaded())
        w->Clear("VTP " + std::to_string(currentVtp_) + " running");
    std::string text = "Debugging on VTP " + std::to_string(result.Vtp);
    for (const MovedBreakpoint &m : result.Moved)
        text += "; breakpoint moved from " + m.From.File + ":" + std::to_string(m.From.Line) + " to line " +
                std::to_string(m.ToLine) + " (no statement on line " + std::to_string(m.From.Line) + ")";
    Status(text);
    ApplyMarks();
    UpdateEnabling();
}

void DebugController::Reset()
{
    // Unlike EndSession, this also forgets the VTP views and the current VTP. The "-" key can't
    // match the empty key of "no project", so the next access reopens the breakpoints.
    EndDebugSession();
    debugging_ = false;
    map_.reset();
    vtps_ = {};
    currentVtp_ = 0;
    pending_ = false;
    checking_ = false;
    breakpointsFor_ = "-";
    lastStatus_.clear();
}

void DebugController::EndSession()
{
    // The VTP views, the current VTP and the breakpoints are kept; only the session and its map
    // are dropped.
    EndDebugSession();
    debugging_ = false;
    map_.reset();
    if (frmVariables *w = frmVariables::Loaded())
        w->Clear("Not debugging");
    ApplyMarks();
    UpdateEnabling();
}

void DebugController::Resume(ResumeKind Kind)
{
    DebugSession *session = CurrentSession();
    const int vtp = currentVtp_;
    // Only the current VTP can resume, and only when its last polled state is halted.
    if (!session || vtp < 1 || Vtp(vtp).State != Halted)
        return;
    std::string error;
    const bool done = Kind == ResumeKind::Continue   ? session->Continue(vtp, error)
                      : Kind == ResumeKind::StepOver ? session->Step(vtp, StepKind::Over, error)
                      : Kind == ResumeKind::StepInto ? session->Step(vtp, StepKind::Into, error)
                                                     : session->Step(vtp, StepKind::Out, error);
    if (!done) {
        Status("VTP " + std::to_string(vtp) + ": " + error);
        return;
    }
    // The VTP is marked running (state 1) straight away, before the next poll arrives. This clears
    // its stopped line and disables the step commands at once.
    vtps_[static_cast<size_t>(vtp - 1)].State = 1;
    if (frmVariables *w = frmVariables::Loaded())
        w->Clear("VTP " + std::to_string(vtp) + " running");
    Status("VTP " + std::to_string(vtp) + " running");
    ApplyMarks();
    UpdateEnabling();
}

void DebugController::Pause(bool All)
{
    DebugSession *session = CurrentSession();
    if (!session)
        return;
    // For Pause All the session is passed VTP 0. A single pause targets the current VTP, or the
    // project's start VTP when none has stopped yet.
    int vtp = All ? 0 : currentVtp_;
    if (!All && vtp < 1)
        vtp = Project().StartVTP;
    std::string error;
    if (!session->Pause(vtp, error)) {
        Status(error);
        return;
    }
    // The current VTP changes only for a single pause.
    if (vtp > 0)
        currentVtp_ = vtp;
}

// ---- polling ----

void DebugController::Tick()
{
    // Enabling is refreshed on every tick, even when there is no connection.
    UpdateEnabling();
    frmComm *comm = DeviceLink();
    if (!comm || !comm->ConnectStatus())
        return;
    // Polling runs only while debugging or while a source or VTP status window is open, and only
    // with a project open.
    const bool wanted = debugging_ || SourceWindow() || frmVTPstatus::Loaded();
    if (!wanted || Project().Name.empty())
        return;
    // Only one request is outstanding at a time. Example: a request sent at queue generation 5,
    // with the link now at 6, was dropped, so this tick sends a new one.
    if (pending_ && sentGeneration_ != comm->QueueGeneration())
        pending_ = false; // dropped by the link without an answer
    if (pending_)
        return;
    pending_ = true;
    sentGeneration_ = comm->QueueGeneration();
    comm->SendPacket(WhereRequest(), true, this, WhereID);
}

void DebugController::InputSocket(const std::string &ResponseStr, int32_t IDnum, const std::string &ErrorStr)
{
    if (IDnum != WhereID)
        return;
    // Pending is cleared even on an error, so the next tick polls again. Answers that carry an
    // error are ignored without any message.
    pending_ = false;
    if (ErrorStr.empty())
        Answer(ResponseStr);
}

void DebugController::Answer(const std::string &ResponseStr)
{
    const std::vector<std::string> pieces = VtpQueries::SplitAnswer(ResponseStr);
    // An answer with fewer than 12 pieces is dropped whole, and the views keep their old values.
    if (pieces.size() < 3 * VtpCount)
        return;
    const ProgramMap *map = Map();
    bool newHalt = false;
    DebugSession *session = CurrentSession();
    for (int n = 1; n <= VtpCount; ++n) {
        VtpView &v = vtps_[static_cast<size_t>(n - 1)];
        // VTP n reads pieces 3(n-1) to 3(n-1)+2; for example, VTP 2 reads pieces 3, 4 and 5.
        const size_t at = static_cast<size_t>(3 * (n - 1));
        const int before = v.State;
        v.Source = LeadingInteger(pieces[at]);
        v.Pc = LeadingInteger(pieces[at + 1]);
        v.State = static_cast<int>(LeadingInteger(pieces[at + 2]));
        // A place is looked up only for a program running from RAM (source -1) and when a map
        // exists.
        v.Place = map && v.Source == -1 ? map->PlaceOf(v.Pc) : CodePlace{};
        // The session tells why: it has not seen this halt yet.
        if (session && v.State == Halted && !session->Place(n).Halted())
            newHalt = true;
        // When the current VTP leaves its halt, its variable values no longer hold, so the
        // Variables window is cleared.
        if (before == Halted && v.State != Halted && n == currentVtp_)
            if (frmVariables *w = frmVariables::Loaded())
                w->Clear("VTP " + std::to_string(n) + " running");
    }
    ApplyMarks();
    UpdateEnabling();
    if (newHalt && !checking_)
        QTimer::singleShot(0, this, [this] { CheckHalts(); }); // not from inside the link's callback
}

void DebugController::CheckHalts()
{
    DebugSession *session = CurrentSession();
    if (!session || checking_)
        return;
    // The flag is set around Refresh, so answers that arrive during the refresh schedule no
    // further check.
    checking_ = true;
    std::string error;
    const bool refreshed = session->Refresh(error); // halts found come to OnStopped
    checking_ = false;
    if (!refreshed)
        Status(error);
}

void DebugController::FollowSession(DebugSession &Session)
{
    // Whichever call of the session finds a halt (the check after a poll, a
    // step's own look), it is shown once the call has returned.
    Session.OnStopped = [this](const VtpPlace &P, HaltReason Reason) {
        // Several halts found by one call pile up in stops_. Each one queues a ShowStops: the
        // first run takes them all, and later runs find the list empty and return.
        stops_.push_back({P.Vtp, Reason});
        QTimer::singleShot(0, this, [this] { ShowStops(); });
    };
}

void DebugController::ShowStops()
{
    DebugSession *session = CurrentSession();
    // The list is moved out and then cleared, since a moved-from vector is left in an unspecified
    // state; halts found meanwhile start a fresh list.
    const auto stops = std::move(stops_);
    stops_.clear();
    if (!session || stops.empty())
        return;
    std::string text;
    for (const auto &[vtp, reason] : stops) {
        const VtpPlace &p = session->Place(vtp);
        if (!p.Halted())
            continue; // resumed since
        VtpView &v = vtps_[static_cast<size_t>(vtp - 1)];
        // The view is taken from the session's place rather than from the poll, so it shows the
        // halt as the session saw it.
        v.State = p.State;
        v.Pc = p.Pc;
        v.Place = p.Line > 0 ? CodePlace{p.File, p.Line} : CodePlace{};
        // Each Stopped call makes its VTP current, so the last halt in the list becomes the target
        // of the commands.
        Stopped(vtp, HaltReasonText(reason));
        text += (text.empty() ? "" : ";  ") + lastStatus_;
    }
    // With several halts, their status texts joined by ";  " replace the last single text.
    if (stops.size() > 1 && !text.empty())
        Status(text);
}

void DebugController::Stopped(int Vtp, const std::string &Why)
{
    // A halt moves the commands' target to this VTP, shows its line and lists its variables.
    currentVtp_ = Vtp;
    const VtpView &v = this->Vtp(Vtp);
    if (v.Place.Valid()) {
        ShowPlace(v.Place.File, v.Place.Line);
        Status("VTP " + std::to_string(Vtp) + " stopped at " + ::PlaceText(v.Place) + " (" + Why + ")");
    } else {
        Status("VTP " + std::to_string(Vtp) + " stopped (" + Why + ")");
    }
    ApplyMarks();
    UpdateEnabling();
    ShowVariables(Vtp);
}

void DebugController::ShowVariables(int Vtp)
{
    DebugSession *session = CurrentSession();
    ShellWindow *shell = MainWindow();
    if (!session)
        return;
    frmVariables *w = frmVariables::Loaded();
    // A window is created only when none is open and the shell exists. Only a new window is moved
    // to the bottom right; one the user has placed stays put.
    if (!w) {
        if (!shell)
            return;
        w = new frmVariables;
        shell->ShowChildWindow(w);
        PlaceAtBottomRight(w);
    }
    const VtpView &v = this->Vtp(Vtp);
    const std::string place =
        "VTP " + std::to_string(Vtp) + (v.Place.Valid() ? " at " + ::PlaceText(v.Place) : std::string());
    std::string error;
    std::vector<frmVariables::Row> rows;
    for (const VariableValue &value : session->Variables(Vtp, error))
        rows.push_back(VariableRow(value));
    w->ShowRows(place, rows);
    if (!error.empty())
        Status("VTP " + std::to_string(Vtp) + ": " + error);
    QPointer<frmVariables> window(w);
    // Writing is refused unless the VTP is still halted as last polled. Quotes around the typed
    // text are removed before the write.
    w->WriteValue = [this, Vtp, window](const std::string &Name, const std::string &Value) -> std::string {
        DebugSession *s = CurrentSession();
        if (!s || this->Vtp(Vtp).State != Halted)
            return "VTP " + std::to_string(Vtp) + " is not halted.";
        std::string error;
        if (!s->WriteVariable(Vtp, Name, WrittenText(Value), error))
            return error;
        // Shown as the instrument now holds it.
        QTimer::singleShot(0, this, [this, Vtp, window] {
            if (window && this->Vtp(Vtp).State == Halted)
                ShowVariables(Vtp);
        });
        return std::string();
    };
}

std::string DebugController::PlaceText(int Vtp) const
{
    // A VTP outside 1 to 4, or one without a known place, gives empty text.
    if (Vtp < 1 || Vtp > VtpCount || !this->Vtp(Vtp).Place.Valid())
        return std::string();
    return ::PlaceText(this->Vtp(Vtp).Place);
}

void DebugController::ShowPlace(const std::string &File, int Line)
{
    // Opens a source window through the project hook when none is open.
    if (!SourceWindow() && ProjectHooks().OpenSourceWindow)
        ProjectHooks().OpenSourceWindow();
    frmSource *source = SourceWindow();
    if (!source)
        return;
    // The caret is moved only when the file or the line differs, so repeated polls don't keep
    // resetting the user's caret. The editor counts lines from 0, hence Line - 1.
    if (!SameFile(source->CurrentSourceName(), File) || source->Editor()->CaretLine() != Line) {
        source->SelectSourceLine(Line, File);
        if (SameFile(source->CurrentSourceName(), File))
            source->Editor()->setCursorPosition(Line - 1, 0); // no selection a key would replace
    }
    source->Editor()->ensureLineVisible(Line - 1);
}

void DebugController::Status(const std::string &Text)
{
    // The text is kept for ShowStops, which joins several halts, and for LastStatus.
    lastStatus_ = Text;
    if (ShellWindow *shell = MainWindow())
        shell->SetStatusTexts(Text, "*");
}
