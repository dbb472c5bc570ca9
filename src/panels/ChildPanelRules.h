#pragma once
#include "PanelTypes.h"

#include <string>
#include <utility>
#include <vector>

// What the MV-4410 and MV-6620 tables say beyond the engine's rows: writes that do
// not refresh the tab, where the focus goes after Enter, readings that follow a
// control's write (or are all a button does), and readings that several IDnums share.
struct ChildPanelRules {
    std::vector<std::string> NoRefresh;
    std::vector<std::pair<std::string, std::string>> FocusAfterEnter;
    std::vector<std::pair<std::string, std::vector<ReadStep>>> StepsAfter;
    std::vector<std::pair<int, int>> SameAs; // IDnum, the IDnum whose controls show it
    int QuietTab = -1; // Enter in a box of this tab that writes nothing does nothing
};
