#pragma once

// Window positions are stored in twips (1440 per inch); the screen works in
// pixels.

int PixelsFromTwips(int Twips, double DotsPerInch);
int TwipsFromPixels(int Pixels, double DotsPerInch);

struct Placement {
    int Left = 0; // twips
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool Maximized = false;
};

// The main window's placement from the stored values and the primary screen's
// size in twips: a left edge below 0 or beyond the screen width gives 0.2 of
// the width, a top edge likewise with the height; a width below 2500 or beyond
// the screen width gives 0.6 of the width, a height below 1000 or beyond the
// screen height 0.6 of the height. State 2 opens maximized, any other normal.
Placement LimitPlacement(int Left, int Top, int Width, int Height, int State, int ScreenWidth, int ScreenHeight);

// No placement stored yet (all four values missing, read as -1): the first start.
bool IsFirstStart(int Left, int Top, int Width, int Height);

// The first start's placement: three quarters of the screen's work area
// (twips, without task bars), centred in it.
Placement FirstStartPlacement(int AreaLeft, int AreaTop, int AreaWidth, int AreaHeight);
