/*
 * Paints folder, open-folder and link icons in code as 16x16 transparent pixmaps. Each public
 * function builds its icon once, on first call, and keeps it in a function-local static, so later
 * calls return the same icon. The plain folder icon uses the open drawing for its Selected mode.
 */
#include "favorites/FavoriteIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace FavoriteIcons {

namespace {

// Drawn rather than taken from the icon theme, which the desktop may not have.
QPixmap drawFolder(bool open)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0x9a, 0x72, 0x12));
    p.setBrush(QColor(0xf2, 0xc9, 0x4c));
    // Half-pixel coordinates put the 1-pixel antialiased outline exactly on whole pixels instead
    // of blurring it over two. The tab is drawn first so that the body, painted over it, hides its
    // lower half.
    p.drawRect(QRectF(1.5, 3.5, 5, 2));
    p.drawRect(QRectF(1.5, 4.5, 13, 9));
    if (open) {
        p.setBrush(QColor(0xfb, 0xe3, 0x8e));
        QPainterPath flap;
        flap.moveTo(3.5, 7.5);
        flap.lineTo(15.5, 7.5);
        flap.lineTo(13.5, 13.5);
        flap.lineTo(1.5, 13.5);
        flap.closeSubpath();
        p.drawPath(flap);
    }
    return pm;
}

QPixmap drawLink()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0x2b, 0x55, 0x9e));
    p.setBrush(QColor(0xd8, 0xe6, 0xfb));
    p.drawRect(QRectF(2.5, 1.5, 11, 13));
    p.setPen(QPen(QColor(0x2b, 0x55, 0x9e), 1.2));
    p.drawLine(QPointF(5, 5.5), QPointF(11, 5.5));
    p.drawLine(QPointF(5, 8.5), QPointF(11, 8.5));
    p.drawLine(QPointF(5, 11.5), QPointF(9, 11.5));
    return pm;
}

} // namespace

QIcon folder()
{
    // The lambda runs only once, and C++ makes this static initialization thread-safe.
    static const QIcon icon = [] {
        QIcon i(drawFolder(false));
        i.addPixmap(drawFolder(true), QIcon::Selected);
        return i;
    }();
    return icon;
}

QIcon openFolder()
{
    static const QIcon icon(drawFolder(true));
    return icon;
}

QIcon link()
{
    static const QIcon icon(drawLink());
    return icon;
}

} // namespace FavoriteIcons
