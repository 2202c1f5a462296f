#include "FrameFixture.h"

#include "dialogs/WindowPlacement.h"
#include "downloads/DownloadManager.h"
#include "downloads/DownloadsWindow.h"
#include "frame/CascadeLayout.h"
#include "sourceview/frmSource.h"

#include <QScreen>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QStyle>

namespace {

// Every window's caption strip (its first `readable` pixels) is left uncovered by
// every window after it.
::testing::AssertionResult captionsReadable(const QList<QRect>& windows, int captionHeight, int readable)
{
    for (int i = 0; i < windows.size(); ++i) {
        const QRect caption(windows[i].topLeft(), QSize(qMin(readable, windows[i].width()), captionHeight));
        for (int j = i + 1; j < windows.size(); ++j)
            if (windows[j].intersects(caption))
                return ::testing::AssertionFailure() << "window " << j << " covers the caption of window " << i;
    }
    return ::testing::AssertionSuccess();
}

TEST(CascadeLayout, EveryCaptionStaysReadableInLayersThenColumns)
{
    const struct {
        QSize area;
        int count;
        int columns; // columns the cascade needs for that many windows
    } cases[] = {
        {{1270, 870}, 1, 1},  {{1270, 870}, 3, 1},  {{1270, 870}, 12, 1}, {{1270, 870}, 13, 2}, {{1270, 870}, 24, 2},
        {{1910, 930}, 30, 3}, {{640, 400}, 4, 1},   {{2540, 1740}, 11, 1},
    };
    for (const auto& c : cases) {
        const CascadeLayout layout{c.area, 26, 200};
        QList<QRect> rects;
        QSet<int> lefts;
        for (int i = 0; i < c.count; ++i) {
            rects << layout.rect(i, c.count);
            EXPECT_TRUE(QRect(QPoint(0, 0), c.area).contains(rects.last())) << c.area.width() << " " << i;
            lefts << rects.last().left() - rects.last().top(); // one value per column
        }
        EXPECT_TRUE(captionsReadable(rects, 26, 200)) << c.area.width() << "x" << c.area.height() << " " << c.count;
        EXPECT_EQ(lefts.size(), c.columns) << c.area.width() << "x" << c.area.height() << " " << c.count;
        // A few windows get most of the area; many never less than a third of its width.
        EXPECT_GE(rects[0].width(), c.area.width() / 3);
        EXPECT_GE(rects[0].height(), c.area.height() * 2 / 3);
    }
    // One window takes the whole area.
    EXPECT_EQ(CascadeLayout({{800, 600}, 26, 200}).rect(0, 1), QRect(0, 0, 800, 600));
}

TEST(CascadeLayout, MoreWindowsThanFitStartAgainInsideTheArea)
{
    const CascadeLayout layout{{700, 400}, 30, 200};
    for (int i = 0; i < 200; ++i)
        EXPECT_TRUE(QRect(0, 0, 700, 400).contains(layout.rect(i, 200))) << i;
    EXPECT_TRUE(layout.rect(0, 0).isNull());
}

TEST(WindowPlacement, CentredOverTheAnchorShrunkAndMovedOntoTheScreen)
{
    const QRect screen(0, 0, 1280, 1024);
    const struct {
        const char* what;
        QSize size;
        QRect anchor;
        QRect expected;
    } cases[] = {
        {"centred over the frame", {400, 300}, {100, 100, 800, 600}, {300, 250, 400, 300}},
        {"frame at the bottom left, half off screen", {520, 360}, {-300, 700, 800, 600}, {0, 664, 520, 360}},
        {"bigger than the screen", {3000, 2000}, {0, 0, 1280, 1024}, {0, 24, 1280, 1000}},
        {"no frame: the screen's middle", {400, 300}, {}, {440, 374, 400, 300}},
        {"frame on the right of a second screen", {400, 300}, {1800, 100, 800, 600}, {880, 250, 400, 300}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlacedOver(c.size, c.anchor, screen, 24), c.expected) << c.what;
}

using PlacementTest = FrameTest;

// The frame's windows as they lie, the topmost last.
QList<QRect> stacked(QMdiArea* area)
{
    QList<QRect> rects;
    for (QMdiSubWindow* w : area->subWindowList(QMdiArea::StackingOrder))
        rects << w->geometry();
    return rects;
}

TEST_F(PlacementTest, NewWindowsTakeTheNextPlaceAndCascadeKeepsTheActiveOnTop)
{
    server.serveHtml("/p", "<title>P</title>");
    QList<frmBrowser*> windows;
    for (int i = 0; i < 11; ++i) {
        frame->NewBrowserWindow(server.url("/p"), WindowState::Normal);
        windows << frame->BrowserWindows().last();
    }
    const int caption = frame->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    // Opened one after the other, each window a step down and to the right of the
    // one before (or at the top of a new column): none hides another's caption.
    for (int i = 1; i < windows.size(); ++i)
        EXPECT_NE(windows[i]->pos(), windows[i - 1]->pos()) << i;
    EXPECT_TRUE(captionsReadable(stacked(frame->MdiArea()), caption, 120));

    // One window dragged half out of the area brings the scroll bars.
    QMdiArea* const mdi = frame->MdiArea();
    windows[0]->move(mdi->viewport()->width() - 60, mdi->viewport()->height() - 60);
    ASSERT_TRUE(test_support::waitUntil([&] { return mdi->horizontalScrollBar()->isVisible() && mdi->verticalScrollBar()->isVisible(); }));

    // The user brings the fourth forward and cascades: it stays the active one, on
    // top, and every caption below it can be read.
    frame->MdiArea()->setActiveSubWindow(windows[3]);
    windows[7]->showMaximized();
    frame->MdiArea()->setActiveSubWindow(windows[3]);
    frame->menu().mnuWindowCascade->trigger();
    const QList<QMdiSubWindow*> order = frame->MdiArea()->subWindowList(QMdiArea::StackingOrder);
    ASSERT_EQ(order.size(), 11);
    EXPECT_EQ(order.last(), windows[3]);
    EXPECT_EQ(frame->MdiArea()->activeSubWindow(), windows[3]);
    for (QMdiSubWindow* w : order)
        EXPECT_FALSE(w->isMaximized());
    EXPECT_TRUE(captionsReadable(stacked(frame->MdiArea()), caption, 120));
    const QRect area(QPoint(0, 0), frame->MdiArea()->viewport()->size());
    for (QMdiSubWindow* w : order)
        EXPECT_TRUE(area.contains(w->geometry())) << w->geometry().x() << "," << w->geometry().y();
    // The cascade took the whole area, so the scroll bars went; they still follow
    // the windows: one dragged out brings them back, and so does tiling.
    EXPECT_EQ(area.size(), mdi->size());
    EXPECT_FALSE(mdi->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(mdi->verticalScrollBar()->isVisible());
    EXPECT_EQ(mdi->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(mdi->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    windows[5]->move(area.width() - 60, 10);
    ASSERT_TRUE(test_support::waitUntil([&] { return mdi->horizontalScrollBar()->isVisible(); }));
    EXPECT_FALSE(mdi->verticalScrollBar()->isVisible());
    frame->menu().mnuWindowTileVertical->trigger();
    EXPECT_FALSE(mdi->horizontalScrollBar()->isVisible());
    for (QMdiSubWindow* w : order)
        EXPECT_TRUE(QRect(QPoint(0, 0), mdi->size()).contains(w->geometry())) << w->geometry().x();
}

// The Downloads window and the source viewer open over the frame and wholly on
// its screen, whatever the screen's size and scale (ctest runs this on two).
TEST_F(PlacementTest, DownloadsAndSourceViewerOpenOverTheFrameOnScreen)
{
    QScreen* screen = frame->screen();
    ASSERT_TRUE(screen);
    const QRect available = screen->availableGeometry();
    // Where a user may have left the frame: partly off the bottom left.
    frame->move(available.left() - frame->width() / 3, available.bottom() - frame->height() / 2);
    frame->activateWindow();
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == frame; }));
    const auto over = [&](QWidget* w) {
        return available.contains(w->geometry()) && frame->frameGeometry().contains(w->geometry().center());
    };

    frame->menu().mnuToolsDownloads->trigger();
    DownloadsWindow* downloads = DownloadManager::instance()->window();
    ASSERT_TRUE(downloads->isVisible());
    EXPECT_TRUE(over(downloads)) << downloads->geometry().x() << "," << downloads->geometry().y();
    // Closed, then asked for again from the menu: back, still on screen.
    downloads->close();
    downloads->move(available.right() + 50, available.bottom() + 50);
    frame->activateWindow();
    frame->menu().mnuToolsDownloads->trigger();
    EXPECT_TRUE(downloads->isVisible());
    EXPECT_TRUE(available.contains(downloads->geometry()));
    downloads->close();

    server.serveHtml("/src", "<title>Src</title><p>source</p>");
    frame->NewBrowserWindow(server.url("/src"), WindowState::Maximized);
    ASSERT_TRUE(waitForTitle(frame->ActiveBrowser(), "Src"));
    ASSERT_TRUE(waitFor([&] { return !frame->ActiveBrowser()->brwWebBrowser()->Busy(); }));
    frame->activateWindow();
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == frame; }));
    frame->menu().mnuViewDocumentHTML->trigger();
    ASSERT_TRUE(waitFor([] { return frmSource::Viewers().size() == 1; }));
    frmSource* viewer = frmSource::Viewers().first();
    EXPECT_TRUE(over(viewer)) << viewer->geometry().x() << "," << viewer->geometry().y();
}

} // namespace
