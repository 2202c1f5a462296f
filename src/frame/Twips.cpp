#include "frame/Twips.h"

#include <QGuiApplication>
#include <QScreen>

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
    return qRound(qBound(-Limit, value, Limit));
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
    return roundedToInt(twips * usableDpi(dpi) / PerInch);
}

int Twips::pixelsToTwips(int pixels)
{
    return pixelsToTwips(pixels, dotsPerInch());
}

int Twips::pixelsToTwips(int pixels, qreal dpi)
{
    return roundedToInt(pixels * qreal(PerInch) / usableDpi(dpi));
}
