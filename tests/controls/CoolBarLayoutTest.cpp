// The placement rules of the cool bar, checked on the pure layout function.

#include "controls/CoolBarLayout.h"
#include "core/Twips.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using Band = CoolBarLayout::Band;

// Sets only these four sizing fields; every other field keeps the Band's own default. The hidden,
// fixed and withHeader helpers below each override one more field.
Band band(int minWidth, int minHeight, int width, bool newRow = false)
{
    Band b;
    b.minWidth = minWidth;
    b.minHeight = minHeight;
    b.width = width;
    b.newRow = newRow;
    return b;
}

// Takes and returns the Band by value so the helpers nest, as in hidden(band(10, 20, 100, true)).
Band hidden(Band b)
{
    b.visible = false;
    return b;
}

Band fixed(Band b)
{
    b.fixedSize = true;
    return b;
}

// The table shows both header widths adding to the band's wanted and minimum widths: band(50, 20,
// 60) with 10 and 40 wants 60 + 50 = 110 pixels and needs at least 50 + 50 = 100.
Band withHeader(Band b, int gripper, int caption)
{
    b.gripperWidth = gripper;
    b.captionWidth = caption;
    return b;
}

// Compares rects as text so a failure prints readable coordinates. Any null rect prints as "null",
// which is how the table marks a hidden band.
std::string describe(const QRect& r)
{
    return r.isNull() ? std::string("null")
                      : std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x"
            + std::to_string(r.height());
}

// rows lists, for each row in order, the indices of its visible bands. height is the sum of the
// row heights plus the spacing between rows.
struct LayoutCase
{
    const char* name;
    QVector<Band> bands;
    int available;
    QVector<QVector<int>> rows;
    QVector<QRect> bandRects; // a null rect for a hidden band
    int height;
};

TEST(CoolBarLayout, PlacesBandsInRows)
{
    // The spacing goes only between rows: rows of 30 and 25 give 30 + 2 + 25 = 57, and a single
    // row adds none.
    const int S = 2; // row spacing
    // Shrinking trace for available 300: three bands wanting 200 overshoot by 300. The last band
    // gives up 150 down to its minimum of 50, then the middle one does the same. At 200, the first
    // band also drops to 100.
    const QVector<LayoutCase> cases = {
        {"a single band fills its row", {band(50, 20, 100)}, 300, {{0}}, {QRect(0, 0, 300, 20)}, 20},
        {"bands keep their wanted widths and the last takes the rest",
         {band(10, 20, 100), band(10, 20, 120), band(10, 20, 50)}, 400, {{0, 1, 2}},
         {QRect(0, 0, 100, 20), QRect(100, 0, 120, 20), QRect(220, 0, 180, 20)}, 20},
        {"the last band may end up narrower than it wants", {band(10, 20, 100), band(10, 20, 500)}, 300, {{0, 1}},
         {QRect(0, 0, 100, 20), QRect(100, 0, 200, 20)}, 20},
        {"a new-row band starts a row; a row is as tall as its tallest band",
         {band(10, 30, 100), band(10, 20, 100, true), band(10, 25, 80)}, 300, {{0}, {1, 2}},
         {QRect(0, 0, 300, 30), QRect(0, 30 + S, 100, 25), QRect(100, 30 + S, 200, 25)}, 30 + S + 25},
        {"the first visible band starts the first row whatever its flag",
         {hidden(band(10, 20, 100)), band(10, 20, 100, true), band(10, 20, 100)}, 300, {{1, 2}},
         {QRect(), QRect(0, 0, 100, 20), QRect(100, 0, 200, 20)}, 20},
        {"a hidden band takes no space", {band(10, 20, 100), hidden(band(10, 40, 100)), band(10, 20, 100)}, 300,
         {{0, 2}}, {QRect(0, 0, 100, 20), QRect(), QRect(100, 0, 200, 20)}, 20},
        {"a hidden band passes its new-row flag to the next visible band",
         {band(10, 20, 100), hidden(band(10, 20, 100, true)), band(10, 20, 100), band(10, 20, 100)}, 300,
         {{0}, {2, 3}}, {QRect(0, 0, 300, 20), QRect(), QRect(0, 20 + S, 100, 20), QRect(100, 20 + S, 200, 20)},
         40 + S},
        {"a row break passes over several hidden bands",
         {band(10, 20, 100), hidden(band(10, 20, 100, true)), hidden(band(10, 20, 100)), band(10, 20, 100)}, 300,
         {{0}, {3}}, {QRect(0, 0, 300, 20), QRect(), QRect(), QRect(0, 20 + S, 300, 20)}, 40 + S},
        {"hidden bands at the end leave no empty row", {band(10, 20, 100), hidden(band(10, 20, 100, true))}, 300,
         {{0}}, {QRect(0, 0, 300, 20), QRect()}, 20},
        {"bands give width up from the right, each down to its minimum",
         {band(50, 20, 200), band(50, 20, 200), band(50, 20, 200)}, 300, {{0, 1, 2}},
         {QRect(0, 0, 200, 20), QRect(200, 0, 50, 20), QRect(250, 0, 50, 20)}, 20},
        {"when the right bands are at their minimum the left ones give up width",
         {band(50, 20, 200), band(50, 20, 200), band(50, 20, 200)}, 200, {{0, 1, 2}},
         {QRect(0, 0, 100, 20), QRect(100, 0, 50, 20), QRect(150, 0, 50, 20)}, 20},
        {"a row whose minimums do not fit runs past the edge", {band(80, 20, 90), band(80, 20, 90)}, 100, {{0, 1}},
         {QRect(0, 0, 80, 20), QRect(80, 0, 80, 20)}, 20},
        {"no width at all leaves every band at its minimum", {band(30, 20, 90), band(40, 20, 90)}, -5, {{0, 1}},
         {QRect(0, 0, 30, 20), QRect(30, 0, 40, 20)}, 20},
        {"a wanted width below the minimum counts as the minimum", {band(60, 20, 10), band(10, 20, 10)}, 200,
         {{0, 1}}, {QRect(0, 0, 60, 20), QRect(60, 0, 140, 20)}, 20},
        {"gripper and caption come on top of the wanted width",
         {withHeader(band(50, 20, 60), 10, 40), band(10, 20, 10)}, 300, {{0, 1}},
         {QRect(0, 0, 110, 20), QRect(110, 0, 190, 20)}, 20},
        {"gripper and caption come on top of the minimum width",
         {withHeader(band(50, 20, 60), 10, 40), withHeader(band(30, 20, 10), 10, 0)}, 120, {{0, 1}},
         {QRect(0, 0, 100, 20), QRect(100, 0, 40, 20)}, 20},
        {"a fixed band keeps its minimum and the band before it takes the rest",
         {band(10, 20, 100), fixed(band(30, 30, 500))}, 300, {{0, 1}},
         {QRect(0, 0, 270, 30), QRect(270, 0, 30, 30)}, 30},
        {"a fixed band never shrinks", {band(10, 20, 280), fixed(band(30, 20, 30))}, 200, {{0, 1}},
         {QRect(0, 0, 170, 20), QRect(170, 0, 30, 20)}, 20},
        {"no visible band means no rows", {hidden(band(10, 20, 100)), hidden(band(10, 20, 100, true))}, 300, {},
         {QRect(), QRect()}, 0},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh compute call with the same spacing.
        const CoolBarLayout::Result r = CoolBarLayout::compute(c.bands, c.available, S);
        EXPECT_EQ(r.rows, c.rows);
        // A hard stop, because the loop below indexes r.bands by input position. The result holds
        // one entry per input band, hidden ones included.
        ASSERT_EQ(r.bands.size(), c.bands.size());
        for (int i = 0; i < c.bands.size(); ++i) {
            EXPECT_EQ(describe(r.bands[i].bandRect), describe(c.bandRects[i])) << "band " << i;
            // startsRow must agree with rows: a visible band starts a row exactly when it is the
            // first index listed in that row. A hidden band belongs to no row, so it reports -1.
            if (c.bands[i].visible)
                EXPECT_EQ(r.bands[i].startsRow, r.rows[r.bands[i].row].first() == i) << "band " << i;
            else
                EXPECT_EQ(r.bands[i].row, -1) << "band " << i;
        }
        EXPECT_EQ(r.height, c.height);
    }
}

// The first row is 30 high because of the fixed band. Band 0's child starts at 8 + 40 = 48 and is
// centred vertically: (30 - 20) / 2 = 5. Band 1 has no header and fills its 30 by 30 rect at the
// right edge. Band 2 opens the second row at 30 + 2 = 32, behind its 8-pixel gripper.
TEST(CoolBarLayout, PlacesEachChildBehindTheHeaderAndCentredInItsRow)
{
    // Row height 30 from the fixed band; the captioned band's child is 20 high.
    const QVector<Band> bands = {withHeader(band(50, 20, 200), 8, 40), fixed(band(30, 30, 0)),
                                 withHeader(band(0, 10, 0, true), 8, 0)};
    const CoolBarLayout::Result r = CoolBarLayout::compute(bands, 400, 2);
    // Width 400 - 30 - 48 = 322: band 0 runs up to the fixed band at x 370.
    EXPECT_EQ(describe(r.bands[0].childRect), describe(QRect(48, 5, 400 - 30 - 48, 20)));
    EXPECT_EQ(describe(r.bands[1].childRect), describe(QRect(370, 0, 30, 30)));
    EXPECT_EQ(describe(r.bands[2].childRect), describe(QRect(8, 32, 392, 10)));
}

TEST(Twips, ConvertsAtTheGivenResolution)
{
    struct Case
    {
        int twips;
        qreal dpi;
        int pixels;
    };
    // At 96 dpi, 15 twips make one pixel. 7 twips is about 0.47 pixel and rounds to 0, while 8 is
    // about 0.53 and rounds to 1; -15 gives -1. A dpi of 0 or -120 yields the same result as 96.
    const Case toPixels[] = {
        {1440, 96, 96}, {15, 96, 1},     {3570, 96, 238}, {450, 144, 45}, {7, 96, 0},
        {8, 96, 1},     {-15, 96, -1},   {0, 96, 0},      {1440, 0, 96},  {1440, -120, 96},
    };
    for (const Case& c : toPixels)
        EXPECT_EQ(Twips::twipsToPixels(c.twips, c.dpi), c.pixels) << c.twips << " twips at " << c.dpi << " dpi";

    // The reverse direction: 1 pixel at 120 dpi is 1440 / 120 = 12 twips.
    const Case toTwips[] = {{3570, 96, 238}, {450, 144, 45}, {12, 120, 1}, {-15, 96, -1}, {1440, 0, 96}};
    for (const Case& c : toTwips)
        EXPECT_EQ(Twips::pixelsToTwips(c.pixels, c.dpi), c.twips) << c.pixels << " pixels at " << c.dpi << " dpi";
}

TEST(Twips, PixelsSurviveTheRoundTripAtAnyResolution)
{
    // Widths dragged in pixels are stored in twips and laid out in pixels again:
    // a band must not creep by a pixel each time the settings are saved and read.
    for (qreal dpi : {96.0, 101.0, 120.0, 144.0, 192.0}) {
        // Uses ASSERT so one failing pixel stops the sweep instead of reporting thousands. 101 dpi
        // is included because its pixels do not map to whole twips.
        for (int px = -50; px <= 3000; ++px)
            ASSERT_EQ(Twips::twipsToPixels(Twips::pixelsToTwips(px, dpi), dpi), px) << px << " at " << dpi;
    }
}

TEST(Twips, UsesThePrimaryScreenAndSaturatesHugeValues)
{
    const qreal dpi = Twips::dotsPerInch();
    EXPECT_GT(dpi, 0);
    // The overloads without a dpi must match passing dotsPerInch() explicitly.
    EXPECT_EQ(Twips::twipsToPixels(3570), Twips::twipsToPixels(3570, dpi));
    EXPECT_EQ(Twips::pixelsToTwips(238), Twips::pixelsToTwips(238, dpi));
    // INT_MAX pixels at 96 dpi would need about 15 times INT_MAX twips. The result is clamped to
    // plus or minus 1000000000 instead.
    EXPECT_EQ(Twips::pixelsToTwips(INT_MAX, 96), 1000000000);
    EXPECT_EQ(Twips::pixelsToTwips(INT_MIN, 96), -1000000000);
}

} // namespace
