#include "support/engine/PageFixture.h"
#include "support/HttpServer.h"

#include "pageservices/FullScreenHandler.h"

#include <QLayout>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

// A click asks for full screen: the view fills a full-screen window of its own;
// Esc brings it back into its place in the browser window.
TEST_F(PageFixture, FullScreenRequestAndEscape)
{
    test_support::HttpServer server;
    server.serveHtml("/", "<html><head><title>Video</title></head><body style='margin:0'>"
                          "<div id='video' style='width:300px;height:200px;background:#000'"
                          " onclick='document.title=\"clicked\"; this.requestFullscreen().catch(e => document.title = String(e))'></div></body></html>");
    TestWindow w = openWindow();
    ASSERT_TRUE(load(w.page, QUrl(server.url())));
    auto* handler = w.page->findChild<FullScreenHandler*>();
    ASSERT_NE(handler, nullptr);
    QSignalSpy changed(handler, &FullScreenHandler::fullScreenChanged);

    // A fresh page takes input only once its first frame is up; click until it does.
    const QPoint video = elementCentre(w.page, QStringLiteral("video"));
    for (int i = 0; i < 50 && title(w.page) != QLatin1String("clicked"); ++i) {
        clickInPage(w.view, video);
        waitUntil([&] { return title(w.page) == QLatin1String("clicked"); }, 200);
    }
    ASSERT_TRUE(waitUntil([&] { return handler->isFullScreen(); }));
    QWidget* full = handler->fullScreenWindow();
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->objectName(), QStringLiteral("frmFullScreen"));
    EXPECT_TRUE(full->isFullScreen());
    EXPECT_EQ(w.view->window(), full);
    EXPECT_TRUE(waitUntil([&] { return js(w.page, QStringLiteral("document.fullscreenElement !== null")).toBool(); }));

    QTest::keyClick(full, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !handler->isFullScreen(); }));
    EXPECT_EQ(w.view->window(), w.window);
    EXPECT_EQ(w.window->layout()->indexOf(w.view), 0);
    EXPECT_TRUE(waitUntil([&] { return js(w.page, QStringLiteral("document.fullscreenElement === null")).toBool(); }));
    EXPECT_EQ(changed.size(), 2);
}
