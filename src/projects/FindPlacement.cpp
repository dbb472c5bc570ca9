/*
 * Moves the find window off a search match. BesideMatch leaves a window that Overlap finds clear
 * of the match where it is; otherwise it puts the window below, above or beside the match, then
 * keeps it on the screen.
 */
#include "FindPlacement.h"

#include <algorithm>

bool Overlap(const ScreenRect &A, const ScreenRect &B)
{
    return A.X < B.X + B.Width && B.X < A.X + A.Width && A.Y < B.Y + B.Height && B.Y < A.Y + A.Height;
}

ScreenRect BesideMatch(const ScreenRect &Window, const ScreenRect &Match, const ScreenRect &Screen)
{
    if (!Overlap(Window, Match))
        return Window;
    constexpr int Gap = 8;
    ScreenRect r = Window;
    const int below = Match.Y + Match.Height + Gap;
    const int above = Match.Y - Gap - Window.Height;
    if (below + Window.Height <= Screen.Y + Screen.Height)
        r.Y = below;
    else if (above >= Screen.Y)
        r.Y = above;
    else // no room above or below: beside the match on the right or the left
        r.X = Match.X + Match.Width + Gap + Window.Width <= Screen.X + Screen.Width ? Match.X + Match.Width + Gap
                                                                                    : Match.X - Gap - Window.Width;
    // The std::max bounds keep clamp valid when the window is wider or taller than the screen; it
    // then sits at the screen's left or top edge.
    r.X = std::clamp(r.X, Screen.X, std::max(Screen.X, Screen.X + Screen.Width - Window.Width));
    r.Y = std::clamp(r.Y, Screen.Y, std::max(Screen.Y, Screen.Y + Screen.Height - Window.Height));
    return r;
}
