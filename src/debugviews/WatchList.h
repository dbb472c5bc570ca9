#pragma once
#include "WatchState.h"

#include <cstdint>
#include <string>
#include <vector>

// The data watch's entries as the window lists them: one item per used slot of
// the watch state, in list order, each with its latest answer. The slots are
// changed in place, so the project and the settings file save what is shown.
class WatchList
{
  public:
    explicit WatchList(WatchState &State) : state_(State) {}

    // Fills the list from the slots with a query text, in slot order.
    void Load();

    int Count() const { return static_cast<int>(items_.size()); }
    int SlotAt(int Row) const { return items_[Row].Slot; }
    const WatchSlot &SlotOf(int Row) const { return state_.Slots[items_[Row].Slot]; }
    const std::string &DataAt(int Row) const { return items_[Row].Data; }
    // The row that shows Slot, or -1.
    int RowOfSlot(int Slot) const;

    // Adds the add dialog's result "name|query" (a text without "|" after its
    // first character is both) in the first free slot. Returns the new row, or -1
    // when nothing was added (empty name or query, no free slot).
    int Add(const std::string &Result);
    // Clears the slots of the rows (any order) and removes their items.
    void Remove(std::vector<int> Rows);
    // A check box changed: every row's check state into its slot.
    void SetEnabled(int Row, bool On);

    // Polling: the rows whose request goes out this tick, with the IDnum to send.
    // A row whose previous request is still pending is skipped; requests dropped
    // by the link (Generation changed) count as answered.
    struct Request {
        int Row;
        int32_t IDnum;
        std::string Query;
    };
    std::vector<Request> DueRequests(uint32_t Generation);
    // Marks a request as sent (before SendPacket, which may answer at once).
    void MarkSent(const Request &R);

    // An answer: the row it belongs to (or -1 when it belongs to no current
    // item), its data column set to the answer or "Error: " and the error.
    int Answer(int32_t IDnum, const std::string &ResponseStr, const std::string &ErrorStr);

    // The IDnum of a slot's requests: the slot and how often it was reused, so a
    // late answer never lands on another entry.
    int32_t IDnumOf(int Slot) const { return (serial_[Slot] << 5) | (Slot + 1); }

    // Results of "Add To Watch": the entry offered for a property and the dialog's result.
    static std::string PropertyLabel(const std::string &Name) { return "Property: " + Name; }

  private:
    struct Item {
        int Slot;
        std::string Data;
        bool Pending = false;
        uint32_t SentGeneration = 0;
    };
    WatchState &state_;
    std::vector<Item> items_;
    int32_t serial_[WatchSlotCount] = {};
};

// The add dialog's result for the text typed or chosen in its combo box: the
// offered "Property: NAME" entry or the property's name alone (compared
// without regard to case or surrounding blanks) gives "NAME|?HNi" for the
// property's 1-based index i; any other text gives "text|text". An empty name
// in PropertyNames stands for a property that is not offered.
std::string WatchAddResult(const std::string &Typed, const std::vector<std::string> &PropertyNames);
