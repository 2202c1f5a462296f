// Favourites in the real frame: the links tool bar fills from the Links folder,
// a link of the favourites bar opens in the active window, Add To Favorites keeps
// the active page, and the side bars never show together.

#include "FrameFixture.h"

#include "core/Twips.h"
#include "favorites/FavoritesBar.h"
#include "favorites/InternetShortcut.h"
#include "platform/ShellFolders.h"

#include <QDir>
#include <QSplitter>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

namespace {

class FavoritesFrameTest : public FrameTest
{
protected:
    void SetUp() override
    {
        m_oldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", m_data.path().toUtf8());
        FrameTest::SetUp();
        server.serveHtml("/fav", "<title>Fav</title>");
        server.serveHtml("/link", "<title>Link</title>");
    }
    void TearDown() override
    {
        FrameTest::TearDown();
        qputenv("XDG_DATA_HOME", m_oldData);
    }
    void writeShortcut(const QString& relative, const QString& url)
    {
        const QString path = FavoritesFolder() + "/" + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("[InternetShortcut]\r\nURL=" + url + "\r\n").toUtf8());
    }

    QTemporaryDir m_data;
    QByteArray m_oldData;
};

TEST_F(FavoritesFrameTest, LinksToolbarAndBarOpenPagesAndAddKeepsTheActivePage)
{
    writeShortcut("Links/Loop Link.url", server.url("/link"));
    writeShortcut("Fav Page.url", server.url("/fav"));
    frame->LoadViewSettings();

    // The links tool bar: one button per link, the click navigates.
    auto* links = frame->findChild<QToolBar*>("tbLinks");
    ASSERT_TRUE(links);
    QAction* button = nullptr;
    for (QAction* a : links->actions())
        if (!a->isSeparator())
            button = a;
    ASSERT_TRUE(button);
    EXPECT_EQ(button->toolTip(), server.url("/link"));
    button->trigger();
    ASSERT_TRUE(waitFor([&] { return frame->ActiveBrowser() != nullptr; }));
    ASSERT_TRUE(waitForTitle(frame->ActiveBrowser(), "Link"));

    // The favourites bar, shown from the menu, hides the search bar.
    frame->menu().mnuViewSearchBar->trigger();
    frame->menu().mnuFavoritesShow->trigger();
    EXPECT_TRUE(frame->FavoritesBar1()->isVisible());
    EXPECT_FALSE(frame->SearchBar1()->isVisible());
    EXPECT_FALSE(frame->menu().mnuViewSearchBar->isChecked());
    auto* bar = qobject_cast<FavoritesBar*>(frame->FavoritesBar1());
    ASSERT_TRUE(bar);
    emit bar->OpenLink(server.url("/fav"), false);
    ASSERT_TRUE(waitForTitle(frame->ActiveBrowser(), "Fav"));
    EXPECT_EQ(frame->BrowserWindows().size(), 1);

    QString address, caption;
    ASSERT_TRUE(frame->ActivePage(&address, &caption));
    EXPECT_EQ(address, server.url("/fav"));
    EXPECT_EQ(caption, "Fav");
}

TEST_F(FavoritesFrameTest, FavoritesBarOpensAtItsDesignWidthWhicheverWayItIsShown)
{
    writeShortcut("Fav Page.url", server.url("/fav"));
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    QWidget* bar = frame->FavoritesBar1();
    auto* splitter = qobject_cast<QSplitter*>(bar->parentWidget());
    ASSERT_TRUE(splitter);
    const int design = Twips::toPixelsX(FavoritesBar::DesignWidthTwips, bar);
    ASSERT_GT(design, 0);

    QToolButton* button = nullptr;
    for (QToolBar* tb : frame->findChildren<QToolBar*>())
        if (auto* b = qobject_cast<QToolButton*>(tb->widgetForAction(frame->menu().btnFavorites)))
            button = b;
    ASSERT_TRUE(button);

    const struct {
        const char* way;
        std::function<void()> show;
    } ways[] = {
        {"F4", [&] { QTest::keyClick(frame, Qt::Key_F4); }},
        {"the Favorites button", [&] { QTest::mouseClick(button, Qt::LeftButton); }},
        {"Favorites > Show Favorites", [&] { frame->menu().mnuFavoritesShow->trigger(); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        w.show();
        ASSERT_TRUE(frame->menu().mnuFavoritesShow->isChecked());
        ASSERT_TRUE(waitFor([&] { return bar->isVisible(); }));
        // Once the splitter has laid its children out.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(bar->width(), design);
        EXPECT_EQ(splitter->sizes().at(splitter->indexOf(bar)), design);
        // Whatever width the user drags it to, it opens at the design width again.
        QList<int> sizes = splitter->sizes();
        sizes[splitter->indexOf(bar)] += 150;
        splitter->setSizes(sizes);
        frame->menu().mnuFavoritesShow->trigger();
        ASSERT_FALSE(bar->isVisible());
    }
}

} // namespace
