/*
 * Paints the icon with QPainter into a transparent square image of any size, and gathers seven
 * sizes into one QIcon built once.
 */
#include "platform/ProgramIcon.h"

#include <QPainter>
#include <QRadialGradient>

QImage ProgramIconImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Designed on a 64 by 64 grid.
    p.scale(size / 64.0, size / 64.0);
    QRadialGradient g(QPointF(24, 22), 40);
    g.setColorAt(0, QColor(110, 170, 240));
    g.setColorAt(1, QColor(20, 70, 160));
    p.setBrush(g);
    p.setPen(QPen(QColor(15, 45, 110), 2));
    p.drawEllipse(QRectF(4, 4, 56, 56));
    p.setPen(QPen(Qt::white, 7, Qt::SolidLine, Qt::RoundCap));
    // Angles are in sixteenths of a degree: the arc starts at 45 and sweeps 270 counter-clockwise,
    // leaving the opening on the right.
    p.drawArc(QRectF(18, 18, 28, 28), 45 * 16, 270 * 16);
    return image;
}

QIcon ProgramIcon()
{
    static const QIcon icon = [] {
        QIcon i;
        for (int size : {16, 24, 32, 48, 64, 128, 256})
            i.addPixmap(QPixmap::fromImage(ProgramIconImage(size)));
        return i;
    }();
    return icon;
}
