#pragma once
// Sizes in the settings and in the windows' designs are in twips (1/1440 inch).
// The screen works in pixels; these turn one into the other at the logical
// resolution of the screen a widget is on (the primary screen while it has none),
// so a stored width means the same physical length on a 96 dpi and a 144 dpi
// desktop. The one converter of the program: every window and band uses it.

#include <QRect>
#include <QSize>
#include <QtGlobal>

class QWidget;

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

    // At the resolution of the screen widget is on, per direction.
    static int toPixelsX(int twips, const QWidget* widget);
    static int toPixelsY(int twips, const QWidget* widget);
    static QSize toPixels(int width, int height, const QWidget* widget);
    static QRect toPixels(int left, int top, int width, int height, const QWidget* widget);
};
