#pragma once
// How the cool bar places its bands: a pure function of the bands and the width
// available, so the rules can be checked without a screen.
//
// The rules, as a rebar lays out:
// - Bands keep their order and flow left to right in rows. The first visible band
//   starts the first row; every visible band whose new-row flag is set starts
//   another row.
// - A hidden band takes no space. Its new-row flag passes on to the next visible
//   band, so hiding the band that opened a row does not pull the rest of that row
//   up into the row above (the row comes back as it was when the band shows again).
// - Widths are those of the child's area; the band adds its header (gripper and
//   caption) in front. A band wants its header plus its wanted width, and never
//   less than its header plus its minimum width. Every band in a row gets what it
//   wants; the last band of the row that is not of fixed size takes whatever width
//   remains, so the row always fills the available width.
// - When the wanted widths do not fit, bands give width up from the right, each
//   down to its minimum, until the row fits. A row whose minimums alone exceed the
//   available width keeps its minimums and runs past the right edge (clipped), as
//   a rebar does; the row is never wrapped behind the user's back.
// - A band of fixed size is always exactly its minimum width: it neither grows
//   nor shrinks, and a fixed band at the end of a row sits at the right edge.
// - A row is as tall as the tallest minimum height among its bands; rows are
//   separated by `rowSpacing` pixels. Each child gets its minimum height, centred
//   vertically in its row, and the band's width less the header (a fixed band's
//   child keeps its minimum width).
//
// All sizes are pixels.

#include <QRect>
#include <QVector>

class CoolBarLayout
{
public:
    struct Band
    {
        bool visible = true;
        bool newRow = false;
        int minWidth = 0;     // of the child
        int minHeight = 0;    // of the child, and so of the band
        int width = 0;        // wanted width of the child's area, header excluded
        int captionWidth = 0; // 0 when the band has no caption
        int gripperWidth = 0;
        bool fixedSize = false;
    };

    struct Placement
    {
        int row = -1;       // 0-based; -1 for a hidden band
        bool startsRow = false;
        QRect bandRect;     // the whole band: gripper, caption and child
        QRect childRect;
    };

    struct Result
    {
        QVector<Placement> bands;  // one per input band, same order
        QVector<QVector<int>> rows; // input indexes, left to right, per row
        int height = 0;            // of all rows with the spacing between them
    };

    static int headerWidth(const Band& band);
    static int minimumBandWidth(const Band& band);
    // Header plus the wanted width, at least the minimum.
    static int wantedBandWidth(const Band& band);

    static Result compute(const QVector<Band>& bands, int availableWidth, int rowSpacing = 0);
};
