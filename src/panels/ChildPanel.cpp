/*
 * Gives panels built on PanelEngine their shared behaviour. The constructor indexes the list rows
 * that the panel positions itself. After decides whether a click or Enter refreshes the selected
 * tab and runs the rules' extra reads. InputSocket counts errors, positions the indexed lists, and
 * passes each good answer to the subclass and then to Route. Message boxes and subclass hooks can
 * process events or destroy the panel, so each such call is followed by a LifeToken check before
 * members are touched again.
 */
#include "ChildPanel.h"

#include <algorithm>
#include <cmath>

ChildPanel::ChildPanel(const PanelTables &Tables, const ChildPanelRules &Rules, PanelView &View)
    : PanelEngine(Tables, View), rules_(Rules), view_(View)
{
    // Only list rows with a ReadId above 1 and no show rule are indexed. The stored pointers point
    // into Tables, which must outlive the panel.
    auto index = [this](const std::vector<PanelRow> &Rows) {
        for (const PanelRow &r : Rows)
            if (r.Kind == ControlKind::List && r.ReadId > 1 && r.Show.Kind == ShowKind::None)
                lists_.emplace(r.ReadId, &r);
    };
    index(Tables.Status);
    for (const PanelTab &t : Tables.Tabs)
        index(t.Rows);
    // When an IDnum appears twice in SameAs, the later entry wins.
    for (const auto &[id, as] : Rules.SameAs)
        sameAs_[id] = as;
    AcceptUserInput = true;
}

void ChildPanel::SetAllowDeviceComm(bool IsAllowed)
{
    const bool was = AllowDeviceComm;
    AllowDeviceComm = IsAllowed;
    // Refreshes only on a change from disallowed to allowed; repeating true does nothing.
    if (IsAllowed && !was)
        RefreshTab(view_.SelectedTab());
}

void ChildPanel::Activate()
{
    AcceptUserInput = true;
    RefreshTab(view_.SelectedTab());
}

void ChildPanel::TabSelected() { RefreshTab(view_.SelectedTab()); }

void ChildPanel::Timer()
{
    // No polling while halted or while a message box is open, so ticks that arrive during the box
    // add no requests.
    if (halted_ || boxOpen_)
        return;
    Poll();
}

void ChildPanel::Resume()
{
    errors_ = 0;
    halted_ = false;
}

std::string ChildPanel::AfterClick(const std::string &Control) { return After(Control, false); }
std::string ChildPanel::AfterEnter(const std::string &Control) { return After(Control, true); }

std::string ChildPanel::After(const std::string &Control, bool Enter)
{
    const PanelRow *row = FindRow(Tables(), Control);
    // Enter counts only for text rows and clicks only for other rows; clicks are also turned away
    // while AcceptUserInput is false.
    if (!row || (row->Kind == ControlKind::Text) != Enter || (!Enter && !AcceptUserInput) || row->Disabled)
        return {};
    const auto listed = [&](const std::vector<std::string> &List) {
        return std::find(List.begin(), List.end(), Control) != List.end();
    };
    bool refresh = false;
    if (OwnWrite(*row)) {
        refresh = !listed(rules_.NoRefresh);
    } else {
        switch (row->Write) {
        case WriteKind::None:
        case WriteKind::ReadOnly:
            break;
        case WriteKind::Nothing:
            // A row that writes nothing refreshes the tab, except when the QuietTab is selected.
            refresh = view_.SelectedTab() != rules_.QuietTab;
            break;
        default:
            refresh = !listed(rules_.NoRefresh);
            break;
        }
    }
    for (const auto &[control, steps] : rules_.StepsAfter)
        if (control == Control)
            RunSteps(steps);
    if (refresh)
        RefreshTab(view_.SelectedTab());
    if (Enter)
        for (const auto &[control, focus] : rules_.FocusAfterEnter)
            if (control == Control)
                return focus;
    return {};
}

void ChildPanel::Message(const std::string &Text)
{
    if (!ShowMessage)
        return;
    boxOpen_ = true;
    // ShowMessage may process events; if the panel is destroyed meanwhile, boxOpen_ is no longer
    // written.
    const auto alive = LifeToken();
    ShowMessage(Text, ErrorTitle);
    if (!alive.expired())
        boxOpen_ = false;
}

void ChildPanel::InputSocket(const std::string &ResponseStr, int32_t IDnum, const std::string &ErrorStr)
{
    const std::string error = AnswerError(*this, ResponseStr, ErrorStr);
    Answered(IDnum, error);
    if (!error.empty()) {
        ++errors_;
        const auto alive = LifeToken();
        // OwnError may destroy the panel, so the token is checked before the count is acted on.
        OwnError(IDnum);
        if (alive.expired())
            return;
        // Errors 1 to 3 each show a box, the 4th halts polling with its own box, and later errors
        // are only counted.
        if (errors_ <= 3) {
            Message("Got an error:  " + error + "\nID=" + std::to_string(IDnum));
        } else if (errors_ == 4) {
            halted_ = true;
            Message("Too many communication errors.  Further communication halted.");
        }
        return;
    }
    const double value = AnswerNumber(ResponseStr);
    // Cleared before the lists are moved, so any clicks that moving them raises are turned away by
    // After.
    AcceptUserInput = false;
    const auto [first, last] = lists_.equal_range(IDnum);
    for (auto it = first; it != last; ++it) {
        const std::string control = it->second->Control;
        const double pos = std::round(value);
        // Example: a value of 2.4 selects entry 2; a value of -1, or one at or past the list's
        // count, leaves the list unchanged.
        if (value >= 0 && pos < view_.ListCount(control))
            view_.SetListIndex(control, static_cast<int>(pos));
    }
    const auto alive = LifeToken();
    OwnAnswer(ResponseStr, IDnum, value);
    if (alive.expired())
        return;
    const auto same = sameAs_.find(IDnum);
    // A SameAs entry passes the answer on under the IDnum whose controls show it.
    Route(ResponseStr, same == sameAs_.end() ? IDnum : same->second);
}
