#include "FrameFixture.h"

#include <QTemporaryDir>
#include <QWebEngineProfile>

namespace {

// A page on server that fetches resource twice in a row, both answers cacheable for an
// hour; the shared server counts the requests for each path.
void serveCachedPage(test_support::HttpServer& server, const QByteArray& path, const QByteArray& resource)
{
    test_support::HttpResponse file;
    file.contentType = "text/plain";
    file.body = "contents";
    file.cacheControl = "max-age=3600";
    server.serve(resource, file);
    test_support::HttpResponse page = file;
    page.contentType = "text/html";
    page.body = "<title>" + path.mid(1) + "</title><script>"
                "fetch('" + resource + "').then(function (r) { return r.text(); })"
                ".then(function () { return fetch('" + resource + "'); })"
                ".then(function (r) { return r.text(); })"
                ".then(function () { document.title += ' ran'; });</script>";
    server.serve(path, page);
}

// The two History switches of the Tools menu, seen on the engine itself.
class NavigationFlagsTest : public FrameTest
{
protected:
    frmBrowser* open(const QString& path, const QString& title)
    {
        if (frame->BrowserWindows().isEmpty())
            frame->NewBrowserWindow(server.url(path), WindowState::Maximized);
        else
            frame->BrowserWindows()[0]->brwWebBrowser()->Navigate(server.url(path));
        frmBrowser* w = frame->BrowserWindows()[0];
        EXPECT_TRUE(waitFor([&] { return w->windowTitle() == title && !w->brwWebBrowser()->Busy(); }))
            << path.toStdString() << ": " << w->windowTitle().toStdString();
        return w;
    }
    bool visited(const QString& path) const
    {
        return BrowserProfile::get()->visitedLinksContainsUrl(QUrl(server.url(path)));
    }
};

// An off-the-record profile keeps no visited links: these tests run the engine on a stored profile, as the program does,
// kept in a throw-away data folder. The profile is made once per process, so each
// test needs a process of its own (as ctest runs it).
class StoredProfileTest : public NavigationFlagsTest
{
protected:
    void SetUp() override
    {
        qputenv("XDG_DATA_HOME", m_data.path().toUtf8() + "/data");
        qputenv("XDG_CACHE_HOME", m_data.path().toUtf8() + "/cache");
        BrowserProfile::setOffTheRecord(false);
        if (BrowserProfile::get()->isOffTheRecord())
            GTEST_SKIP() << "the engine's profile was made earlier in this process; run this test alone";
        makeFrame();
    }
    QTemporaryDir m_data;
};

TEST_F(StoredProfileTest, PagesStayOutOfVisitedLinksWhileAddPagesToHistoryIsOff)
{
    for (const char* p : {"/kept", "/hidden", "/after"})
        server.serveHtml(p, "<title>" + QByteArray(p + 1) + "</title>");
    open("/kept", "kept");
    EXPECT_TRUE(waitFor([&] { return visited("/kept"); }, 5000));

    frame->menu().mnuToolsAddPagesToHistory->trigger(); // off
    ASSERT_EQ(frame->brwFlags().toInt() & 2, 2);
    open("/hidden", "hidden");
    frame->menu().mnuToolsAddPagesToHistory->trigger(); // on again
    open("/after", "after");
    // The visited links have caught up with the page after: the one before is not there.
    ASSERT_TRUE(waitFor([&] { return visited("/after"); }, 5000));
    EXPECT_FALSE(visited("/hidden"));
    EXPECT_TRUE(visited("/kept"));
}

TEST_F(StoredProfileTest, AddFilesToCacheOffSwitchesTheHttpCacheOff)
{
    // Each page fetches a file that may be cached for an hour, twice in a row. (A
    // fetch is not answered from the renderer's own memory, so only the profile's
    // HTTP cache can spare the second request.)
    test_support::HttpServer caching;
    const auto openCached = [&](const QString& path, const QString& title) {
        frame->NavigateActive(caching.url(path));
        frmBrowser* w = frame->ActiveBrowser();
        EXPECT_TRUE(waitFor([&] { return w->windowTitle() == title && !w->brwWebBrowser()->Busy(); }))
            << path.toStdString() << ": " << w->windowTitle().toStdString();
    };

    // Cache on: the second fetch is answered from the cache.
    serveCachedPage(caching, "/on", "/on.txt");
    openCached("/on", "on ran");
    EXPECT_EQ(caching.requestCount("/on.txt"), 1);

    frame->menu().mnuToolsAddFilesToCache->trigger(); // off
    ASSERT_EQ(frame->brwFlags().toInt() & 8, 8);
    serveCachedPage(caching, "/off", "/off.txt");
    openCached("/off", "off ran");
    EXPECT_EQ(caching.requestCount("/off.txt"), 2);
    // Back on, the cache answers again (and the switch cost no navigation).
    frame->menu().mnuToolsAddFilesToCache->trigger();
    serveCachedPage(caching, "/again", "/again.txt");
    openCached("/again", "again ran");
    EXPECT_EQ(caching.requestCount("/again.txt"), 1);
}

} // namespace
