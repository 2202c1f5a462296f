#pragma once

#include <QRect>
#include <QSize>

// Where cascaded windows go in an area whose top-left is (0, 0). Each window sits
// one step lower and to the right of the one before, so the caption of every window
// below stays in view; when no more layers fit the height, a new column starts far
// enough to the right that the captions of the column before keep `readable`
// pixels. Only when the columns no longer fit the width do they start again at the
// left, over the first.
struct CascadeLayout {
    QSize area;
    int step = 24;      // caption height and a little
    int readable = 200; // width of each caption left in view by the next column

    // The place of window `index` (0 at the back) of `count` cascaded windows: the
    // fewer the windows, the larger each, down to two thirds of the area.
    QRect rect(int index, int count) const;
};
