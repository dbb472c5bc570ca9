/*
 * Computes child-window rectangles for tiling, cascading and lining up icons. Each function
 * returns one rectangle per window, in order, and an empty list when the count or a size it checks
 * is not positive. TileRectsFavouring falls back to TileRects outside its two- and three-window
 * case.
 */
#include "WindowArrangement.h"

#include <algorithm>
#include <cmath>

namespace {

// Splits Total into Parts pieces; the last piece takes the remainder.
std::vector<std::pair<int, int>> Split(int Total, int Parts)
{
    // Integer division leaves the remainder to the last piece: Split(10, 3) gives (0,3), (3,3) and
    // (6,4).
    std::vector<std::pair<int, int>> pieces;
    const int size = Total / Parts;
    for (int i = 0; i < Parts; ++i)
        pieces.push_back({i * size, i == Parts - 1 ? Total - i * size : size});
    return pieces;
}

} // namespace

std::vector<WindowRect> TileRects(int Count, int Width, int Height, bool Horizontally)
{
    std::vector<WindowRect> rects;
    if (Count <= 0 || Width <= 0 || Height <= 0)
        return rects;
    // Lines of windows across the tiling direction: one line up to three
    // windows, then as many as make a near-square grid.
    const int lines = Count <= 3 ? 1 : static_cast<int>(std::ceil(std::sqrt(static_cast<double>(Count))));
    // For example, Count 5 gives lines = ceil(sqrt 5) = 3 and perLine 2, so the lines hold 2, 2
    // and the remaining 1.
    const int perLine = (Count + lines - 1) / lines;
    int left = Count;
    const auto lineSpans = Split(Horizontally ? Width : Height, lines);
    for (int l = 0; l < lines && left > 0; ++l) {
        // Every line but the last is capped at perLine; the last one takes all the windows that
        // remain.
        const int inLine = (l == lines - 1) ? left : std::min(perLine, left);
        const auto spans = Split(Horizontally ? Height : Width, inLine);
        for (const auto &[pos, size] : spans) {
            // Horizontally, the line spans divide the width and each window's span divides the
            // height; otherwise the two are swapped.
            if (Horizontally)
                rects.push_back({lineSpans[l].first, pos, lineSpans[l].second, size});
            else
                rects.push_back({pos, lineSpans[l].first, size, lineSpans[l].second});
        }
        left -= inLine;
    }
    return rects;
}

std::vector<WindowRect> IconRects(int Count, int Width, int Height, int IconWidth, int IconHeight)
{
    std::vector<WindowRect> rects;
    if (Count <= 0 || IconWidth <= 0 || IconHeight <= 0)
        return rects;
    // There is at least one icon per row even when the area is narrower than an icon. With Width
    // 300 and IconWidth 100, the fourth icon (i = 3) starts the second row at X 0, Y Height - 2 *
    // IconHeight.
    const int perRow = std::max(1, Width / IconWidth);
    for (int i = 0; i < Count; ++i) {
        const int row = i / perRow;
        const int col = i % perRow;
        rects.push_back({col * IconWidth, Height - (row + 1) * IconHeight, IconWidth, IconHeight});
    }
    return rects;
}

std::vector<WindowRect> CascadeRects(int Count, int Width, int Height, int Step)
{
    std::vector<WindowRect> rects;
    if (Count <= 0 || Width <= 0 || Height <= 0)
        return rects;
    // For example, Width 1000, Count 5 and Step 30 give steps 120 and w = max(880, 600) = 880.
    const int steps = (Count - 1) * std::max(0, Step);
    const int w = std::max(Width - steps, Width * 3 / 5);
    const int h = std::max(Height - steps, Height * 3 / 5);
    for (int i = 0; i < Count; ++i) {
        // Beyond the room for the steps the cascade starts again at the corner.
        const int x = (i * Step) % std::max(1, Width - w + 1);
        const int y = (i * Step) % std::max(1, Height - h + 1);
        rects.push_back({x, y, w, h});
    }
    return rects;
}

std::vector<WindowRect> TileRectsFavouring(int Count, int Main, int Width, int Height, bool Horizontally)
{
    // Any other count, or a Main outside 0..Count-1, falls back to plain tiling.
    if (Count > 3 || Count < 2 || Main < 0 || Main >= Count || Width <= 0 || Height <= 0)
        return TileRects(Count, Width, Height, Horizontally);
    const int total = Horizontally ? Height : Width;
    // The total is split into Count + 1 shares, with Main counting twice. The last window takes
    // whatever remains, which is also how it gets its double share when it is Main: three windows
    // over 900 with Main 1 give 225, 450 and 225.
    const int share = total / (Count + 1);
    std::vector<WindowRect> rects;
    int pos = 0;
    for (int i = 0; i < Count; ++i) {
        const int size = i == Count - 1 ? total - pos : (i == Main ? 2 * share : share);
        rects.push_back(Horizontally ? WindowRect{0, pos, Width, size} : WindowRect{pos, 0, size, Height});
        pos += size;
    }
    return rects;
}
