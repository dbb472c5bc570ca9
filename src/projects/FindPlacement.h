#pragma once

// Screen rectangles in pixels.
struct ScreenRect {
    int X = 0, Y = 0, Width = 0, Height = 0;
    bool operator==(const ScreenRect &) const = default;
};

bool Overlap(const ScreenRect &A, const ScreenRect &B);

// Where the find window goes when it covers the match: below the match's line
// when there is room on the screen, otherwise above it, at its present left
// edge; always inside Screen. A window that does not cover the match stays.
ScreenRect BesideMatch(const ScreenRect &Window, const ScreenRect &Match, const ScreenRect &Screen);
