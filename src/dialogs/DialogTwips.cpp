/*
 * Turns twip measurements into pixels at the logical DPI of the widget's screen. When the widget
 * has no screen it uses the primary screen, and with no screen at all it uses 96 dpi.
 */
#include "dialogs/DialogTwips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtMath>

namespace {

QScreen* screenOf(const QWidget* widget)
{
    QScreen* screen = widget ? widget->screen() : nullptr;
    return screen ? screen : QGuiApplication::primaryScreen();
}

int convert(int twips, qreal dpi)
{
    // A DPI of zero or below would give zero or negative sizes, so 96 is used instead.
    if (dpi <= 0)
        dpi = 96; // a screen that reports nothing sensible: the designed resolution
    // Rounds to the nearest pixel. At 96 dpi, 1440 twips give 96 pixels, and 100 twips give 6.67,
    // which rounds to 7.
    return qRound(twips * dpi / 1440.0);
}

} // namespace

namespace DialogTwips {

int toPixelsX(int twips, const QWidget* widget)
{
    QScreen* screen = screenOf(widget);
    // primaryScreen can return null, so 96 is the fallback here as well.
    return convert(twips, screen ? screen->logicalDotsPerInchX() : 96);
}

int toPixelsY(int twips, const QWidget* widget)
{
    QScreen* screen = screenOf(widget);
    return convert(twips, screen ? screen->logicalDotsPerInchY() : 96);
}

QSize toPixels(int width, int height, const QWidget* widget)
{
    return QSize(toPixelsX(width, widget), toPixelsY(height, widget));
}

QRect toPixels(int left, int top, int width, int height, const QWidget* widget)
{
    return QRect(QPoint(toPixelsX(left, widget), toPixelsY(top, widget)), toPixels(width, height, widget));
}

} // namespace DialogTwips
