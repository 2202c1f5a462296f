/*
 * Converts twips to pixels and back. Every path ends in the dpi-taking overloads, where usableDpi
 * puts 96 in place of a zero, negative or non-finite resolution and roundedToInt clamps to ±1e9
 * before rounding. The widget forms read the X and Y resolutions separately from the widget's
 * screen, then from the primary screen, and use 96 when there is no screen at all.
 */
#include "core/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

constexpr qreal FallbackDpi = 96.0;

qreal usableDpi(qreal dpi)
{
    // A zero or nonsense resolution would turn every size into 0 or infinity.
    return dpi > 0.0 && qIsFinite(dpi) ? dpi : FallbackDpi;
}

int roundedToInt(qreal value)
{
    // Sizes come from a settings file a user may have edited; a huge number must
    // saturate, not overflow.
    constexpr qreal Limit = 1e9;
    // qRound rounds halves away from zero, so 7.5 gives 8 and -7.5 gives -8.
    return qRound(qBound(-Limit, value, Limit));
}

QScreen* screenOf(const QWidget* widget)
{
    QScreen* screen = widget ? widget->screen() : nullptr;
    // Without a QGuiApplication there is no screen to ask, so null is returned and callers use
    // FallbackDpi.
    return screen ? screen : (qGuiApp ? QGuiApplication::primaryScreen() : nullptr);
}

} // namespace

qreal Twips::dotsPerInch()
{
    if (!qGuiApp)
        return FallbackDpi;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? usableDpi(screen->logicalDotsPerInch()) : FallbackDpi;
}

int Twips::twipsToPixels(int twips)
{
    return twipsToPixels(twips, dotsPerInch());
}

int Twips::twipsToPixels(int twips, qreal dpi)
{
    // 1440 twips at 96 dpi gives 96 pixels; 720 twips at 144 dpi gives 72.
    return roundedToInt(twips * usableDpi(dpi) / PerInch);
}

int Twips::pixelsToTwips(int pixels)
{
    return pixelsToTwips(pixels, dotsPerInch());
}

int Twips::pixelsToTwips(int pixels, qreal dpi)
{
    // One pixel at 96 dpi is 15 twips; at 144 dpi it is 10.
    return roundedToInt(pixels * qreal(PerInch) / usableDpi(dpi));
}

int Twips::toPixelsX(int twips, const QWidget* widget)
{
    const QScreen* screen = screenOf(widget);
    return twipsToPixels(twips, screen ? screen->logicalDotsPerInchX() : FallbackDpi);
}

int Twips::toPixelsY(int twips, const QWidget* widget)
{
    const QScreen* screen = screenOf(widget);
    return twipsToPixels(twips, screen ? screen->logicalDotsPerInchY() : FallbackDpi);
}

QSize Twips::toPixels(int width, int height, const QWidget* widget)
{
    return QSize(toPixelsX(width, widget), toPixelsY(height, widget));
}

QRect Twips::toPixels(int left, int top, int width, int height, const QWidget* widget)
{
    return QRect(QPoint(toPixelsX(left, widget), toPixelsY(top, widget)), toPixels(width, height, widget));
}
