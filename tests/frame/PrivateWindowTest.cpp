// Private windows: their pages run on an off-the-record profile of their own that
// every private window and the windows they open share, nothing of them reaches
// the history, the session, the closed windows or the address bar's list, and
// closing the last one forgets their cookies. Through the real frame and engine on
// loopback pages.

#include "FrameFixture.h"

#include "controls/TabStrip.h"
#include "controls/brwURL.h"
#include "core/AppPaths.h"
#include "core/Settings.h"
#include "core/modINI.h"
#include "core/modSpecialFunctions.h"
#include "engine/InternetSettings.h"
#include "frame/SessionFile.h"
#include "frame/SiteZoom.h"
#include "history/HistoryStore.h"
#include "options/frmInternetOptions.h"

#include <QAction>
#include <QNetworkCookie>
#include <QScopeGuard>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace {

class PrivateWindowTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        WriteINI("Options", "Show-Splash", "0", SettingsFile);
        WriteINI("Settings", "AskOnExit", "0", SettingsFile);
        server.serveHtml("/home", "<title>Home</title>");
        SetHomePage(server.url("/home"));
        // Sets a cookie that outlives the run, and opens a window from a link.
        test_support::HttpResponse set;
        set.body = "<title>Cookie Setter Page</title><a id=l href='/check-popup' target='_blank'>open</a>";
        set.headers << qMakePair(QByteArray("Set-Cookie"), QByteArray("secret=1; Max-Age=3600; Path=/"));
        server.serve("/set", set);
        // Every /check... page: what Cookie header its request carried.
        for (const QByteArray path : {"/check-popup", "/check-normal", "/check-after"})
            server.serve(path, [this, path](const test_support::HttpRequest& request) {
                cookieSent[path] = request.headers.value("cookie");
                test_support::HttpResponse r;
                r.body = "<title>Check</title>";
                return r;
            });
    }

    frmBrowser* lastWindow() const { return frame->BrowserWindows().isEmpty() ? nullptr : frame->BrowserWindows().last(); }
    static QWebEngineProfile* profileOf(frmBrowser* w) { return w->brwWebBrowser()->page()->profile(); }

    QMap<QByteArray, QByteArray> cookieSent;
};

TEST_F(PrivateWindowTest, NothingOfAPrivateWindowIsKeptAndClosingTheLastForgetsItsCookies)
{
    // Cookies the normal profile takes, as they come.
    QStringList normalCookies;
    QObject::connect(BrowserProfile::get()->cookieStore(), &QWebEngineCookieStore::cookieAdded, frame,
                     [&](const QNetworkCookie& c) { normalCookies << QString::fromLatin1(c.name()); });
    // The program's start, with its session: a normal window.
    server.serveHtml("/normal", "<title>Normal</title>");
    frame->Load(server.url("/normal"));
    const QPointer<frmBrowser> normal = lastWindow();
    ASSERT_TRUE(normal && waitForTitle(normal, "Normal"));
    EXPECT_FALSE(normal->IsPrivate());

    frame->NewPrivateWindow(server.url("/set"), WindowState::Normal);
    const QPointer<frmBrowser> priv = lastWindow();
    ASSERT_TRUE(priv && priv != normal && priv->IsPrivate());
    ASSERT_TRUE(waitForTitle(priv, "Private - Cookie Setter Page"));
    QWebEngineProfile* privateProfile = profileOf(priv);
    EXPECT_TRUE(privateProfile->isOffTheRecord());
    EXPECT_NE(privateProfile, BrowserProfile::get());
    // Caption and tab say so; the tab keeps the title's first ten characters.
    EXPECT_EQ(priv->PageTitle(), "Cookie Setter Page");
    EXPECT_EQ(frame->Tabs()->Button(priv->Key())->text(), "Private: Cookie Set...");
    EXPECT_EQ(frame->Tabs()->Button(normal->Key())->text(), "Normal");

    // A window its link opens is private, on the same profile: the cookie goes along.
    priv->brwWebBrowser()->page()->runJavaScript("document.getElementById('l').click()");
    ASSERT_TRUE(waitFor([&] { return frame->BrowserWindows().size() == 3; }));
    const QPointer<frmBrowser> popup = lastWindow();
    ASSERT_TRUE(waitForTitle(popup, "Private - Check"));
    EXPECT_TRUE(popup->IsPrivate());
    EXPECT_EQ(profileOf(popup), privateProfile);
    EXPECT_EQ(cookieSent.value("/check-popup"), "secret=1");
    // So is a copy of a private window (Window > New Window with it active).
    frame->MdiArea()->setActiveSubWindow(priv);
    frame->menu().mnuWindowNewWindow->trigger();
    ASSERT_TRUE(waitFor([&] { return frame->BrowserWindows().size() == 4; }));
    const QPointer<frmBrowser> copy = lastWindow();
    EXPECT_TRUE(copy->IsPrivate());
    EXPECT_EQ(profileOf(copy), privateProfile);
    ASSERT_TRUE(waitForTitle(copy, "Private - Cookie Setter Page"));

    // Zoomed, a private window keeps the zoom to itself: the site's zoom is not
    // written, and the normal window of the same site stays as it was.
    frame->MdiArea()->setActiveSubWindow(priv);
    frame->menu().mnuViewZoomIn->trigger();
    EXPECT_GT(priv->brwWebBrowser()->zoomFactor(), 1.0);
    EXPECT_EQ(SiteZoom(SiteZoomPath()).zoom(QStringLiteral("127.0.0.1")), 0.0);
    EXPECT_EQ(normal->brwWebBrowser()->zoomFactor(), 1.0);

    // The normal window never sees the cookie, nor does its profile take it.
    normal->brwWebBrowser()->Navigate(server.url("/check-normal"));
    ASSERT_TRUE(waitForTitle(normal, "Check"));
    ASSERT_TRUE(cookieSent.contains("/check-normal"));
    EXPECT_EQ(cookieSent.value("/check-normal"), QByteArray());
    EXPECT_FALSE(normalCookies.contains("secret"));

    // The history, the address bar's list and the session know the normal pages alone.
    frame->History()->flush();
    EXPECT_TRUE(frame->History()->page(server.url("/check-normal")).has_value());
    for (const char* path : {"/set", "/check-popup"})
        EXPECT_FALSE(frame->History()->page(server.url(path)).has_value()) << path;
    brwURL* bar = frame->AddressBar();
    const auto listed = [bar] {
        QStringList list;
        for (int i = 0; i < bar->ListCount(); ++i)
            list << bar->List(i);
        return list;
    };
    // (Added a moment after each visit; the private ones came first.)
    ASSERT_TRUE(waitFor([&] { return listed().contains(server.url("/check-normal")); }));
    EXPECT_EQ(listed().join(QLatin1Char(' ')).toStdString(),
              QStringList({server.url("/check-normal"), server.url("/normal")}).join(QLatin1Char(' ')).toStdString());
    frame->Session()->Save();
    Session stored;
    ASSERT_EQ(SessionFile::read(SessionPath(), &stored), SessionFile::ReadResult::Ok);
    ASSERT_EQ(stored.windows.size(), 1);
    EXPECT_EQ(stored.windows[0].address, server.url("/check-normal"));

    // Closed, the private windows are not offered again. Closing the last one ends
    // what they shared at once: a private window opened in the same moment, while
    // the closed ones are still on their way out, starts without the cookie.
    const QPointer<QWebEngineProfile> closedProfile = privateProfile;
    for (frmBrowser* w : {priv.data(), popup.data(), copy.data()})
        w->close();
    EXPECT_TRUE(frame->Commands()->RecentlyClosed().isEmpty());
    frame->NewPrivateWindow(server.url("/check-after"), WindowState::Normal);
    const QPointer<frmBrowser> fresh = lastWindow();
    ASSERT_TRUE(fresh && fresh->IsPrivate());
    ASSERT_TRUE(waitForTitle(fresh, "Private - Check"));
    EXPECT_EQ(cookieSent.value("/check-after", "none"), QByteArray());
    // The old profile goes once its pages have gone.
    EXPECT_TRUE(waitFor([&] { return closedProfile.isNull(); }));
    EXPECT_EQ(frame->BrowserWindows().size(), 2);

    // (A normal window closed is offered again: the list works.)
    normal->close();
    ASSERT_EQ(frame->Commands()->RecentlyClosed().windows().size(), 1);
    EXPECT_EQ(frame->Commands()->RecentlyClosed().windows()[0].address, server.url("/check-normal"));
}

TEST_F(PrivateWindowTest, CtrlShiftNInAPageOpensAPrivateWindowOfTheHomePage)
{
    frame->NewBrowserWindow(server.url("/home"), WindowState::Maximized);
    const QPointer<frmBrowser> normal = lastWindow();
    ASSERT_TRUE(normal && waitForTitle(normal, "Home"));
    QWidget* page = normal->brwWebBrowser()->focusProxy();
    ASSERT_TRUE(page);
    page->setFocus();
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == page; }));
    QTest::keyClick(page, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(waitFor([&] { return frame->BrowserWindows().size() == 2; }));
    const QPointer<frmBrowser> priv = lastWindow();
    EXPECT_TRUE(priv->IsPrivate());
    EXPECT_TRUE(waitForTitle(priv, "Private - Home"));
    // The same command as the menu shows it.
    EXPECT_EQ(frame->menu().mnuFileNewPrivate->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
}

TEST_F(PrivateWindowTest, TheMarkerComesFromTheLanguageFile)
{
    folder.write("AppData/Languages/Test.ini",
                 "[frmBrowser]\r\nPrivateCaption=%1 (privat)\r\nPrivateTab=P %1\r\nTabLoading=Laden\r\n");
    const QString previous = CurrentLanguage;
    const auto restore = qScopeGuard([&] { CurrentLanguage = previous; });
    CurrentLanguage = QStringLiteral("Test");
    frame->NewPrivateWindow(server.url("/home"), WindowState::Maximized);
    const QPointer<frmBrowser> priv = lastWindow();
    ASSERT_TRUE(priv);
    EXPECT_EQ(frame->Tabs()->Button(priv->Key())->text(), "P Laden");
    EXPECT_TRUE(waitForTitle(priv, "Home (privat)"));
    EXPECT_EQ(frame->Tabs()->Button(priv->Key())->text(), "P Home");
}

TEST_F(PrivateWindowTest, PrivatePagesHaveTheInternetOptionsOfTheOthers)
{
    // The shared profile is the whole test program's: its defaults come back.
    const auto restore = qScopeGuard([] { InternetSettings().applyTo(BrowserProfile::get()); });
    // As the start applies the stored options: scripts off, larger text.
    InternetSettings chosen;
    chosen.javaScript = false;
    chosen.defaultFontSize = 20;
    chosen.applyTo(BrowserProfile::get());
    frame->NewPrivateWindow(server.url("/home"), WindowState::Maximized);
    const QPointer<frmBrowser> priv = lastWindow();
    ASSERT_TRUE(priv && priv->IsPrivate());
    const QWebEngineSettings* settings = profileOf(priv)->settings();
    EXPECT_FALSE(settings->testAttribute(QWebEngineSettings::JavascriptEnabled));
    EXPECT_EQ(settings->fontSize(QWebEngineSettings::DefaultFontSize), 20);

    // Changed in Internet Options while the private window is open: it follows.
    frmInternetOptions dialog(frame, frmInternetOptions::Advanced);
    InternetSettings changed = dialog.settings();
    changed.javaScript = true;
    changed.defaultFontSize = 14;
    dialog.setSettings(changed);
    dialog.accept();
    EXPECT_TRUE(settings->testAttribute(QWebEngineSettings::JavascriptEnabled));
    EXPECT_EQ(settings->fontSize(QWebEngineSettings::DefaultFontSize), 14);
}

} // namespace
