#pragma once
#include "ChildPanelRules.h"
#include "PanelEngine.h"

#include <functional>
#include <map>
#include <string>

// The frame the MV-4410 and MV-6620 panels share: a child window that the main
// window's timer polls while it is active, writes that refresh the selected tab,
// lists that take a rounded position, and the error count with its message boxes.
// After the fourth error polling stops ("Further communication halted"); the user's
// own writes still go out, and opening the panel again resumes it.
class ChildPanel : public PanelEngine
{
  public:
    ChildPanel(const PanelTables &Tables, const ChildPanelRules &Rules, PanelView &View);

    // Set by the main window after showing the panel; the selected tab is read at once.
    void SetAllowDeviceComm(bool IsAllowed);
    void Activate();
    void TabSelected();
    // One polling cycle (the main window's 200 ms tick while the panel is active).
    void Timer();
    // The user opened the panel again: errors forgotten, polling resumed.
    void Resume();
    // After the engine has handled a control's Click or Enter: the panel's own writes,
    // the readings that follow, the refresh. Returns the control that takes the focus.
    std::string AfterClick(const std::string &Control);
    std::string AfterEnter(const std::string &Control);

    void InputSocket(const std::string &ResponseStr, int32_t IDnum, const std::string &ErrorStr) override;

    int ErrorCount() const { return errors_; }
    bool Halted() const { return halted_; }
    // Shows a message box with an OK button; may process events while it is open.
    std::function<void(const std::string &Text, const std::string &Title)> ShowMessage;

    static constexpr const char *ErrorTitle = "ERROR:  Control Panel [INPUTSOCKET]";

  protected:
    // A write the panel makes itself; true when Row is such a control.
    virtual bool OwnWrite(const PanelRow &) { return false; }
    // A good answer, before the tables route it.
    virtual void OwnAnswer(const std::string &, int32_t, double) {}
    // An error answer (already counted).
    virtual void OwnError(int32_t) {}

    PanelView &View() { return view_; }
    const PanelView &View() const { return view_; }
    const ChildPanelRules &Rules() const { return rules_; }

  private:
    std::string After(const std::string &Control, bool Enter);
    void Message(const std::string &Text);

    const ChildPanelRules &rules_;
    PanelView &view_;
    std::multimap<int32_t, const PanelRow *> lists_;
    std::map<int32_t, int32_t> sameAs_;
    int errors_ = 0;
    bool halted_ = false;
    bool boxOpen_ = false;
};
