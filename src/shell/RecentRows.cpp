/*
 * Turns the four recent-project slots into dialog rows. Slots that are empty or "-" stay default,
 * unused rows; the others get a name text and a shortened folder text.
 */
#include "RecentRows.h"

#include "MiscStuff.h"

bool RecentSlotHoldsPath(const std::string &Slot) { return !Slot.empty() && Slot != "-"; }

std::array<RecentRow, 4> RecentRowsFor(const RecentProjectList &Recent)
{
    std::array<RecentRow, 4> rows;
    for (int i = 0; i < 4; ++i) {
        if (!RecentSlotHoldsPath(Recent[i]))
            continue;
        rows[i].Used = true;
        rows[i].NameText = " " + StripExtension(FileOnly(Recent[i]));
        std::string folder = PathOnly(Recent[i]);
        // A folder longer than 55 characters keeps its first 55 and gets "...", so a 60-character
        // folder shows as 58 characters.
        if (folder.size() > 55)
            folder = folder.substr(0, 55) + "...";
        rows[i].PathText = folder;
    }
    return rows;
}

bool AnyRecentProject(const RecentProjectList &Recent)
{
    for (const std::string &slot : Recent)
        if (RecentSlotHoldsPath(slot))
            return true;
    return false;
}
