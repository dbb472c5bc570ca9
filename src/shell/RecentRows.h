#pragma once
#include "RecentProjects.h"

#include <array>
#include <string>

// The rows of the recent projects dialog.
struct RecentRow {
    bool Used = false;
    std::string NameText; // a blank and the project name
    std::string PathText; // the project's folder, cut to 55 characters and "..."
};

std::array<RecentRow, 4> RecentRowsFor(const RecentProjectList &Recent);

// Whether a slot names a project (not empty and not "-").
bool RecentSlotHoldsPath(const std::string &Slot);

// Whether any slot names a project (the dialog is offered only then).
bool AnyRecentProject(const RecentProjectList &Recent);
