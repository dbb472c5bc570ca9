/*
 * Converts the WATCH section of a settings file to and from a WatchState. The section holds the
 * window placement in WinPos and up to WatchSlotCount lines Watch1..WatchN, each "enabled | query
 * | name". Reading clears every slot first, so any slot the file does not fill ends up empty.
 */
#include "WatchSection.h"

#include "INIdata.h"
#include "LeadingNumber.h"
#include "MiscStuff.h"

#include <algorithm>
#include <limits>

namespace {

constexpr const char *Section = "WATCH";

int32_t ToInt32(std::string_view Text)
{
    int64_t value = LeadingInteger(Text);
    value = std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(value);
}

void ReadPlacement(const std::string &File, WatchState &Watch)
{
    std::vector<std::string> pos = ParseBarFields(GPPS(Section, "WinPos", "", File), 10);
    // Anything other than exactly four fields restores the whole default placement. Otherwise each
    // value is held to a minimum, so "-5 | 20 | 300 | 5000" gives 0, 20, 1000, 5000.
    if (pos.size() != 4) {
        Watch.Left = 60;
        Watch.Top = 60;
        Watch.Width = 4700;
        Watch.Height = 2700;
        return;
    }
    Watch.Left = std::max(ToInt32(pos[0]), 0);
    Watch.Top = std::max(ToInt32(pos[1]), 0);
    Watch.Width = std::max(ToInt32(pos[2]), 1000);
    Watch.Height = std::max(ToInt32(pos[3]), 1000);
}

} // namespace

void ReadWatchSection(const std::string &File, WatchState &Watch)
{
    ReadPlacement(File, Watch);
    Watch.Slots.fill(WatchSlot{});
    // The count is capped at the number of slots. A line without exactly three fields leaves its
    // slot empty, and line n always lands in slot n-1.
    const int64_t count = std::min<int64_t>(LeadingInteger(GPPS(Section, "NumWatch", "0", File)), WatchSlotCount);
    for (int n = 1; n <= count; ++n) {
        std::vector<std::string> fields = ParseBarFields(GPPS(Section, "Watch" + std::to_string(n), "", File), 10);
        if (fields.size() != 3)
            continue;
        WatchSlot &slot = Watch.Slots[n - 1];
        slot.Enabled = LeadingNumber(fields[0]) != 0;
        slot.QueryText = fields[1];
        slot.DisplayName = fields[2];
    }
}

std::string WatchSectionText(const WatchState &Watch)
{
    std::string out = "[WATCH]\r\n";
    out += "WinPos= " + std::to_string(Watch.Left) + " | " + std::to_string(Watch.Top) + " | " +
           std::to_string(Watch.Width) + " | " + std::to_string(Watch.Height) + "\r\n";
    std::string entries;
    int used = 0;
    // Slots without query text are dropped and the rest renumbered, so reading Watch1 and Watch3
    // and writing them back gives Watch1 and Watch2. The entries are collected first because the
    // NumWatch line must come before them.
    for (const WatchSlot &slot : Watch.Slots) {
        if (slot.QueryText.empty())
            continue;
        ++used;
        entries += "Watch" + std::to_string(used) + "= " + (slot.Enabled ? "-1" : "0") + " | " + slot.QueryText +
                   " | " + slot.DisplayName + "\r\n";
    }
    out += "NumWatch=" + std::to_string(used) + "\r\n";
    return out + entries;
}
