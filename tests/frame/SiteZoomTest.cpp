// The zoom of each site: kept in the data folder, given to the site's pages in any
// window and after a restart, reset by Reset Zoom, and a damaged file read as far
// as it goes, and two runs on one data folder keeping each other's sites.

#include "FrameFixture.h"

#include "core/AppPaths.h"
#include "frame/SiteZoom.h"

#include <QFile>

namespace {

class SiteZoomTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        server.serveHtml("/a", "<title>A</title>");
        server.serveHtml("/b", "<title>B</title>");
    }
    // The same server under the other name of the loopback address: another host.
    QString otherHost(const QString& path) const
    {
        return QStringLiteral("http://localhost:%1%2").arg(server.port()).arg(path);
    }
    frmBrowser* open(const QString& address, const QString& title)
    {
        frame->NewBrowserWindow(address, WindowState::Maximized);
        frmBrowser* w = frame->BrowserWindows().isEmpty() ? nullptr : frame->BrowserWindows().last();
        return w && waitForTitle(w, title) ? w : nullptr;
    }
    static double zoomOf(frmBrowser* w) { return w->brwWebBrowser()->zoomFactor(); }
    void closeAll()
    {
        frame->Commands()->CloseAll();
        ASSERT_TRUE(waitFor([&] { return frame->BrowserWindows().isEmpty(); }));
    }
};

TEST_F(SiteZoomTest, AZoomedSiteOpensZoomedInNewWindowsAndAfterARestartOtherHostsDoNot)
{
    frmBrowser* a = open(server.url("/a"), "A");
    ASSERT_TRUE(a);
    frmBrowser* other = open(otherHost("/a"), "A");
    ASSERT_TRUE(other);
    frmBrowser* sameSite = open(server.url("/b"), "B");
    ASSERT_TRUE(sameSite);
    frame->MdiArea()->setActiveSubWindow(a);
    ASSERT_EQ(frame->ActiveBrowser(), a);
    frame->menu().mnuViewZoomIn->trigger();
    frame->menu().mnuViewZoomIn->trigger();
    const double zoomed = WebBrowser::kZoomLevels[4];
    ASSERT_EQ(zoomOf(a), zoomed);
    // The site's other open page follows; the other host's does not.
    EXPECT_EQ(zoomOf(sameSite), zoomed);
    EXPECT_EQ(zoomOf(other), 1.0);

    // Closed and opened again: the site's pages open zoomed, the other host's not.
    closeAll();
    frmBrowser* again = open(server.url("/b"), "B");
    ASSERT_TRUE(again);
    EXPECT_EQ(zoomOf(again), zoomed);
    frmBrowser* notZoomed = open(otherHost("/b"), "B");
    ASSERT_TRUE(notZoomed);
    EXPECT_EQ(zoomOf(notZoomed), 1.0);
    // A page going from one host to the other takes the zoom of the one it reaches.
    notZoomed->brwWebBrowser()->Navigate(server.url("/a"));
    ASSERT_TRUE(waitFor([&] { return notZoomed->brwWebBrowser()->LocationURL() == server.url("/a"); }));
    ASSERT_TRUE(waitForTitle(notZoomed, "A"));
    EXPECT_EQ(zoomOf(notZoomed), zoomed);
    again->brwWebBrowser()->Navigate(otherHost("/a"));
    ASSERT_TRUE(waitFor([&] { return again->brwWebBrowser()->LocationURL() == otherHost("/a"); }));
    ASSERT_TRUE(waitForTitle(again, "A"));
    EXPECT_EQ(zoomOf(again), 1.0);

    // A new frame reading the same data folder: still zoomed.
    closeAll();
    FrameTest::TearDown();
    makeFrame();
    frmBrowser* restarted = open(server.url("/a"), "A");
    ASSERT_TRUE(restarted);
    EXPECT_EQ(zoomOf(restarted), zoomed);
    frmBrowser* restartedOther = open(otherHost("/a"), "A");
    ASSERT_TRUE(restartedOther);
    EXPECT_EQ(zoomOf(restartedOther), 1.0);

    // Reset Zoom forgets the site: its pages open at the normal zoom from then on.
    frame->MdiArea()->setActiveSubWindow(restarted);
    ASSERT_EQ(frame->ActiveBrowser(), restarted);
    frame->menu().mnuViewZoomReset->trigger();
    EXPECT_EQ(zoomOf(restarted), 1.0);
    EXPECT_FALSE(QFile(SiteZoomPath()).readAll().contains("127.0.0.1"));
    closeAll();
    frmBrowser* afterReset = open(server.url("/b"), "B");
    ASSERT_TRUE(afterReset);
    EXPECT_EQ(zoomOf(afterReset), 1.0);
}

TEST_F(SiteZoomTest, ResetForgetsTheSiteEvenWhenThePageShowsTheNormalZoom)
{
    // Kept from an earlier run, but this window shows the page at the normal zoom
    // (the user zoomed, then zoomed back out).
    folder.write("AppData/Zoom.txt", "127.0.0.1\t1.2\n");
    FrameTest::TearDown();
    makeFrame();
    frmBrowser* a = open(server.url("/a"), "A");
    ASSERT_TRUE(a);
    ASSERT_EQ(zoomOf(a), 1.2);
    a->brwWebBrowser()->setZoomFactor(1.0);
    frame->MdiArea()->setActiveSubWindow(a);
    frame->menu().mnuViewZoomReset->trigger();
    closeAll();
    frmBrowser* b = open(server.url("/b"), "B");
    ASSERT_TRUE(b);
    EXPECT_EQ(zoomOf(b), 1.0);
}

TEST(SiteZoomFileTest, ADamagedFileIsReadAsFarAsItGoesAndWrittenWhole)
{
    test_support::TempProgramFolder folder;
    const QString path = folder.file("AppData/Zoom.txt");
    folder.write("AppData/Zoom.txt",
                 "good.test\t1.2\n"
                 "no-tab 1.45\n"
                 "\t1.2\n"
                 "words.test\tbig\n"
                 "nan.test\tnan\n"
                 "huge.test\t1e300\n"
                 "tiny.test\t0.0001\n"
                 "Twice.Test\t0.7\r\n"
                 "twice.test\t0.85\n"
                 "normal.test\t1\n"
                 "\xff\xfe binary\t\x01\n"
                 "last.test\t1.45"); // no line break at the end
    SiteZoom zoom(path);
    struct Case {
        const char* host;
        double expected;
    } cases[] = {
        {"good.test", 1.2},   {"GOOD.test", 1.2},   {"no-tab", 0},        {"words.test", 0},
        {"nan.test", 0},      {"huge.test", SiteZoom::kMaxFactor},       {"tiny.test", SiteZoom::kMinFactor},
        {"twice.test", 0.85}, {"normal.test", 0},   {"last.test", 1.45},  {"absent.test", 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(zoom.zoom(c.host), c.expected) << c.host;

    // A change writes the file whole again, readable by the next run.
    zoom.setZoom("good.test", 1.0);
    zoom.setZoom("new.test", 0.7);
    SiteZoom next(path);
    EXPECT_EQ(next.zoom("good.test"), 0);
    EXPECT_DOUBLE_EQ(next.zoom("new.test"), 0.7);
    EXPECT_DOUBLE_EQ(next.zoom("twice.test"), 0.85);
    EXPECT_FALSE(folder.read("AppData/Zoom.txt").contains("words.test"));
}

TEST(SiteZoomFileTest, TwoRunsOnOneDataFolderKeepEachOthersSites)
{
    test_support::TempProgramFolder folder;
    const QString path = folder.file("AppData/Zoom.txt");
    folder.write("AppData/Zoom.txt", "old.test\t0.7\n");
    SiteZoom first(path);
    SiteZoom second(path);
    // Both have read the file before either changes it.
    ASSERT_DOUBLE_EQ(first.zoom("old.test"), 0.7);
    ASSERT_DOUBLE_EQ(second.zoom("old.test"), 0.7);
    first.setZoom("one.test", 1.2);
    second.setZoom("two.test", 0.85);
    first.setZoom("old.test", 1.0);
    SiteZoom next(path);
    EXPECT_DOUBLE_EQ(next.zoom("one.test"), 1.2);
    EXPECT_DOUBLE_EQ(next.zoom("two.test"), 0.85);
    EXPECT_EQ(next.zoom("old.test"), 0);
}

TEST(SiteZoomFileTest, KeepsTheSitesChangedLatestUpToTheBound)
{
    test_support::TempProgramFolder folder;
    const QString path = folder.file("AppData/Zoom.txt");
    // A file with more sites than are kept, the latest change last.
    QByteArray lines;
    for (int i = 0; i < SiteZoom::kMaxSites + 10; ++i)
        lines += "site" + QByteArray::number(i) + ".test\t1.2\n";
    folder.write("AppData/Zoom.txt", lines);
    {
        SiteZoom zoom(path);
        EXPECT_EQ(zoom.zoom("site9.test"), 0);
        EXPECT_DOUBLE_EQ(zoom.zoom("site10.test"), 1.2);
        // Changed again: now among the latest; a new site pushes out the oldest.
        zoom.setZoom("site10.test", 1.45);
        zoom.setZoom("new.test", 0.85);
    }
    SiteZoom zoom(path);
    EXPECT_DOUBLE_EQ(zoom.zoom("site10.test"), 1.45);
    EXPECT_EQ(zoom.zoom("site11.test"), 0);
    EXPECT_DOUBLE_EQ(zoom.zoom("site12.test"), 1.2);
    EXPECT_DOUBLE_EQ(zoom.zoom("new.test"), 0.85);
    EXPECT_DOUBLE_EQ(zoom.zoom(QStringLiteral("site%1.test").arg(SiteZoom::kMaxSites + 9)), 1.2);
    EXPECT_EQ(folder.read("AppData/Zoom.txt").count('\n'), SiteZoom::kMaxSites);
}

} // namespace
