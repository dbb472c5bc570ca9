#pragma once
#include <vector>

// Child window arrangements of the main window, in pixels of its inner area.

struct WindowRect {
    int X = 0, Y = 0, Width = 0, Height = 0;
    bool operator==(const WindowRect &) const = default;
};

// Count windows tiled over Width x Height: Horizontally gives full-width
// strips one above the other, otherwise full-height columns side by side.
// Beyond three windows a grid is used, with any extra space going to the
// last row (or column).
std::vector<WindowRect> TileRects(int Count, int Width, int Height, bool Horizontally);

// Positions of Count minimized windows of IconWidth x IconHeight lined up
// from the bottom-left corner of the area, row after row upwards.
std::vector<WindowRect> IconRects(int Count, int Width, int Height, int IconWidth, int IconHeight);

// Count windows cascaded from the top-left corner, each Step pixels right of
// and below the one before, all of one size: the area less the steps, but at
// least three fifths of it, so every window stays usable.
std::vector<WindowRect> CascadeRects(int Count, int Width, int Height, int Step);

// TileRects, but for two or three windows the strip (or column) of window
// Main is twice the size of each other one.
std::vector<WindowRect> TileRectsFavouring(int Count, int Main, int Width, int Height, bool Horizontally);
