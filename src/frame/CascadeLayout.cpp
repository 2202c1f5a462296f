#include "frame/CascadeLayout.h"

#include <QtGlobal>

QRect CascadeLayout::rect(int index, int count) const
{
    if (count <= 0 || area.isEmpty())
        return {};
    const int s = qMax(1, step);
    const int h = qMin(area.height(), qMax(area.height() * 2 / 3, area.height() - s * (count - 1)));
    const int layers = qMax(1, (area.height() - h) / s + 1);
    const int used = qMin(layers, count);
    const int columns = (count + layers - 1) / layers;
    const int columnStep = (used - 1) * s + qMax(s, readable);
    // Narrower windows leave room for more columns, but never under a third of the
    // area: past that a page is no longer worth its window.
    const int narrowest = qMin(area.width(), qMax(area.width() / 3, 320));
    const int w = qBound(narrowest, area.width() - (columns - 1) * columnStep - (used - 1) * s, area.width());
    const int fitting = qMax(1, (area.width() - w - (used - 1) * s) / columnStep + 1);

    const int column = (index / layers) % fitting;
    const int layer = index % layers;
    const int x = column * columnStep + layer * s;
    const int y = layer * s;
    // A window starting near the right edge is cut to the area, not pushed out of it.
    return QRect(x, y, qMax(qMin(w, area.width() - x), qMin(w, s * 4)), h);
}
