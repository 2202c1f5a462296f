// Favourites in the real frame: the links tool bar fills from the Links folder,
// a link of the favourites bar opens in the active window, Add To Favorites keeps
// the active page, and the side bars never show together.

#include "FrameFixture.h"

#include "favorites/FavoritesBar.h"
#include "favorites/InternetShortcut.h"
#include "platform/ShellFolders.h"

#include <QDir>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>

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

} // namespace
