#pragma once
// How much of each window's page the user can see, with the windows stacked one
// over the other in the frame's window area.

#include <QList>
#include <QRect>

namespace WindowCover {

// windows and pages: each window's frame and its page, topmost first, in one
// coordinate system; area: the part of it on screen. Gives, for each window, the
// share (0 to 1) of its page that lies in area and under no window above it.
QList<double> VisibleShares(const QList<QRect>& windows, const QList<QRect>& pages, const QRect& area);

// Below this share a page counts as covered: a cascade leaves each lower window a
// title bar and a strip at its left, nothing anyone reads a page by.
constexpr double kCoveredBelow = 0.1;

} // namespace WindowCover
