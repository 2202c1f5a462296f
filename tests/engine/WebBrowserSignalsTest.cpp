#include "support/engine/BrowserFixture.h"

#include "engine/WebBrowser.h"

#include <QSignalSpy>
#include <QWebEnginePage>
#include <memory>

namespace {

using WebBrowserSignals = BrowserFixture;

TEST_F(WebBrowserSignals, ScriptErrorsAreRaisedUnlessSilent)
{
    // The page throws once at load and again on request, then says it is done.
    m_server.serveHtml("/throw", "<title>T</title><script>setTimeout(function () { throw new Error('first'); }, 0);"
                                 "function again(what) { setTimeout(function () { throw new Error(what); }, 0);"
                                 "  setTimeout(function () { document.title = what; }, 50); }</script>");
    QSignalSpy errors(m_browser, &WebBrowser::ScriptError);
    ASSERT_TRUE(open("/throw"));
    ASSERT_TRUE(waitUntil([&] { return errors.count() == 1; }));
    EXPECT_TRUE(errors[0][0].toString().contains("first")) << errors[0][0].toString().toStdString();
    EXPECT_GT(errors[0][1].toInt(), 0);
    EXPECT_EQ(errors[0][2].toString(), m_server.url("/throw"));

    m_browser->setSilent(true);
    m_browser->page()->runJavaScript("again('quiet')");
    ASSERT_TRUE(waitUntil([&] { return m_browser->page()->title() == "quiet"; }));
    EXPECT_EQ(errors.count(), 1);
    m_browser->setSilent(false);
    m_browser->page()->runJavaScript("again('loud')");
    ASSERT_TRUE(waitUntil([&] { return errors.count() == 2; }));
    EXPECT_TRUE(errors[1][0].toString().contains("loud"));
}

TEST_F(WebBrowserSignals, WindowOpenedWithASizeRaisesWindowSetRect)
{
    m_server.serveHtml("/small", "<title>Small</title>");
    m_server.serveHtml("/opener", "<title>Opener</title><script>"
                                  "function openSmall() { window.open('/small', 'small', 'width=300,height=200'); }</script>");
    std::unique_ptr<WebBrowser> popup;
    QRect asked;
    QObject::connect(m_browser, &WebBrowser::NewWindow2, m_browser, [&](WebBrowser*& target, bool& cancel) {
        popup = std::make_unique<WebBrowser>();
        QObject::connect(popup.get(), &WebBrowser::WindowSetRect, popup.get(), [&](const QRect& r) { asked = r; });
        popup->show();
        target = popup.get();
        cancel = false;
    }, Qt::DirectConnection);
    ASSERT_TRUE(open("/opener"));
    m_browser->page()->runJavaScript("openSmall()");
    ASSERT_TRUE(waitUntil([&] { return asked.isValid(); }, 10000));
    EXPECT_EQ(asked.size(), QSize(300, 200));
    ASSERT_TRUE(waitUntil([&] { return popup->page()->title() == "Small"; }));
}

} // namespace
