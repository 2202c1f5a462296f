#include "frame/WindowCover.h"

#include <QRegion>

namespace {
qint64 area(const QRegion& region)
{
    qint64 sum = 0;
    for (const QRect& r : region)
        sum += qint64(r.width()) * r.height();
    return sum;
}
} // namespace

QList<double> WindowCover::VisibleShares(const QList<QRect>& windows, const QList<QRect>& pages, const QRect& area)
{
    QList<double> shares;
    shares.reserve(pages.size());
    // What the windows above cover, built up from the top: one pass, each page
    // against the union of the frames over it.
    QRegion above;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const QRect page = pages[i];
        const qint64 whole = qint64(page.width()) * page.height();
        if (whole <= 0) {
            shares << 0.0;
        } else {
            const QRegion seen = QRegion(page.intersected(area)).subtracted(above);
            shares << double(::area(seen)) / double(whole);
        }
        if (i < windows.size())
            above += windows[i];
    }
    return shares;
}
