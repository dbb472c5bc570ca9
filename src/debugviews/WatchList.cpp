/*
 * Lists the used watch slots and drives their polling: DueRequests picks enabled rows without a
 * pending request, MarkSent marks them pending, and Answer finds a reply's row by its IDnum. Add
 * and Remove change the shared WatchState slots in place and bump the slot's serial, so a reused
 * slot gets a new IDnum and late answers for its former entry are refused. WatchAddResult turns
 * the add dialog's text into the name|query form Add takes.
 */
#include "WatchList.h"

#include "MiscStuff.h"

#include <algorithm>

void WatchList::Load()
{
    items_.clear();
    // Rebuilding starts every item with no data and nothing pending.
    for (int slot = 0; slot < WatchSlotCount; ++slot)
        if (!state_.Slots[slot].QueryText.empty())
            items_.push_back({slot, {}});
}

int WatchList::RowOfSlot(int Slot) const
{
    for (int row = 0; row < Count(); ++row)
        if (items_[row].Slot == Slot)
            return row;
    return -1;
}

int WatchList::Add(const std::string &Result)
{
    if (Result.empty())
        return -1;
    std::string name = Result, query = Result;
    const size_t bar = Result.find('|');
    // A "|" in first place does not split, so "|x" is both name and query.
    if (bar != std::string::npos && bar >= 1) {
        name = Result.substr(0, bar);
        query = Result.substr(bar + 1);
    }
    if (name.empty() || query.empty())
        return -1;
    for (int slot = 0; slot < WatchSlotCount; ++slot) {
        WatchSlot &s = state_.Slots[slot];
        // A slot is free when its name is empty; a list item must not stand for it yet.
        if (!s.DisplayName.empty() || RowOfSlot(slot) >= 0)
            continue;
        s = WatchSlot{name, query, true};
        // The new serial changes IDnumOf: slot 2 sends 3 with serial 0 and 35 after one reuse.
        ++serial_[slot];
        items_.push_back({slot, {}});
        return Count() - 1;
    }
    return -1;
}

void WatchList::Remove(std::vector<int> Rows)
{
    // Sorted, without duplicates and erased from the largest row down, so an erase does not shift
    // rows still to remove; {1, 3, 1} removes 3, then 1.
    std::sort(Rows.begin(), Rows.end());
    Rows.erase(std::unique(Rows.begin(), Rows.end()), Rows.end());
    for (auto it = Rows.rbegin(); it != Rows.rend(); ++it) {
        if (*it < 0 || *it >= Count())
            continue;
        const int slot = items_[*it].Slot;
        state_.Slots[slot] = WatchSlot{};
        ++serial_[slot];
        items_.erase(items_.begin() + *it);
    }
}

void WatchList::SetEnabled(int Row, bool On)
{
    if (Row >= 0 && Row < Count())
        state_.Slots[items_[Row].Slot].Enabled = On;
}

std::vector<WatchList::Request> WatchList::DueRequests(uint32_t Generation)
{
    std::vector<Request> due;
    for (int row = 0; row < Count(); ++row) {
        Item &item = items_[row];
        // A request sent under an older generation counts as answered, so the row is asked again.
        if (item.Pending && item.SentGeneration != Generation)
            item.Pending = false; // the link dropped it without an answer
        const WatchSlot &slot = state_.Slots[item.Slot];
        if (item.Slot >= WatchSlotCount || !slot.Enabled || item.Pending)
            continue;
        due.push_back({row, IDnumOf(item.Slot), slot.QueryText});
        // Only MarkSent sets Pending, so a row whose request was not sent is due again next tick.
        item.SentGeneration = Generation;
    }
    return due;
}

void WatchList::MarkSent(const Request &R)
{
    if (R.Row >= 0 && R.Row < Count())
        items_[R.Row].Pending = true;
}

int WatchList::Answer(int32_t IDnum, const std::string &ResponseStr, const std::string &ErrorStr)
{
    // The low five bits hold slot + 1, the rest the serial; 35 gives slot 2 and matches only while
    // its serial is 1.
    const int slot = (IDnum & 31) - 1;
    if (slot < 0 || slot >= WatchSlotCount || IDnum != IDnumOf(slot))
        return -1;
    const int row = RowOfSlot(slot);
    if (row < 0)
        return -1;
    Item &item = items_[row];
    item.Pending = false;
    item.Data = ErrorStr.empty() ? ResponseStr : "Error: " + ErrorStr;
    return row;
}

std::string WatchAddResult(const std::string &Typed, const std::vector<std::string> &PropertyNames)
{
    const std::string wanted = UpperText(TrimBlanks(Typed));
    for (size_t i = 0; i < PropertyNames.size(); ++i) {
        const std::string &name = PropertyNames[i];
        // The first property matching either form wins; its 1-based index goes into the query.
        if (!name.empty() &&
            (UpperText(WatchList::PropertyLabel(name)) == wanted || UpperText(name) == wanted))
            return name + "|?HN" + std::to_string(i + 1);
    }
    // Other text, untrimmed, is both name and query.
    return Typed + "|" + Typed;
}
