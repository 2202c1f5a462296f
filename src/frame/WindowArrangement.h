#pragma once
// How the browser windows lie in the window area: the place of a new window, and
// Window > Cascade, Tile Horizontal and Tile Vertical.

#include <Qt>

class QMdiArea;
class QMdiSubWindow;

namespace WindowArrangement {

// The next place of the cascade for a window just added to area.
void PlaceNew(QMdiArea* area, QMdiSubWindow* window);
// Every window that is not minimised in cascade, the active one on top.
void Cascade(QMdiArea* area);
// Qt::Vertical stacks the windows one below the other (Tile Horizontal),
// Qt::Horizontal puts them side by side (Tile Vertical).
void Tile(QMdiArea* area, Qt::Orientation direction);

} // namespace WindowArrangement
