// The page icons: a site's icon on its window's tab button and caption, the plain
// page icon without one, and the icon kept with the history.

#include "FrameFixture.h"

#include "controls/TabStrip.h"
#include "history/HistoryStore.h"
#include "history/frmHistory.h"

#include <QAction>
#include <QBuffer>
#include <QIcon>
#include <QImage>
#include <QStyle>
#include <QTreeWidget>

namespace {

QByteArray png(const QColor& color)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QImage shown(const QIcon& icon)
{
    return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
}

class PageIconTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        test_support::HttpResponse icon;
        icon.contentType = "image/png";
        icon.body = png(Qt::red);
        server.serve("/red.png", icon);
        server.serveHtml("/with", "<title>With</title><link rel=icon href='/red.png'><body>with</body>");
        server.serveHtml("/without", "<title>Without</title><body>without</body>");
    }
    QImage tabIcon(frmBrowser* w) const { return shown(frame->Tabs()->Button(w->Key())->icon()); }
    const QImage plain = shown(QApplication::style()->standardIcon(QStyle::SP_FileIcon));
    const QColor red = QColor(Qt::red);
};

TEST_F(PageIconTest, TabAndCaptionShowTheSiteIconAndThePlainIconWithoutOne)
{
    ASSERT_FALSE(plain.isNull());
    ASSERT_NE(plain.pixelColor(8, 8), red);

    frame->NewBrowserWindow(server.url("/with"), WindowState::Maximized);
    frmBrowser* w = frame->BrowserWindows().value(0);
    ASSERT_TRUE(w);
    ASSERT_TRUE(waitFor([&] { return tabIcon(w).pixelColor(8, 8) == red; }))
        << "the tab button never showed the page's icon";
    EXPECT_EQ(shown(w->windowIcon()).pixelColor(8, 8), red);
    EXPECT_GE(server.requestCount("/red.png"), 1);

    // A second window on a page without an icon: the plain icon, and the first
    // window keeps its own.
    frame->NewBrowserWindow(server.url("/without"), WindowState::Maximized);
    frmBrowser* other = frame->BrowserWindows().value(1);
    ASSERT_TRUE(waitForTitle(other, "Without"));
    EXPECT_EQ(tabIcon(other), plain);
    EXPECT_EQ(shown(other->windowIcon()), plain);
    EXPECT_EQ(tabIcon(w).pixelColor(8, 8), red);

    // The first window goes on to the page without one: back to the plain icon.
    w->brwWebBrowser()->Navigate(server.url("/without"));
    ASSERT_TRUE(waitForTitle(w, "Without"));
    EXPECT_TRUE(waitFor([&] { return tabIcon(w) == plain && shown(w->windowIcon()) == plain; }))
        << "the tab or caption kept the icon of the page before";

    // The icon went into the history, for the site's pages.
    frame->History()->flush();
    const QImage kept = frame->History()->icon(server.url("/any/page/of/the/site"));
    ASSERT_FALSE(kept.isNull());
    EXPECT_EQ(kept.pixelColor(8, 8), red);
    // The History window shows it beside each page of the site.
    frame->ShowHistory();
    ASSERT_TRUE(frame->HistoryWindow());
    QTreeWidget* tree = frame->HistoryWindow()->tvwHistory();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* today = tree->topLevelItem(0);
    ASSERT_EQ(today->childCount(), 2);
    for (int i = 0; i < today->childCount(); ++i)
        EXPECT_EQ(shown(today->child(i)->icon(0)).pixelColor(8, 8), red) << today->child(i)->text(1).toStdString();
}

TEST_F(PageIconTest, NoIconIsKeptWhilePagesAreNotAddedToTheHistory)
{
    frame->menu().mnuToolsAddPagesToHistory->trigger(); // off
    ASSERT_NE(frame->brwFlags().toInt() & 2, 0);
    frame->NewBrowserWindow(server.url("/with"), WindowState::Maximized);
    frmBrowser* w = frame->BrowserWindows().value(0);
    ASSERT_TRUE(w);
    ASSERT_TRUE(waitFor([&] { return tabIcon(w).pixelColor(8, 8) == red; }));
    frame->History()->flush();
    EXPECT_TRUE(frame->History()->icon(server.url("/with")).isNull());
}

} // namespace
