#include "FrameFixture.h"

#include "popup/modPopup.h"
#include "controls/TabStrip.h"
#include "core/Twips.h"

#include <QAction>
#include <QSignalSpy>
#include <QToolButton>

namespace {

class PopupTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        server.serveHtml("/popup", "<title>Popup</title><a id=l href='/later'>later</a>");
        server.serveHtml("/later", "<title>Later</title>");
        // The opener says when it has no popup: none was given, or it was closed again.
        server.serveHtml("/opener", "<title>Opener</title><script>var w = window.open('/popup', '_blank');"
                                    "var t = setInterval(function () { if (!w || w.closed) {"
                                    "  clearInterval(t); document.title = 'Opener without popup'; } }, 20);"
                                    "</script>");
    }
    void TearDown() override
    {
        ClearPopupURLs();
        FrameTest::TearDown();
    }
    void usePatterns(const QByteArray& lines)
    {
        folder.write("AppData/PopupURLs.txt", lines);
        LoadPopupURLs();
    }
};

TEST_F(PopupTest, MatchingPopupClosesAtOnceAndCapitalsStayOpen)
{
    usePatterns(server.url("/pop").toUtf8() + "*\r\n");
    int tabsSeen = 0;
    QObject::connect(frame->MdiArea(), &QMdiArea::subWindowActivated, frame, [&](QMdiSubWindow*) {
        tabsSeen = qMax(tabsSeen, frame->Tabs()->Count());
    });
    frame->NewBrowserWindow(server.url("/opener"), WindowState::Maximized);
    ASSERT_TRUE(waitForTitle(frame->BrowserWindows()[0], "Opener"));
    // The popup's window and tab existed, and went again before its page loaded.
    ASSERT_TRUE(waitFor([&] { return tabsSeen == 2; }, 10000));
    ASSERT_TRUE(waitFor([&] { return frame->BrowserWindows().size() == 1 && frame->Tabs()->Count() == 1; }));
    ASSERT_TRUE(waitForTitle(frame->BrowserWindows()[0], "Opener without popup"));
    EXPECT_EQ(server.requestCount("/popup"), 0);

    // Patterns match with letter case: the same address in capitals is allowed.
    frame->BrowserWindows()[0]->close();
    ASSERT_TRUE(waitFor([&] { return frame->BrowserWindows().isEmpty(); }));
    usePatterns(server.url("/POP").toUtf8() + "*\r\n");
    frame->NewBrowserWindow(server.url("/opener"), WindowState::Maximized);
    ASSERT_TRUE(waitFor([&] { return frame->BrowserWindows().size() == 2; }));
    EXPECT_TRUE(waitForTitle(frame->BrowserWindows()[1], "Popup"));
}

TEST_F(PopupTest, StarClosesEveryPopupOnlyWhileSmartPopupKillerIsOn)
{
    usePatterns("*\r\n");
    frame->NewBrowserWindow(server.url("/opener"), WindowState::Maximized);
    ASSERT_TRUE(waitForTitle(frame->BrowserWindows()[0], "Opener without popup"));
    EXPECT_EQ(frame->BrowserWindows().size(), 1);

    frame->menu().mnuToolsSmartPopupKiller->trigger(); // off
    ASSERT_FALSE(frame->SmartPopupKiller());
    frame->BrowserWindows()[0]->brwWebBrowser()->Refresh();
    ASSERT_TRUE(waitFor([&] { return frame->BrowserWindows().size() == 2; }));
    frmBrowser* popup = frame->BrowserWindows()[1];
    ASSERT_TRUE(waitForTitle(popup, "Popup"));

    // Later navigations inside an allowed popup are never tested, even with the
    // killer on again.
    frame->menu().mnuToolsSmartPopupKiller->trigger(); // on
    popup->brwWebBrowser()->page()->runJavaScript("document.getElementById('l').click()");
    EXPECT_TRUE(waitForTitle(popup, "Later"));
    EXPECT_EQ(frame->BrowserWindows().size(), 2);
}

TEST_F(PopupTest, KillPopupsNeverCreatesAWindow)
{
    usePatterns("");
    frame->menu().mnuToolsKillPopUps->trigger();
    frame->NewBrowserWindow(server.url("/opener"), WindowState::Maximized);
    // window.open has returned without a window: the page says so.
    ASSERT_TRUE(waitForTitle(frame->BrowserWindows()[0], "Opener without popup"));
    EXPECT_EQ(frame->BrowserWindows().size(), 1);
    EXPECT_EQ(frame->Tabs()->Count(), 1);
    EXPECT_EQ(server.requestCount("/popup"), 0);
}

// However a popup is stopped, the window whose page asked for it says so on its
// status bar, with the address, and opens it once when the notice is clicked.
TEST_F(PopupTest, AStoppedPopupIsNamedOnTheStatusBarAndOpensOnceOnAClick)
{
    // The page tells what each window.open gave it.
    server.serveHtml("/asker", "<title>Asker</title><a id=l target=_blank href='/later'>later</a><script>"
                               "var n = 0; function ask(path) { var w = window.open(path);"
                               "  document.title = 'Asked ' + (++n) + (w ? ' opened' : ' refused'); }"
                               "ask('/popup');</script>");
    struct Case {
        const char* how;
        bool killPopups;
        QByteArray patterns;
    } cases[] = {
        {"Kill Popups", true, ""},
        {"the pop-up list", false, "*\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        usePatterns(c.patterns);
        if (frame->KillPopups() != c.killPopups)
            frame->menu().mnuToolsKillPopUps->trigger();
        ASSERT_EQ(frame->KillPopups(), c.killPopups);
        ASSERT_TRUE(frame->SmartPopupKiller());
        const int popupLoads = server.requestCount("/popup");
        const int laterLoads = server.requestCount("/later");

        frame->NewBrowserWindow(server.url("/asker"), WindowState::Maximized);
        frmBrowser* asker = frame->BrowserWindows().value(0);
        ASSERT_TRUE(asker);
        QToolButton* notice = asker->PopupBlockedPanel();
        // Kill Popups refuses at once; the list closes the popup's window before its page loads.
        ASSERT_TRUE(waitFor([&] { return asker->BlockedPopupAddress() == server.url("/popup"); }));
        EXPECT_TRUE(notice->isVisibleTo(asker));
        EXPECT_TRUE(notice->text().contains(server.url("/popup"))) << notice->text().toStdString();
        ASSERT_TRUE(waitFor([&] { return frame->BrowserWindows().size() == 1; }));
        EXPECT_EQ(server.requestCount("/popup"), popupLoads);

        // A click on a link to a new window is stopped and named the same way.
        asker->brwWebBrowser()->page()->runJavaScript("document.getElementById('l').click()");
        ASSERT_TRUE(waitFor([&] { return asker->BlockedPopupAddress() == server.url("/later"); }));
        EXPECT_TRUE(notice->text().contains(server.url("/later")));
        ASSERT_TRUE(waitFor([&] { return frame->BrowserWindows().size() == 1; }));
        EXPECT_EQ(server.requestCount("/later"), laterLoads);

        // The click opens exactly that address, once, in a window of its own.
        QTest::mouseClick(notice, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return frame->BrowserWindows().size() == 2; }));
        frmBrowser* opened = frame->BrowserWindows().value(1);
        ASSERT_TRUE(waitForTitle(opened, "Later"));
        EXPECT_EQ(opened->brwWebBrowser()->LocationURL(), server.url("/later"));
        EXPECT_EQ(server.requestCount("/later"), laterLoads + 1);
        EXPECT_FALSE(notice->isVisibleTo(asker));
        EXPECT_TRUE(asker->BlockedPopupAddress().isEmpty());

        // The page's next popup is stopped again.
        asker->brwWebBrowser()->page()->runJavaScript("ask('/popup')");
        ASSERT_TRUE(waitFor([&] { return asker->BlockedPopupAddress() == server.url("/popup"); }));
        ASSERT_TRUE(waitFor([&] { return frame->BrowserWindows().size() == 2; }));
        EXPECT_TRUE(notice->isVisibleTo(asker));
        EXPECT_EQ(server.requestCount("/popup"), popupLoads);
        EXPECT_EQ(server.requestCount("/later"), laterLoads + 1);

        // A script address or a blank page is named but not offered: opened as the
        // user's own window it would run what the page put there. (The pop-up list
        // only ever sees a popup's first navigation, which such a window has not.)
        struct NotOffered {
            const char* asked;
            const char* named; // the engine names a script address as the blocked blank page
        } notOffered[] = {{"about:blank", "about:blank"}, {"javascript:document.title='ran'", "about:blank#blocked"}};
        for (const NotOffered& n : notOffered) {
            if (!c.killPopups)
                break;
            asker->brwWebBrowser()->page()->runJavaScript(QStringLiteral("ask(\"%1\")").arg(n.asked));
            ASSERT_TRUE(waitFor([&] { return notice->text().endsWith(QString::fromLatin1(n.named)); }))
                << n.asked << " / " << notice->text().toStdString();
            EXPECT_TRUE(asker->BlockedPopupAddress().isEmpty()) << n.asked;
            EXPECT_FALSE(notice->isEnabled()) << n.asked;
            QTest::mouseClick(notice, Qt::LeftButton);
            EXPECT_EQ(frame->BrowserWindows().size(), 2) << n.asked;
        }

        // A new load of the page takes the old notice away.
        asker->brwWebBrowser()->Navigate(server.url("/later"));
        ASSERT_TRUE(waitForTitle(asker, "Later"));
        EXPECT_FALSE(notice->isVisibleTo(asker));

        frame->Commands()->CloseAll();
        ASSERT_TRUE(waitFor([&] { return frame->BrowserWindows().isEmpty(); }));
    }
}

TEST_F(PopupTest, PopupGetsTheSizeThePageAskedFor)
{
    usePatterns("");
    server.serveHtml("/sized", "<title>Sized</title><script>window.open('/popup', 'small', 'width=300,height=200');</script>");
    frame->NewBrowserWindow(server.url("/sized"), WindowState::Maximized);
    ASSERT_TRUE(waitFor([&] { return frame->BrowserWindows().size() == 2; }));
    frmBrowser* popup = frame->BrowserWindows()[1];
    ASSERT_TRUE(waitForTitle(popup, "Popup"));
    // The window fits around a 300 by 200 page, not the designed window size.
    const QSize expected(300 + Twips::toPixelsX(850, popup), 200 + Twips::toPixelsY(885, popup));
    EXPECT_TRUE(waitFor([&] { return popup->size() == expected; }, 5000))
        << popup->width() << "x" << popup->height() << " instead of " << expected.width() << "x" << expected.height();
    EXPECT_FALSE(popup->isMaximized());
    EXPECT_GE(popup->brwWebBrowser()->width(), 300);
    EXPECT_GE(popup->brwWebBrowser()->height(), 200);

    // A popup without a size keeps the designed size.
    server.serveHtml("/plain", "<title>Plain</title><script>window.open('/later', 'big');</script>");
    frame->NewBrowserWindow(server.url("/plain"), WindowState::Maximized);
    ASSERT_TRUE(waitFor([&] { return frame->BrowserWindows().size() == 4; }));
    frmBrowser* plain = frame->BrowserWindows()[3];
    ASSERT_TRUE(waitForTitle(plain, "Later"));
    EXPECT_EQ(plain->size(), QSize(Twips::toPixelsX(8145, plain), Twips::toPixelsY(5790, plain)));
}

} // namespace
