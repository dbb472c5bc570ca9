#pragma once
#include "InputSocketTarget.h"
#include "PanelTypes.h"
#include "PanelView.h"
#include "clsHAL.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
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
    // Unsent: the user left the box with an edit not written; its reading is asked
    // again so that the box shows the instrument's value.
    void FocusOut(const std::string &Control, bool Unsent = false);
    // A text box that shows an instrument's setting: an edit left unsent is undone.
    // Boxes that only hold a value for a button keep what was typed.
    bool ShowsSetting(const std::string &Control) const;

    // The tab's refresh list; nothing while AllowDeviceComm is false.
    void RefreshTab(int Tab);
    // One polling tick: the Always steps, then the selected tab's. Skipped while
    // requests of the panel are still waiting for their answers, so a slow line
    // never fills the link's queue.
    void Poll();
    // Requests of the panel not yet answered (those the link dropped on a reset excluded).
    int Outstanding() const;
    void RunSteps(const std::vector<ReadStep> &Steps);

    bool PollFlag(int Flag) const;
    void SetPollFlag(int Flag, bool On);
    void ResetPollFlags();

    // A request of the panel's own (system access around it when Sys).
    void Get(const std::string &Property, int32_t IDnum, bool Sys = false);
    void Set(const std::string &Property, const HopValue &Value, bool Sys = false, int32_t IDnum = 1);

    void InputSocket(const std::string &ResponseStr, int32_t IDnum, const std::string &ErrorStr) override;

    // The number a good answer reads as (the leading number, "&H" hex included).
    double AnswerNumber(const std::string &ResponseStr) const;
    // A good answer whose number the panel cannot hold (beyond single precision): its error text.
    std::string RangeError(const std::string &ResponseStr) const;
    // General decimal form of a reading (single precision where the panel reads so).
    std::string PlainOf(double Value) const;
    // Shows a good answer in one control as its rule says.
    void Show(const PanelRow &Row, const std::string &ResponseStr);

    // Hooks of the panel that uses the engine.
    std::function<void(int Hook)> OnHook;                       // a Hook poll step
    std::function<void(int32_t IDnum, double Value)> OnRouted;  // after a good answer is routed
    std::function<void()> OnGoodAnswer;                          // before routing
    std::function<void(const std::string &Error, int32_t IDnum)> OnError;

  protected:
    // Shows a good answer in the controls its IDnum names, with AcceptUserInput false.
    void Route(const std::string &ResponseStr, int32_t IDnum);
    // Every answer (good or not) of a request the panel counted.
    void Answered(int32_t IDnum, const std::string &ErrorStr);
    // The number typed into a setting's box, in the units it is shown in; false when
    // the text is no number the box would send.
    virtual bool TypedShown(const PanelRow &Row, double &Value) const;
    // A box that holds a value for the panel's own use (kept when left unsent).
    virtual bool KeepsTyped(const std::string &) const { return false; }
    // Reads the setting a box shows (after an edit left unsent).
    virtual void ReadSetting(const PanelRow &Row) { Get(Row.Property, Row.ReadId, Row.Sys); }

  private:
    bool MaySend(bool UserWrite) const;
    void Counted();
    void ExpectReading(const PanelRow &Row);
    void CheckReading(const PanelRow &Row);
    std::string ShownText(const PanelRow &Row, double Value) const;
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
    int outstanding_ = 0;
    uint32_t generation_ = 0;
    std::set<std::string> sources_; // boxes a button or another control takes its value from
    std::string syncWrite_;         // the write being handed to the HAL object
    bool syncAnswered_ = false;
    std::deque<std::string> writes_; // properties of the writes not yet answered, oldest first
    // Reading IDnum -> the box the user wrote and the text its value shows as.
    std::map<int32_t, std::pair<const PanelRow *, std::string>> expected_;
};

// The error an answer stands for: the link's message, the instrument's "Err=..."
// (five characters or more) or a number the panel cannot hold; empty for a good answer.
std::string AnswerError(const PanelEngine &Engine, const std::string &ResponseStr,
                        const std::string &ErrorStr);
