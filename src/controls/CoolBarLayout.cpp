/*
 * Lays bands out in two passes: the first groups the visible bands into rows, the second sizes
 * each row's bands and places them left to right, moving down row by row. The helper widths clamp
 * negative inputs to 0.
 */
#include "controls/CoolBarLayout.h"

#include <algorithm>

int CoolBarLayout::headerWidth(const Band& band)
{
    return std::max(0, band.gripperWidth) + std::max(0, band.captionWidth);
}

int CoolBarLayout::minimumBandWidth(const Band& band)
{
    return headerWidth(band) + std::max(0, band.minWidth);
}

int CoolBarLayout::wantedBandWidth(const Band& band)
{
    // A wanted width below the minimum counts as the minimum.
    return headerWidth(band) + std::max(band.width, std::max(0, band.minWidth));
}

CoolBarLayout::Result CoolBarLayout::compute(const QVector<Band>& bands, int availableWidth, int rowSpacing)
{
    Result result;
    result.bands.resize(bands.size());

    // Rows first: which visible band opens a row.
    bool pendingBreak = false;
    for (int i = 0; i < bands.size(); ++i) {
        const Band& band = bands[i];
        if (!band.visible) {
            // The break carries over a run of hidden bands until the next visible band takes it.
            pendingBreak = pendingBreak || band.newRow;
            continue;
        }
        if (result.rows.isEmpty() || band.newRow || pendingBreak)
            result.rows.append(QVector<int>());
        result.rows.last().append(i);
        pendingBreak = false;
    }

    const int available = std::max(0, availableWidth);
    const int spacing = std::max(0, rowSpacing);
    int y = 0;
    for (int r = 0; r < result.rows.size(); ++r) {
        const QVector<int>& row = result.rows[r];
        if (r > 0)
            y += spacing;

        // Scanning from the right finds the last band not of fixed size; it stays -1 when every
        // band in the row is fixed, and then the row does not fill the width.
        int grower = -1; // position in the row of the band that takes the rest
        for (int j = row.size() - 1; j >= 0 && grower < 0; --j) {
            if (!bands[row[j]].fixedSize)
                grower = j;
        }

        QVector<int> widths(row.size());
        QVector<int> minimums(row.size());
        int total = 0;
        int rowHeight = 0;
        for (int j = 0; j < row.size(); ++j) {
            const Band& band = bands[row[j]];
            minimums[j] = minimumBandWidth(band);
            // The grower starts at its minimum and later gets all the width left over, so its own
            // wanted width never changes its size.
            widths[j] = (band.fixedSize || j == grower) ? minimums[j] : wantedBandWidth(band);
            total += widths[j];
            rowHeight = std::max(rowHeight, std::max(0, band.minHeight));
        }

        // Width is taken from the right end first: with 50 pixels too many and 30 to spare in the
        // last band, it gives 30 and the band before gives 20. If excess is still left, the row
        // runs past the edge.
        if (total > available) {
            int excess = total - available;
            for (int j = row.size() - 1; j >= 0 && excess > 0; --j) {
                const int give = std::min(excess, widths[j] - minimums[j]);
                widths[j] -= give;
                excess -= give;
            }
        } else if (grower >= 0) {
            widths[grower] += available - total;
        }

        int x = 0;
        for (int j = 0; j < row.size(); ++j) {
            const Band& band = bands[row[j]];
            Placement& place = result.bands[row[j]];
            place.row = r;
            place.startsRow = j == 0;
            place.bandRect = QRect(x, y, widths[j], rowHeight);
            const int header = headerWidth(band);
            // A fixed band's child keeps its minimum width instead of filling the band.
            const int childWidth = band.fixedSize ? std::max(0, band.minWidth) : widths[j] - header;
            const int childHeight = std::max(0, band.minHeight);
            // Centred vertically: a 22-pixel child in a 30-pixel row starts 4 pixels down.
            place.childRect = QRect(x + header, y + (rowHeight - childHeight) / 2, childWidth, childHeight);
            x += widths[j];
        }
        y += rowHeight;
    }
    // The spacing comes only between rows, so no rows gives height 0.
    result.height = y;
    return result;
}
