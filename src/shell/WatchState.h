#pragma once
#include <array>
#include <string>

// The data watch window's placement and its watch entries. Read from the
// program settings file at start-up, replaced by a project's own watch
// section when a project is opened, written back at exit. Plain C++ so the
// readers and writers of the watch section can live in any layer.

struct WatchSlot {
    std::string DisplayName;
    std::string QueryText; // a slot is used when this is not empty
    bool Enabled = false;
};

constexpr int WatchSlotCount = 20;

struct WatchState {
    // Window position and size in twips.
    int Left = 60;
    int Top = 60;
    int Width = 4700;
    int Height = 2700;
    std::array<WatchSlot, WatchSlotCount> Slots;
};

// The single watch state of the program.
WatchState &Watch();
