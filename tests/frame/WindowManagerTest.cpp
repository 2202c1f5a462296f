/*
 * Tests of how the frame manages its browser windows, each run against the fixture's `frame`, a
 * loopback `server` that serves small HTML pages, and `boxes`, which records message boxes and
 * answers them from a queue. Each test opens windows through the frame's own calls, then checks
 * the window list, the tab strip's buttons, the address bar and the menus. Since pages load
 * asynchronously, checks that depend on a load go through `waitFor` or `waitForTitle` before they
 * assert. `TitleRules` is the one test that needs no frame; it calls the two caption helpers
 * directly.
 */
#include "FrameFixture.h"

#include "controls/brwURL.h"
#include "core/Settings.h"
#include "core/modINI.h"
#include "controls/TabStrip.h"

#include <QToolButton>
#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>

namespace {

// Worked example: TrimBlanks only drops outer blanks, so "  my   home page " gives "my   home
// page" (14 characters). TabCaption also capitalises each word and replaces each pair of blanks
// once, so three blanks become two, giving "My  Home Page" (13 characters). It keeps the first
// ten, "My  Home P", and adds "...". A title of exactly ten characters is left whole.
TEST(TitleRules, TabCaptionAndToolTip)
{
    const struct {
        const char* title;
        const char* caption;
        const char* trimmed;
    } cases[] = {
        {"  my   home page ", "My  Home P...", "my   home page"},
        {"abcdefghij", "Abcdefghij", "abcdefghij"},   // exactly ten: whole
        {"abcdefghijk", "Abcdefghij...", "abcdefghijk"},
        {"HELLO world", "Hello Worl...", "HELLO world"},
        {"a    b", "A  B", "a    b"},                 // four blanks fold to two in one pass
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(frmBrowser::TabCaption(c.title), QString::fromLatin1(c.caption)) << c.title;
        EXPECT_EQ(frmBrowser::TrimBlanks(c.title), QString::fromLatin1(c.trimmed)) << c.title;
    }
}

// The title is longer than ten characters, so the tab button shows the shortened caption while its
// tooltip keeps the full title.
TEST_F(FrameTest, PageTitleNamesWindowTabAndToolTip)
{
    server.serveHtml("/t", "<html><head><title>Hello Wonderful World</title></head><body>x</body></html>");
    frame->NewBrowserWindow(server.url("/t"), frame->NewWindowState());
    frmBrowser* w = frame->ActiveBrowser();
    ASSERT_TRUE(w);
    // This is checked right after the window opens, before any title has arrived, so the button
    // still shows the placeholder text.
    EXPECT_EQ(frame->Tabs()->Button(w->Key())->text(), "Loading...");
    ASSERT_TRUE(waitForTitle(w, "Hello Wonderful World"));
    QAction* tab = frame->Tabs()->Button(w->Key());
    EXPECT_EQ(tab->text(), "Hello Wond...");
    EXPECT_EQ(tab->toolTip(), "Hello Wonderful World");
    EXPECT_TRUE(w->Key().startsWith('X'));
}

// NewWindowState is asked afresh for each window, so the second answer differs once a window
// exists.
TEST_F(FrameTest, FirstWindowMaximisedLaterOnesNormal)
{
    server.serveHtml("/a", "<title>A</title>");
    frame->NewBrowserWindow(server.url("/a"), frame->NewWindowState());
    ASSERT_EQ(frame->BrowserWindows().size(), 1);
    EXPECT_TRUE(frame->BrowserWindows()[0]->isMaximized());
    frame->NewBrowserWindow(server.url("/a"), frame->NewWindowState());
    ASSERT_EQ(frame->BrowserWindows().size(), 2);
    EXPECT_FALSE(frame->BrowserWindows()[1]->isMaximized());
    EXPECT_EQ(frame->Tabs()->Count(), 2);
}

// A middle click on a tab button closes that window, and only that one; the
// left click still only brings it forward.
TEST_F(FrameTest, MiddleClickOnATabButtonClosesItsWindow)
{
    frmBrowser* a = openPage("/a", "A", frame->NewWindowState());
    ASSERT_TRUE(a);
    frmBrowser* b = openPage("/b", "B", frame->NewWindowState());
    ASSERT_TRUE(b);
    // The click needs a real button widget on screen; until the strip has laid it out,
    // ButtonWidget may be null or hidden.
    ASSERT_TRUE(waitFor([&] { return frame->Tabs()->ButtonWidget(a->Key()) && frame->Tabs()->ButtonWidget(a->Key())->isVisible(); }));

    QTest::mouseClick(frame->Tabs()->ButtonWidget(a->Key()), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return frame->ActiveBrowser() == a; }));
    EXPECT_EQ(frame->BrowserWindows().size(), 2);

    // The key is copied first, because the window it belongs to is gone after the middle click.
    const QString closing = a->Key();
    QTest::mouseClick(frame->Tabs()->ButtonWidget(closing), Qt::MiddleButton);
    ASSERT_TRUE(waitFor([&] { return frame->BrowserWindows().size() == 1; }));
    EXPECT_EQ(frame->BrowserWindows().first(), b);
    EXPECT_EQ(frame->Tabs()->Count(), 1);
    EXPECT_EQ(frame->Tabs()->Button(closing), nullptr);
}

// NavigateActive behaves differently depending on whether a window exists: with none it opens one,
// and with one it reuses it.
TEST_F(FrameTest, NavigateActiveWithoutWindowOpensMaximisedOne)
{
    server.serveHtml("/n", "<title>N</title>");
    frame->NavigateActive(server.url("/n"));
    ASSERT_EQ(frame->BrowserWindows().size(), 1);
    EXPECT_TRUE(frame->BrowserWindows()[0]->isMaximized());
    EXPECT_TRUE(server.waitForRequest("/n"));
    // With a window open, the same window shows the next address.
    server.serveHtml("/m", "<title>M</title>");
    frame->NavigateActive(server.url("/m"));
    EXPECT_TRUE(server.waitForRequest("/m"));
    EXPECT_EQ(frame->BrowserWindows().size(), 1);
}

TEST_F(FrameTest, EmptyAddressOpensHomePageAndEmptyHomeNavigatesNowhere)
{
    server.serveHtml("/home", "<title>Home</title>");
    // The home address is read from the settings file, so it is written there before the window
    // opens with an empty address.
    WriteINI("Settings", "Home-URL", server.url("/home"), SettingsFile);
    frame->NewBrowserWindow(QString(), WindowState::Maximized);
    EXPECT_TRUE(server.waitForRequest("/home"));

    WriteINI("Settings", "Home-URL", "", SettingsFile);
    frame->NewBrowserWindow(QString(), WindowState::Normal);
    // The window is taken here, before the next window is added and becomes last().
    frmBrowser* w = frame->BrowserWindows().last();
    // Had the empty page asked for anything, it would have by the time another
    // window's page has loaded.
    server.serveHtml("/later", "<title>Later</title>");
    frame->NewBrowserWindow(server.url("/later"), WindowState::Normal);
    ASSERT_TRUE(waitForTitle(frame->BrowserWindows().last(), "Later"));
    EXPECT_TRUE(w->brwWebBrowser()->LocationURL().isEmpty());
    EXPECT_FALSE(w->brwWebBrowser()->HasDocument());
    // No page ever loaded, so no title replaced the placeholder caption.
    EXPECT_EQ(frame->Tabs()->Button(w->Key())->text(), "Loading...");
}

TEST_F(FrameTest, PopupOpensSecondWindowAndKillPopupsSuppressesIt)
{
    // The opener says when it has no popup: none was given, or it was closed again.
    server.serveHtml("/opener", "<title>Opener</title><script>var w = window.open('/popup', '_blank');"
                                "var t = setInterval(function () { if (!w || w.closed) {"
                                "  clearInterval(t); document.title = 'Opener without popup'; } }, 20);</script>");
    server.serveHtml("/popup", "<title>Popup</title>");

    frame->NewBrowserWindow(server.url("/opener"), WindowState::Maximized);
    ASSERT_TRUE(waitFor([&] { return frame->BrowserWindows().size() == 2; }));
    frmBrowser* popup = frame->BrowserWindows()[1];
    EXPECT_TRUE(server.waitForRequest("/popup"));
    ASSERT_TRUE(waitForTitle(popup, "Popup"));
    EXPECT_FALSE(popup->Popup); // the first navigation was examined
    EXPECT_TRUE(popup->brwWebBrowser()->RegisterAsBrowser());
    EXPECT_EQ(frame->Tabs()->Count(), 2);

    for (frmBrowser* w : frame->BrowserWindows())
        w->close();
    ASSERT_TRUE(waitFor([&] { return frame->BrowserWindows().isEmpty(); }));

    // With popups killed, the opener's script sees no window, or one already closed, and sets its
    // title. The count of 1 is the request from the first run, so the suppressed popup fetched
    // nothing.
    frame->menu().mnuToolsKillPopUps->setChecked(true);
    frame->NewBrowserWindow(server.url("/opener"), WindowState::Maximized);
    ASSERT_TRUE(waitForTitle(frame->BrowserWindows()[0], "Opener without popup"));
    EXPECT_EQ(frame->BrowserWindows().size(), 1);
    EXPECT_EQ(frame->Tabs()->Count(), 1);
    EXPECT_EQ(server.requestCount("/popup"), 1);
}

TEST_F(FrameTest, WindowCloseAsksAndNoKeepsTheWindow)
{
    server.serveHtml("/c", "<title>C</title>");
    frame->NewBrowserWindow(server.url("/c"), WindowState::Maximized);
    frmBrowser* w = frame->ActiveBrowser();
    ASSERT_TRUE(waitForTitle(w, "C"));
    const QString key = w->Key();

    // The answer is queued before the script runs, because the box is answered while the engine's
    // close request is still being handled.
    boxes.queueAnswer(MessageBox::No);
    w->brwWebBrowser()->page()->runJavaScript("window.close()");
    ASSERT_TRUE(waitFor([&] { return boxes.shown().size() == 1; }));
    EXPECT_EQ(boxes.shown()[0].text, "This window is attempting to close itself!\r\nDo you want to allow this?");
    EXPECT_EQ(boxes.shown()[0].title, "Allow Window Close?");
    EXPECT_EQ(boxes.shown()[0].buttons, MessageBox::Buttons::YesNo);
    // The answer was taken inside the engine's close request; a No leaves nothing pending.
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->BrowserWindows().size(), 1);

    boxes.queueAnswer(MessageBox::Yes);
    w->brwWebBrowser()->page()->runJavaScript("window.close()");
    ASSERT_TRUE(waitFor([&] { return frame->BrowserWindows().isEmpty(); }));
    EXPECT_EQ(frame->Tabs()->Button(key), nullptr);
}

TEST_F(FrameTest, FirstNavigationToEmptyHostIsCancelledLaterOnesAreNot)
{
    // An address with an empty host, which the navigation handler refuses on a window's first
    // navigation.
    frame->NewBrowserWindow("http:///", WindowState::Maximized);
    frmBrowser* w = frame->ActiveBrowser();
    ASSERT_TRUE(w);
    // The handler refused it before the engine was asked: nothing is loading.
    EXPECT_FALSE(w->brwWebBrowser()->Busy());
    EXPECT_FALSE(w->brwWebBrowser()->HasDocument());

    // Once a page shows, the handler no longer cancels that address.
    server.serveHtml("/p", "<title>P</title>");
    w->brwWebBrowser()->Navigate(server.url("/p"));
    ASSERT_TRUE(waitForTitle(w, "P"));
    // It starts true, so the expectation also fails if the signal never fires.
    bool cancelled = true;
    QObject::connect(w->brwWebBrowser(), &WebBrowser::BeforeNavigate2, w,
            [&](const QString&, NavigationDecision& decision) { cancelled = decision.Cancel; }, Qt::DirectConnection);
    w->brwWebBrowser()->Navigate("http:///");
    EXPECT_FALSE(cancelled);
}

TEST_F(FrameTest, TabClickRestoresMinimisedWindowAndCloseAllClosesEverything)
{
    server.serveHtml("/1", "<title>One</title>");
    server.serveHtml("/2", "<title>Two</title>");
    frame->NewBrowserWindow(server.url("/1"), WindowState::Normal);
    frame->NewBrowserWindow(server.url("/2"), WindowState::Normal);
    frmBrowser* first = frame->BrowserWindows()[0];
    frmBrowser* second = frame->BrowserWindows()[1];
    ASSERT_TRUE(waitForTitle(first, "One"));
    // The first window is minimised and the second made active, so triggering the first tab has to
    // both restore and activate it.
    first->showMinimized();
    frame->MdiArea()->setActiveSubWindow(second);

    frame->Tabs()->Button(first->Key())->trigger();
    EXPECT_FALSE(first->isMinimized());
    EXPECT_EQ(frame->ActiveBrowser(), first);
    EXPECT_TRUE(frame->Tabs()->Pressed(first->Key()));
    EXPECT_FALSE(frame->Tabs()->Pressed(second->Key()));
    // The address bar follows the window that was brought forward.
    EXPECT_EQ(frame->AddressBar()->Text(), server.url("/1"));

    // Close All gets no answer queued in this test, and it ends with both windows closed and the
    // tab strip empty.
    frame->menu().mnuFileCloseAll->trigger();
    ASSERT_TRUE(waitFor([&] { return frame->BrowserWindows().isEmpty(); }));
    EXPECT_EQ(frame->Tabs()->Count(), 0);
}

TEST_F(FrameTest, NavigationCompletePutsAddressOnTopOfAddressList)
{
    server.serveHtml("/x", "<title>X</title>");
    server.serveHtml("/y", "<title>Y</title>");
    frame->NewBrowserWindow(server.url("/x"), WindowState::Maximized);
    frmBrowser* w = frame->ActiveBrowser();
    ASSERT_TRUE(waitForTitle(w, "X"));
    w->brwWebBrowser()->Navigate(server.url("/y"));
    ASSERT_TRUE(waitForTitle(w, "Y"));
    // The latest completed address goes to the top, pushing the earlier one down to index 1.
    ASSERT_GE(frame->AddressBar()->ListCount(), 2);
    EXPECT_EQ(frame->AddressBar()->List(0), server.url("/y"));
    EXPECT_EQ(frame->AddressBar()->List(1), server.url("/x"));
}

TEST_F(FrameTest, WindowMenuEnablingFollowsActiveWindow)
{
    QMenu* menu = frame->menu().mnuWindow;
    // Emitting aboutToShow runs the menu's enabling update without opening the menu. With no
    // window, Cascade is disabled and only New Window stays available.
    emit menu->aboutToShow();
    EXPECT_FALSE(frame->menu().mnuWindowCascade->isEnabled());
    EXPECT_TRUE(frame->menu().mnuWindowNewWindow->isEnabled());
    server.serveHtml("/w", "<title>W</title>");
    frame->NewBrowserWindow(server.url("/w"), WindowState::Maximized);
    emit menu->aboutToShow();
    const MainMenu& m = frame->menu();
    // Once a window exists, every window-arranging item turns on.
    for (QAction* a : {m.mnuWindowMinimizeAll, m.mnuWindowRestoreAll, m.mnuWindowCascade, m.mnuWindowTileHorizontal,
                       m.mnuWindowTileVertical, m.mnuWindowCloseAll})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
}

} // namespace
