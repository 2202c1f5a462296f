#include "frame/WindowArrangement.h"

#include "frame/CascadeLayout.h"

#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStyle>

namespace {
// The area works its scroll range out again from all of its windows each time one
// of them moves or is resized, unless its scroll bars are off: arranging a
// thousand windows that way held the user's input for a tenth of a second. The
// scroll bars are off while the windows are arranged and the range is worked out
// once, when they are back. (The arrangement is worked out with them off, so it
// takes the whole area: the windows fit, and no scroll bar comes back.)
class ScrollRangeHeld
{
public:
    explicit ScrollRangeHeld(QMdiArea* area)
        : m_area(area)
        , m_horizontal(area->horizontalScrollBarPolicy())
        , m_vertical(area->verticalScrollBarPolicy())
    {
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    ~ScrollRangeHeld()
    {
        if (!m_area)
            return;
        m_area->setHorizontalScrollBarPolicy(m_horizontal);
        m_area->setVerticalScrollBarPolicy(m_vertical);
    }
    Q_DISABLE_COPY_MOVE(ScrollRangeHeld)

private:
    QPointer<QMdiArea> m_area;
    Qt::ScrollBarPolicy m_horizontal;
    Qt::ScrollBarPolicy m_vertical;
};

CascadeLayout cascadeLayout(const QMdiArea* area)
{
    CascadeLayout layout;
    layout.area = area->viewport()->size();
    layout.step = area->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4;
    // The window icon and about twenty characters of each caption.
    layout.readable = layout.step * 2 + area->fontMetrics().averageCharWidth() * 20;
    return layout;
}
} // namespace

void WindowArrangement::PlaceNew(QMdiArea* area, QMdiSubWindow* window)
{
    // The next place of the cascade, counting the windows that show; Qt's own
    // placement puts a window wherever it overlaps least, a new place each time.
    // The window keeps its own size (a popup's designed or asked-for size), cut to
    // what the area holds from there.
    int before = 0;
    for (QMdiSubWindow* w : area->subWindowList())
        before += w != window && !w->isMinimized();
    const CascadeLayout layout = cascadeLayout(area);
    const QPoint place = layout.rect(before, before + 1).topLeft();
    const QSize room = layout.area - QSize(place.x(), place.y());
    window->setGeometry(QRect(place, window->size().boundedTo(room.expandedTo(QSize(1, 1)))));
}

void WindowArrangement::Cascade(QMdiArea* area)
{
    // In the order they lie, the active window last so that it stays on top; all
    // of one size, so that every caption below shows. (Qt's own cascade sizes the
    // windows to their size hints, which for a web view is a sliver, and leaves the
    // active window wherever its creation put it.)
    QList<QPointer<QMdiSubWindow>> windows;
    QMdiSubWindow* const active = area->activeSubWindow();
    for (QMdiSubWindow* w : area->subWindowList(QMdiArea::StackingOrder))
        if (!w->isMinimized() && w != active)
            windows << w;
    if (active && !active->isMinimized())
        windows << active;
    if (windows.isEmpty())
        return;
    const ScrollRangeHeld held(area);
    const CascadeLayout layout = cascadeLayout(area);
    const int count = static_cast<int>(windows.size());
    for (int i = 0; i < count; ++i) {
        // (A window's resize may let pending events run: one may have closed.)
        if (!windows[i])
            continue;
        windows[i]->showNormal();
        windows[i]->setGeometry(layout.rect(i, count));
        windows[i]->raise();
    }
    if (active)
        area->setActiveSubWindow(active);
}

void WindowArrangement::Tile(QMdiArea* area, Qt::Orientation direction)
{
    // Tile Horizontal stacks the windows one below the other (each the full width),
    // Tile Vertical puts them side by side (each the full height).
    QList<QPointer<QMdiSubWindow>> windows;
    for (QMdiSubWindow* w : area->subWindowList())
        if (!w->isMinimized())
            windows << w;
    if (windows.isEmpty())
        return;
    const ScrollRangeHeld held(area);
    const QSize size = area->viewport()->size();
    const bool stacked = direction == Qt::Vertical;
    const int share = (stacked ? size.height() : size.width()) / static_cast<int>(windows.size());
    for (int i = 0; i < windows.size(); ++i) {
        // (A window's resize may let pending events run: one may have closed.)
        if (!windows[i])
            continue;
        windows[i]->showNormal();
        if (stacked)
            windows[i]->setGeometry(0, i * share, size.width(), share);
        else
            windows[i]->setGeometry(i * share, 0, share, size.height());
    }
}
