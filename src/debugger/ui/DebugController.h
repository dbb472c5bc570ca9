#pragma once
#include "BreakpointList.h"
#include "DebugCoreAdapter.h"
#include "DebugSession.h"
#include "InputSocketTarget.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QMainWindow;
class frmSource;

// The windows' side of debugging: the breakpoint dots of the source window,
// the marks of the lines each VTP is in, the Run menu's debugging commands,
// the "stopped here" line, the status texts and the Variables window.
// Polled by the main window's timer: one request for all VTPs per tick.
class DebugController : public QObject, public InputSocketTarget
{
  public:
    static DebugController &Instance();

    // Adds the debugging entries to the main window's Run menu.
    void InstallMenu(QMainWindow &Main);
    // Gives a new source window its breakpoint margin and marks.
    void AttachSource(frmSource *Source);
    // One tick of the main timer.
    void Tick();
    void InputSocket(const std::string &ResponseStr, int32_t IDnum, const std::string &ErrorStr) override;

    // The commands.
    void ToggleBreakpointAtCaret();
    void ToggleBreakpoint(const std::string &File, int Line);
    void StartDebugging();
    enum class ResumeKind { Continue, StepOver, StepInto, StepOut };
    void Resume(ResumeKind Kind);
    void Pause(bool All);

    // What a VTP was last seen doing.
    struct VtpView {
        int State = -1;       // run state, -1 not known
        long long Source = 0; // -1 RAM
        long long Pc = -1;
        CodePlace Place; // of the program counter, when the program is the project's
    };
    const VtpView &Vtp(int Number) const { return vtps_[static_cast<size_t>(Number - 1)]; }
    BreakpointList &Breakpoints();
    bool Debugging() const { return debugging_; }
    // The VTP the commands act on (the last one that stopped), 0 none.
    int CurrentVtp() const { return currentVtp_; }
    // The place of the program counter of a VTP as "file:line", empty when unknown.
    std::string PlaceText(int Vtp) const;
    // Shows a file at a line in the source window.
    void ShowPlace(const std::string &File, int Line);

    // Forgets the session, the VTPs and the project's breakpoints (tests).
    void Reset();

    // The last status text written (tests read it).
    const std::string &LastStatus() const { return lastStatus_; }

  private:
    DebugController();
    void FileShown(frmSource *Source);
    void ApplyMarks();
    void SyncFromEditor(frmSource *Source);
    void UpdateEnabling();
    void Answer(const std::string &ResponseStr);
    void CheckHalts();
    void FollowSession(DebugSession &Session);
    void ShowStops();
    void Stopped(int Vtp, const std::string &Why);
    void EndSession();
    void ShowVariables(int Vtp);
    void Status(const std::string &Text);
    const ProgramMap *Map();
    void OpenBreakpointsOfProject();

    std::array<VtpView, 4> vtps_{};
    std::unique_ptr<ProgramMap> map_;
    bool mapIsDebug_ = false;
    bool debugging_ = false;
    int currentVtp_ = 0;
    BreakpointList breakpoints_;
    std::string breakpointsFor_;                    // project file the list belongs to
    bool checking_ = false;                         // a halt is being looked into
    std::vector<std::pair<int, HaltReason>> stops_; // halts the session found, to be shown
    bool pending_ = false;
    uint32_t sentGeneration_ = 0;
    std::string lastStatus_;
    QPointer<QMainWindow> main_;
    struct Actions {
        QAction *Toggle = nullptr, *Start = nullptr, *Continue = nullptr, *StepOver = nullptr,
                *StepInto = nullptr, *StepOut = nullptr, *Pause = nullptr, *PauseAll = nullptr;
    } actions_;
};

// The main timer's hook.
void DebuggerTick();
