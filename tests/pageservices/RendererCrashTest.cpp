#include "support/engine/PageFixture.h"
#include "support/HttpServer.h"

#include "pageservices/RendererCrashHandler.h"

#include <QSignalSpy>
#include <QWebEnginePage>

#include <csignal>
#include <sys/types.h>

// The test kills one window's renderer: that window shows the crash page with
// Reload, which brings the lost address back; the other window never notices.
TEST_F(PageFixture, KilledRendererOffersReloadAndSparesOtherWindows)
{
    test_support::HttpServer server;
    server.serveHtml("/victim", "<html><head><title>Victim</title></head><body>v</body></html>");
    server.serveHtml("/other", "<html><head><title>Other</title></head><body>o</body></html>");
    server.serveHtml("/later", "<html><head><title>Later</title></head><body>l</body></html>");

    TestWindow victim = openWindow();
    // Another profile keeps the other window's renderer its own, whatever the
    // engine's process model.
    TestWindow other = openWindow(newProfile());
    ASSERT_TRUE(load(victim.page, QUrl(server.url("/victim"))));
    ASSERT_TRUE(load(other.page, QUrl(server.url("/other"))));
    const qint64 pid = victim.page->renderProcessPid();
    ASSERT_GT(pid, 0);
    ASSERT_NE(pid, other.page->renderProcessPid());

    auto* handler = victim.page->findChild<RendererCrashHandler*>();
    ASSERT_NE(handler, nullptr);
    QSignalSpy shown(handler, &RendererCrashHandler::crashPageShown);
    ASSERT_EQ(::kill(pid_t(pid), SIGKILL), 0);
    ASSERT_TRUE(shown.wait(20000));
    ASSERT_TRUE(waitUntil([&] { return !victim.page->isLoading() && title(victim.page) == QLatin1String("Page stopped"); }));

    // The other window goes on as if nothing happened.
    EXPECT_EQ(js(other.page, QStringLiteral("6 * 7")).toInt(), 42);
    EXPECT_TRUE(load(other.page, QUrl(server.url("/later"))));
    EXPECT_EQ(title(other.page), QStringLiteral("Later"));

    // Reload, clicked like a user would, loads the lost address again.
    EXPECT_EQ(handler->lastUrl(), QUrl(server.url("/victim")));
    const int before = server.requestCount("/victim");
    const QPoint button = elementCentre(victim.page, QStringLiteral("reload"));
    ASSERT_GE(button.x(), 0);
    // A fresh page takes input only once its first frame is up; click until it does.
    for (int i = 0; i < 50 && server.requestCount("/victim") == before; ++i) {
        clickInPage(victim.view, button);
        waitUntil([&] { return server.requestCount("/victim") > before; }, 200);
    }
    ASSERT_GT(server.requestCount("/victim"), before);
    ASSERT_TRUE(waitUntil([&] { return title(victim.page) == QLatin1String("Victim"); }));
    EXPECT_EQ(victim.page->url(), QUrl(server.url("/victim")));
    EXPECT_FALSE(handler->isShowingCrashPage());
}

// The crash page carries the address as text, so no address can turn into markup
// or script.
TEST(RendererCrashPage, AddressIsEscaped)
{
    const QUrl hostile(QStringLiteral("http://example.test/a?q=\"><script>alert(1)</script>&x='y'"));
    const QString html = RendererCrashHandler::crashPageHtml(hostile, QWebEnginePage::CrashedTerminationStatus, 11);
    EXPECT_FALSE(html.contains(QStringLiteral("<script>")));
    EXPECT_FALSE(html.contains(QStringLiteral("\"><s")));
    EXPECT_TRUE(html.contains(QStringLiteral("id=\"reload\"")));
    EXPECT_FALSE(RendererCrashHandler::crashPageHtml(QUrl(), QWebEnginePage::KilledTerminationStatus, 9)
                     .contains(QStringLiteral("id=\"reload\"")));
}
