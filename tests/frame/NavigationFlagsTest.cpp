#include "FrameFixture.h"

#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWebEngineProfile>

namespace {

// A loopback server whose answers may be cached for an hour (the shared test
// server forbids caching), counting the requests for each path.
class CachingServer : public QObject
{
public:
    CachingServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    m_pending[s] += s->readAll();
                    if (!m_pending[s].contains("\r\n\r\n"))
                        return;
                    const QByteArray path = m_pending.take(s).split(' ').value(1);
                    ++m_counts[path];
                    const bool file = path.endsWith(".txt");
                    const QByteArray body = file ? QByteArray("contents")
                                                 : "<title>" + path.mid(1) + "</title><script>"
                                                   "fetch('" + m_resource + "').then(function (r) { return r.text(); })"
                                                   ".then(function () { return fetch('" + m_resource + "'); })"
                                                   ".then(function (r) { return r.text(); })"
                                                   ".then(function () { document.title += ' ran'; });</script>";
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: " + QByteArray(file ? "text/plain" : "text/html")
                             + "\r\nContent-Length: " + QByteArray::number(body.size())
                             + "\r\nCache-Control: max-age=3600\r\nConnection: close\r\n\r\n" + body);
                    s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path); }
    int count(const QByteArray& path) const { return m_counts.value(path); }
    // The file every page fetches.
    void useResource(const QByteArray& path) { m_resource = path; }

private:
    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_pending;
    QHash<QByteArray, int> m_counts;
    QByteArray m_resource;
};

// The two History switches of the Tools menu, seen on the engine itself.
class NavigationFlagsTest : public FrameTest
{
protected:
    frmBrowser* open(const QString& path, const QString& title)
    {
        if (frame->BrowserWindows().isEmpty())
            frame->NewBrowserWindow(server.url(path), 2);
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
    CachingServer caching;
    const auto openCached = [&](const QString& path, const QString& title) {
        frame->NavigateActive(caching.url(path));
        frmBrowser* w = frame->ActiveBrowser();
        EXPECT_TRUE(waitFor([&] { return w->windowTitle() == title && !w->brwWebBrowser()->Busy(); }))
            << path.toStdString() << ": " << w->windowTitle().toStdString();
    };

    // Cache on: the second fetch is answered from the cache.
    caching.useResource("/on.txt");
    openCached("/on", "on ran");
    EXPECT_EQ(caching.count("/on.txt"), 1);

    frame->menu().mnuToolsAddFilesToCache->trigger(); // off
    ASSERT_EQ(frame->brwFlags().toInt() & 8, 8);
    caching.useResource("/off.txt");
    openCached("/off", "off ran");
    EXPECT_EQ(caching.count("/off.txt"), 2);
    // Back on, the cache answers again (and the switch cost no navigation).
    frame->menu().mnuToolsAddFilesToCache->trigger();
    caching.useResource("/again.txt");
    openCached("/again", "again ran");
    EXPECT_EQ(caching.count("/again.txt"), 1);
}

} // namespace
