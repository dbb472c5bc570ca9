/*
 * Converts between twips and pixels and corrects saved main-window placements against the screen.
 * Results are rounded with RoundHalfEven. A first start, where all four saved values are negative,
 * gets a centred window of three quarters of the work area.
 */
#include "WindowPlacement.h"

#include "LeadingNumber.h"

namespace {
constexpr double TwipsPerInch = 1440.0;

int Fraction(double Factor, int Whole) { return static_cast<int>(RoundHalfEven(Factor * Whole)); }
} // namespace

int PixelsFromTwips(int Twips, double DotsPerInch)
{
    // There are 1440 twips to an inch, so at 96 dots per inch 1500 twips give 100 pixels.
    return static_cast<int>(RoundHalfEven(Twips * DotsPerInch / TwipsPerInch));
}

int TwipsFromPixels(int Pixels, double DotsPerInch)
{
    return static_cast<int>(RoundHalfEven(Pixels * TwipsPerInch / DotsPerInch));
}

Placement LimitPlacement(int Left, int Top, int Width, int Height, int State, int ScreenWidth, int ScreenHeight)
{
    Placement p;
    // Each value is checked on its own: an out-of-range Left becomes a fifth of the screen width
    // (2000 on a screen 10000 wide), while a valid Top is kept.
    p.Left = (Left < 0 || Left > ScreenWidth) ? Fraction(0.2, ScreenWidth) : Left;
    p.Top = (Top < 0 || Top > ScreenHeight) ? Fraction(0.2, ScreenHeight) : Top;
    // Widths under 2500 and heights under 1000 count as unusable and become three fifths of the
    // screen.
    p.Width = (Width < 2500 || Width > ScreenWidth) ? Fraction(0.6, ScreenWidth) : Width;
    p.Height = (Height < 1000 || Height > ScreenHeight) ? Fraction(0.6, ScreenHeight) : Height;
    // Only State 2 sets Maximized to true here.
    p.Maximized = State == 2;
    return p;
}

bool IsFirstStart(int Left, int Top, int Width, int Height)
{
    return Left < 0 && Top < 0 && Width < 0 && Height < 0;
}

Placement FirstStartPlacement(int AreaLeft, int AreaTop, int AreaWidth, int AreaHeight)
{
    Placement p;
    p.Width = Fraction(0.75, AreaWidth);
    p.Height = Fraction(0.75, AreaHeight);
    // The leftover space is split evenly on both sides, so an area 1600 wide at left 0 gives width
    // 1200 and left 200.
    p.Left = AreaLeft + (AreaWidth - p.Width) / 2;
    p.Top = AreaTop + (AreaHeight - p.Height) / 2;
    return p;
}
