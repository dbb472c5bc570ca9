#pragma once
#include <array>
#include <cstdint>
#include <string>

// One line of the data watch list; a slot is used when its query text is not empty.
struct WatchSlot {
    std::string DisplayName;
    std::string QueryText;
    bool Enabled = false;
};

constexpr int WatchSlotCount = 20;

// The data watch window's placement (twips) and its watch slots.
struct WatchState {
    int32_t Left = 60;
    int32_t Top = 60;
    int32_t Width = 4700;
    int32_t Height = 2700;
    std::array<WatchSlot, WatchSlotCount> Slots;
};

// Reads the section "WATCH" of a settings file (a project file or the program
// settings file) into Watch. A missing file or section gives the defaults.
void ReadWatchSection(const std::string &File, WatchState &Watch);

// The section "[WATCH]" as written into those files, lines ended by CR LF.
std::string WatchSectionText(const WatchState &Watch);
