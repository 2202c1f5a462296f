// How much of each stacked window's page shows.

#include "frame/WindowCover.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowCover, SharesOfStackedPages)
{
    const QRect area(0, 0, 1000, 800);
    // A page is its window less a 20 pixel title bar.
    const auto page = [](const QRect& w) { return w.adjusted(0, 20, 0, 0); };
    struct Case {
        const char* what;
        QList<QRect> windows; // topmost first
        QList<double> shares;
    };
    const QRect big(0, 0, 800, 600);
    const Case cases[] = {
        {"one window shows whole", {big}, {1.0}},
        {"a window under one of the same place is covered whole", {big, big}, {1.0, 0.0}},
        {"side by side both show", {QRect(0, 0, 500, 420), QRect(500, 0, 500, 420)}, {1.0, 1.0}},
        // A cascade step of 24: the lower window keeps a strip at the left and a
        // sliver under its title bar, under a tenth of its page.
        {"a cascade leaves the lower pages a strip", {QRect(24, 24, 800, 600), big}, {1.0, (24.0 * 580 + 776.0 * 4) / (800.0 * 580)}},
        {"half off the area shows half", {QRect(500, 0, 1000, 420)}, {0.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QList<QRect> pages;
        for (const QRect& w : c.windows)
            pages << page(w);
        const QList<double> shares = WindowCover::VisibleShares(c.windows, pages, area);
        ASSERT_EQ(shares.size(), c.shares.size());
        for (qsizetype i = 0; i < shares.size(); ++i)
            EXPECT_NEAR(shares[i], c.shares[i], 1e-9) << i;
    }
    EXPECT_LT((24.0 * 580 + 776.0 * 4) / (800.0 * 580), WindowCover::kCoveredBelow);
}

} // namespace
