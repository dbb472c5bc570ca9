#pragma once
#include "InputSocketTarget.h"
#include "PanelTypes.h"
#include "PanelView.h"
#include "clsHAL.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class frmComm;

// One engine for every control panel: writes a control's value when the user
// clicks it or presses Enter, reads what the tables say, routes each answer by
// its IDnum alone to the controls that show it, polls, and holds the poll of a
// box while the user types in it. It knows controls only by name, through
// PanelView.
class PanelEngine : public InputSocketTarget
{
  public:
    PanelEngine(const PanelTables &Tables, PanelView &View);

    void SetDeviceAccessObj(frmComm *CD, clsHAL *HOP);
    bool HaveAccessObj() const { return haveAccessObj_; }
    frmComm *CD() const { return cd_; }
    clsHAL *HOP() const { return hop_; }
    const PanelTables &Tables() const { return tables_; }

    // Requests may be sent (polling, and the writes the tables allow).
    bool AllowDeviceComm = false;
    // False while an answer is written into the controls: their events then write nothing.
    bool AcceptUserInput = false;

    // The user's actions, by control name.
    void Click(const std::string &Control); // check box, list, button
    void Enter(const std::string &Control); // Enter in a text box
    void FocusIn(const std::string &Control);
    void FocusOut(const std::string &Control);

    // The tab's refresh list; nothing while AllowDeviceComm is false.
    void RefreshTab(int Tab);
    // One polling tick: the Always steps, then the selected tab's.
    void Poll();
    void RunSteps(const std::vector<ReadStep> &Steps);

    bool PollFlag(int Flag) const;
    void SetPollFlag(int Flag, bool On);
    void ResetPollFlags();

    // A request of the panel's own (system access around it when Sys).
    void Get(const std::string &Property, int32_t IDnum, bool Sys = false);
    void Set(const std::string &Property, const HopValue &Value, bool Sys = false);

    void InputSocket(const std::string &ResponseStr, int32_t IDnum, const std::string &ErrorStr) override;

    // The number a good answer reads as (the leading number, "&H" hex included).
    double AnswerNumber(const std::string &ResponseStr) const;
    // Shows a good answer in one control as its rule says.
    void Show(const PanelRow &Row, const std::string &ResponseStr);

    // Hooks of the panel that uses the engine.
    std::function<void(int Hook)> OnHook;                       // a Hook poll step
    std::function<void(int32_t IDnum, double Value)> OnRouted;  // after a good answer is routed
    std::function<void()> OnGoodAnswer;                          // before routing
    std::function<void(const std::string &Error, int32_t IDnum)> OnError;

  private:
    bool MaySend(bool UserWrite) const;
    void Write(const PanelRow &Row);
    bool ValueOf(const PanelRow &Row, HopValue &Value) const;
    HopValue Typed(double Number, ValueType Type) const;
    std::string LevelText(double Volts) const;

    const PanelTables &tables_;
    PanelView &view_;
    frmComm *cd_ = nullptr;
    clsHAL *hop_ = nullptr;
    bool haveAccessObj_ = false;
    std::vector<bool> pollFlags_;
    std::multimap<int32_t, const PanelRow *> byId_;
};
