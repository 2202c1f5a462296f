#pragma once
// Sizes in the settings and in the frame's design are in twips (1/1440 inch).
// The screen works in pixels; these turn one into the other at the primary
// screen's logical resolution, so a stored band width means the same physical
// length on a 96 dpi and a 144 dpi desktop.

#include <QtGlobal>

class Twips
{
public:
    static constexpr int PerInch = 1440;

    // The primary screen's logical dots per inch; 96 when there is no screen
    // (no application yet, or a platform that reports none).
    static qreal dotsPerInch();

    // Rounded to the nearest pixel or twip; halves away from zero.
    static int twipsToPixels(int twips);
    static int twipsToPixels(int twips, qreal dpi);
    static int pixelsToTwips(int pixels);
    static int pixelsToTwips(int pixels, qreal dpi);
};
