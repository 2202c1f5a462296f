#include "support/engine/PageFixture.h"
#include "support/HttpServer.h"

#include <QWebEnginePage>

// Everything else here stands on this: the engine renders a loopback page on the
// offscreen platform.
TEST_F(PageFixture, EngineLoadsALoopbackPage)
{
    test_support::HttpServer server;
    server.serveHtml("/", "<html><head><title>Loopback</title></head><body>hi</body></html>");
    TestWindow w = openWindow();
    ASSERT_TRUE(load(w.page, QUrl(server.url())));
    EXPECT_EQ(title(w.page), QStringLiteral("Loopback"));
}
