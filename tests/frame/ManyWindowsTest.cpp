// Many windows: a long profile opens every window at once and loads the pages a
// few at a time; pages the user cannot see give their resources back and come
// back when shown.

#include "FrameFixture.h"

#include "controls/TabStrip.h"
#include "controls/brwURL.h"
#include "core/Settings.h"
#include "core/modINI.h"

#include "engine/PageLifecycle.h"
#include "engine/PageLoadQueue.h"
#include "profiles/ProfileCommands.h"

#include <QHash>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTimer>
#include <QWebEnginePage>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Counts the page views of browser windows as they are shown, while it lives.
struct ShowWatch : QObject {
    int count = 0;
    ShowWatch() { qApp->installEventFilter(this); }
    ~ShowWatch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<WebBrowser*>(watched))
            ++count;
        return false;
    }
};

class ManyWindowsTest : public FrameTest
{
protected:
    QString writeProfile(const QString& name, const QStringList& addresses)
    {
        QByteArray text = "[Profile_URLS]\r\n";
        for (int i = 0; i < addresses.size(); ++i)
            text += "URL" + QByteArray::number(i + 1) + "=" + addresses[i].toUtf8() + "\r\n";
        text += "[URL_Count]\r\nCount=" + QByteArray::number(addresses.size()) + "\r\n";
        folder.write("Profiles/" + name, text);
        return folder.file("Profiles/" + name);
    }
    // count pages <prefix>1 ... <prefix>N, each titled <title>N and answered delayMs
    // after it is asked for; returns their addresses.
    QStringList serveSlowPages(const QByteArray& prefix, const QByteArray& title, int count, int delayMs)
    {
        QStringList addresses;
        for (int i = 1; i <= count; ++i) {
            const QByteArray path = prefix + QByteArray::number(i);
            test_support::HttpResponse page;
            page.body = "<title>" + title + QByteArray::number(i) + "</title>";
            page.delayMs = delayMs;
            server.serve(path, page);
            addresses << server.url(QString::fromLatin1(path));
        }
        return addresses;
    }
};

TEST_F(ManyWindowsTest, ThirtyAddressesOpenAsThirtyWindowsAtOnceAndLoadAFewAtATime)
{
    // Each page takes a while to come, so loads that run together overlap at the
    // server, which counts them.
    const QStringList addresses = serveSlowPages("/p", "Page ", 30, 300);
    frame->Loads()->setLimit(3);

    // No page shows before the last window is open: each new window covers the
    // one before, and the engine readies every page that shows even for a moment.
    ShowWatch shows;
    ASSERT_TRUE(OpenProfile(writeProfile("thirty.cvp", addresses), false, *frame));
    EXPECT_EQ(shows.count, 0);
    // Every window is there as the call returns, in profile order, captioned with
    // its address and reporting it, loaded or not.
    const QList<frmBrowser*> windows = frame->BrowserWindows();
    ASSERT_EQ(windows.size(), 30);
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(windows[i]->windowTitle(), addresses[i]);
        EXPECT_EQ(windows[i]->brwWebBrowser()->LocationURL(), addresses[i]);
    }

    ASSERT_TRUE(waitFor([&] {
        for (int i = 1; i <= 30; ++i)
            if (server.requestCount("/p" + QByteArray::number(i)) == 0)
                return false;
        return server.openDelayed() == 0;
    }, 60000)) << [&] {
        std::string paths;
        for (const auto& r : server.requests())
            paths += r.path.toStdString() + " ";
        return paths;
    }();
    EXPECT_LE(server.peakOpenDelayed(), 3);
    EXPECT_GE(server.peakOpenDelayed(), 2); // they did load side by side
    // Then the top window's page shows.
    EXPECT_TRUE(waitFor([&] { return windows.last()->brwWebBrowser()->isVisible(); }));
    EXPECT_LE(frame->Loads()->peakRunning(), 3);
    // Each page once: nothing was loaded twice on the way.
    for (int i = 1; i <= 30; ++i)
        EXPECT_EQ(server.requestCount("/p" + QByteArray::number(i)), 1) << i;
}

TEST_F(ManyWindowsTest, TheActiveWindowLoadsFirstAndAWindowBroughtForwardAtOnce)
{
    const QStringList addresses = serveSlowPages("/q", "Q", 12, 1500);
    frame->Loads()->setLimit(1);
    ASSERT_TRUE(OpenProfile(writeProfile("twelve.cvp", addresses), false, *frame));
    const QList<frmBrowser*> windows = frame->BrowserWindows();
    ASSERT_EQ(windows.size(), 12);
    // The cascade leaves the last window on top and active: after whatever started
    // while the windows opened, it is the next to load.
    ASSERT_TRUE(waitFor([&] { return server.requestCount("/q12") == 1; }));
    // The user brings the fifth window forward: it loads at once, beside the one
    // loading now, before the others waiting.
    ASSERT_TRUE(windows[4]->brwWebBrowser()->NavigationPending());
    frame->MdiArea()->setActiveSubWindow(windows[4]);
    EXPECT_FALSE(windows[4]->brwWebBrowser()->NavigationPending());
    ASSERT_TRUE(server.waitForRequest("/q5"));
    ASSERT_TRUE(waitFor([&] { return frame->Loads()->waiting() == 0 && frame->Loads()->running() == 0; }, 60000));
}

TEST_F(ManyWindowsTest, ACoveredWindowIsDiscardedAndReloadsItsAddressWhenShownAgain)
{
    server.serveHtml("/under", "<title>Under</title><p style='height:3000px'>tall</p>");
    server.serveHtml("/over", "<title>Over</title>");
    frame->NewBrowserWindow(server.url("/under"), WindowState::Normal);
    frmBrowser* under = frame->BrowserWindows().last();
    ASSERT_TRUE(waitForTitle(under, QStringLiteral("Under")));
    // Scrolled while it shows: a new window takes the next cascade place, over
    // most of this one, which may then be frozen.
    QWebEnginePage* page = under->brwWebBrowser()->page();
    page->runJavaScript(QStringLiteral("window.scrollTo(0, 700)"));
    ASSERT_TRUE(waitFor([&] { return page->scrollPosition().y() > 600; }));
    frame->NewBrowserWindow(server.url("/over"), WindowState::Normal);
    frmBrowser* over = frame->BrowserWindows().last();
    ASSERT_TRUE(waitForTitle(over, QStringLiteral("Over")));

    // Short thresholds for the test (the page has a second to tell the engine where
    // it stands before it goes); the window on top covers the other whole.
    qRegisterMetaType<WebBrowser*>();
    QSignalSpy discarded(frame->Lifecycle(), &PageLifecycle::discarded);
    frame->Lifecycle()->setThresholds(100, 1500, 50);
    over->showMaximized();
    frame->UpdateWindowCover();
    EXPECT_TRUE(frame->Lifecycle()->covered(under->brwWebBrowser()));
    EXPECT_FALSE(frame->Lifecycle()->covered(over->brwWebBrowser()));
    ASSERT_TRUE(waitFor([&] { return page->lifecycleState() == QWebEnginePage::LifecycleState::Discarded; }));
    EXPECT_EQ(discarded.size(), 1);
    EXPECT_EQ(page->lifecycleState(), QWebEnginePage::LifecycleState::Discarded);
    EXPECT_EQ(over->brwWebBrowser()->page()->lifecycleState(), QWebEnginePage::LifecycleState::Active);
    EXPECT_EQ(under->brwWebBrowser()->LocationURL(), server.url("/under"));
    EXPECT_EQ(server.requestCount("/under"), 1);

    // Shown again: the page loads its address anew and comes back where it was.
    emit frame->Tabs()->ButtonClick(under->Key()); // the button's click
    over->showMinimized();
    frame->UpdateWindowCover();
    EXPECT_FALSE(frame->Lifecycle()->covered(under->brwWebBrowser()));
    ASSERT_TRUE(waitFor([&] { return server.requestCount("/under") == 2; }));
    EXPECT_EQ(page->lifecycleState(), QWebEnginePage::LifecycleState::Active);
    ASSERT_TRUE(waitForTitle(under, QStringLiteral("Under")));
    EXPECT_TRUE(waitFor([&] { return page->scrollPosition().y() > 600; }))
        << "scrolled to " << page->scrollPosition().y();
}

TEST_F(ManyWindowsTest, APageHoldingTypedFormTextIsNeverDiscarded)
{
    // The field holds text other than the page's own: as if the user had typed it.
    server.serveHtml("/form", "<input id=f value=''><script>onload = () => {"
                              " document.getElementById('f').value = 'draft'; document.title = 'typed'; }</script>");
    server.serveHtml("/plain", "<title>Plain</title>");
    server.serveHtml("/top", "<title>Top</title>");
    frame->NewBrowserWindow(server.url("/plain"), WindowState::Normal);
    frmBrowser* plain = frame->BrowserWindows().last();
    ASSERT_TRUE(waitForTitle(plain, QStringLiteral("Plain")));
    frame->NewBrowserWindow(server.url("/form"), WindowState::Normal);
    frmBrowser* form = frame->BrowserWindows().last();
    WebBrowser* view = form->brwWebBrowser();
    QWebEnginePage* page = view->page();
    ASSERT_TRUE(waitForTitle(form, QStringLiteral("typed")));

    // Both pages covered at the same moment; the plain one going is the sign that
    // the discard threshold has passed for both.
    frame->NewBrowserWindow(server.url("/top"), WindowState::Normal);
    frmBrowser* top = frame->BrowserWindows().last();
    ASSERT_TRUE(waitForTitle(top, QStringLiteral("Top")));
    qRegisterMetaType<WebBrowser*>();
    QSignalSpy discarded(frame->Lifecycle(), &PageLifecycle::discarded);
    frame->Lifecycle()->setThresholds(50, 400, 25);
    top->showMaximized();
    frame->UpdateWindowCover();
    ASSERT_TRUE(frame->Lifecycle()->covered(view));
    ASSERT_TRUE(frame->Lifecycle()->covered(plain->brwWebBrowser()));
    ASSERT_TRUE(discarded.wait(20000));
    EXPECT_EQ(discarded.first().first().value<WebBrowser*>(), plain->brwWebBrowser());
    // The form page freezes once it has answered the question about its fields,
    // which on a busy machine may come after the plain page went. Frozen, and as
    // long hidden as the page that went, it stays.
    ASSERT_TRUE(waitFor([&] { return page->lifecycleState() == QWebEnginePage::LifecycleState::Frozen; }));
    frame->Lifecycle()->update();
    EXPECT_EQ(discarded.size(), 1);
    EXPECT_EQ(page->lifecycleState(), QWebEnginePage::LifecycleState::Frozen);

    // Shown again, the text is still there.
    emit frame->Tabs()->ButtonClick(form->Key()); // the button's click
    top->showMinimized();
    frame->UpdateWindowCover();
    ASSERT_TRUE(waitFor([&] { return page->lifecycleState() == QWebEnginePage::LifecycleState::Active; }));
    QString value;
    page->runJavaScript(QStringLiteral("document.getElementById('f').value"),
                        [&value](const QVariant& v) { value = v.toString(); });
    EXPECT_TRUE(waitFor([&] { return value == QLatin1String("draft"); })) << value.toStdString();
    EXPECT_EQ(server.requestCount("/form"), 1);
}

TEST_F(ManyWindowsTest, BeyondTheLiveHiddenLimitTheLongestHiddenGoWithoutWaiting)
{
    server.serveHtml("/a", "<title>A</title>");
    server.serveHtml("/b", "<title>B</title>");
    server.serveHtml("/top", "<title>Top</title>");
    for (const char* p : {"/a", "/b", "/top"}) {
        frame->NewBrowserWindow(server.url(QString::fromLatin1(p)), WindowState::Normal);
        ASSERT_TRUE(waitFor([&] { return !frame->BrowserWindows().last()->brwWebBrowser()->Busy(); }));
    }
    const QList<frmBrowser*> w = frame->BrowserWindows();
    // Thresholds of an hour: only the limit of one live hidden page can make a
    // page go, and of the two covered the one hidden first goes.
    qRegisterMetaType<WebBrowser*>();
    QSignalSpy discarded(frame->Lifecycle(), &PageLifecycle::discarded);
    frame->Lifecycle()->setThresholds(3600 * 1000, 3600 * 1000, 25);
    frame->Lifecycle()->setLiveHiddenLimit(1);
    w[0]->showMinimized();
    frame->UpdateWindowCover();
    ASSERT_TRUE(waitFor([&] { return !w[0]->brwWebBrowser()->page()->isVisible(); }));
    w[2]->showMaximized();
    frame->UpdateWindowCover();
    ASSERT_TRUE(discarded.wait(20000));
    EXPECT_EQ(discarded.first().first().value<WebBrowser*>(), w[0]->brwWebBrowser());
    frame->Lifecycle()->update();
    EXPECT_EQ(discarded.size(), 1);
    EXPECT_NE(w[1]->brwWebBrowser()->page()->lifecycleState(), QWebEnginePage::LifecycleState::Discarded);
}

TEST_F(ManyWindowsTest, PagesDueTogetherAreDiscardedOneATurnOfTheEventLoop)
{
    // Taking a page's renderer down holds the interface thread: several due at
    // the same tick go one by one, with the user's input able to run between.
    for (const char* p : {"/a", "/b", "/c", "/top"}) {
        server.serveHtml(p, "<title>" + QByteArray(p + 1) + "</title>");
        frame->NewBrowserWindow(server.url(QString::fromLatin1(p)), {}); // in the usual window state
        ASSERT_TRUE(waitFor([&] { return !frame->BrowserWindows().last()->brwWebBrowser()->Busy(); }));
    }
    const QList<frmBrowser*> w = frame->BrowserWindows();
    qRegisterMetaType<WebBrowser*>();
    QSignalSpy discarded(frame->Lifecycle(), &PageLifecycle::discarded);
    // Frozen at once, discarded only when told (no tick comes in the test's time).
    frame->Lifecycle()->setThresholds(0, 3600 * 1000, 3600 * 1000);
    for (int i = 0; i < 3; ++i)
        w[i]->showMinimized();
    frame->UpdateWindowCover();
    const auto all = [&](QWebEnginePage::LifecycleState state, bool recommended) {
        for (int i = 0; i < 3; ++i) {
            QWebEnginePage* page = w[i]->brwWebBrowser()->page();
            if ((recommended ? page->recommendedState() : page->lifecycleState()) != state)
                return false;
        }
        return true;
    };
    ASSERT_TRUE(waitFor([&] {
        frame->Lifecycle()->update();
        return all(QWebEnginePage::LifecycleState::Frozen, false);
    }));
    ASSERT_TRUE(waitFor([&] { return all(QWebEnginePage::LifecycleState::Discarded, true); }));
    ASSERT_TRUE(discarded.isEmpty());

    frame->Lifecycle()->setThresholds(0, 0, 3600 * 1000);
    frame->Lifecycle()->update();
    ASSERT_EQ(discarded.size(), 1);
    // The rest follow by themselves, without waiting for the next tick; but one
    // the user brings back before its turn stays as it is.
    frmBrowser* back = nullptr;
    for (int i = 0; i < 3 && !back; ++i)
        if (discarded.first().first().value<WebBrowser*>() != w[i]->brwWebBrowser())
            back = w[i];
    back->showNormal();
    frame->MdiArea()->setActiveSubWindow(back);
    frame->UpdateWindowCover();
    ASSERT_TRUE(waitFor([&] { return discarded.size() == 2; })) << discarded.size() << " discarded";
    // A turn of the event loop posted after the last discard comes after any turn
    // still due.
    bool turned = false;
    QTimer::singleShot(0, [&] { turned = true; });
    ASSERT_TRUE(waitFor([&] { return turned; }));
    EXPECT_EQ(discarded.size(), 2);
    for (const QList<QVariant>& d : discarded)
        EXPECT_NE(d.first().value<WebBrowser*>(), back->brwWebBrowser());
    EXPECT_EQ(back->brwWebBrowser()->page()->lifecycleState(), QWebEnginePage::LifecycleState::Active);
    EXPECT_EQ(w[3]->brwWebBrowser()->page()->lifecycleState(), QWebEnginePage::LifecycleState::Active);
}

TEST_F(ManyWindowsTest, AWindowClosingWithAQuestionToItsPageOpenCrashesNothing)
{
    // The page answers questions still open with nothing as it is destroyed; the
    // one who asked may be gone by then (the frame takes its helpers down first).
    server.serveHtml("/q", "<title>Q</title>");
    frame->NewBrowserWindow(server.url("/q"), WindowState::Normal);
    QPointer<frmBrowser> window = frame->BrowserWindows().last();
    ASSERT_TRUE(waitForTitle(window, QStringLiteral("Q")));
    ASSERT_TRUE(waitFor([&] { return !window->brwWebBrowser()->Busy(); }));
    auto* lifecycle = new PageLifecycle;
    lifecycle->setThresholds(0, 3600 * 1000, 3600 * 1000);
    lifecycle->setCovered(window->brwWebBrowser(), true);
    ASSERT_FALSE(window->brwWebBrowser()->page()->isVisible());
    lifecycle->update(); // asks the page before it would freeze
    delete lifecycle;
    delete window.data();
    // Still here, and the frame goes on.
    EXPECT_TRUE(frame->BrowserWindows().isEmpty());
}

} // namespace

// A covered window's page view is hidden, so it cannot take the focus as its
// window comes forward; the frame still follows the window the user brought
// forward: its tab pressed and its address in the address bar.
TEST_F(ManyWindowsTest, AWindowBroughtForwardFromUnderOthersLeadsTheFrame)
{
    const QStringList addresses = serveSlowPages("/c", "C", 3, 0);
    ASSERT_TRUE(OpenProfile(writeProfile("three.cvp", addresses), false, *frame));
    const QList<frmBrowser*> windows = frame->BrowserWindows();
    ASSERT_EQ(windows.size(), 3);
    ASSERT_TRUE(waitFor([&] { return frame->Loads()->waiting() == 0 && frame->Loads()->running() == 0; }));
    // Stacked exactly on top of one another: only the top one shows.
    for (frmBrowser* w : windows)
        w->setGeometry(windows.last()->geometry());
    frame->UpdateWindowCover();
    ASSERT_TRUE(frame->Lifecycle()->covered(windows[0]->brwWebBrowser()));
    ASSERT_EQ(frame->AddressBar()->Text(), addresses[2]);

    frame->MdiArea()->setActiveSubWindow(windows[0]);
    EXPECT_FALSE(frame->Lifecycle()->covered(windows[0]->brwWebBrowser()));
    EXPECT_TRUE(windows[0]->brwWebBrowser()->isVisible());
    EXPECT_TRUE(frame->Tabs()->Pressed(windows[0]->Key()));
    EXPECT_FALSE(frame->Tabs()->Pressed(windows[2]->Key()));
    EXPECT_EQ(frame->AddressBar()->Text(), addresses[0]);
}

namespace {

// Sends window commands from inside a profile's opening or its pages' loading, as
// the user's menu choices arrive among the events those let run. It looks in on
// every pass of the event loop and fires once: once the given number of windows is
// open, or once the given number of pages reported their address. For the latter
// it fires at the first moment a page's report is still being handled by the
// program, should pending events run there (the engine has the new address, and the
// test's own handler, which comes after the program's, has not seen it yet).
class CommandsInsideOpening : public QObject
{
public:
    enum When { AtWindow, AtReport };
    CommandsInsideOpening(frmMain* frame, When when, int count, std::function<void()> commands)
        : m_frame(frame)
        , m_when(when)
        , m_count(count)
        , m_commands(std::move(commands))
    {
        post();
    }
    bool fired() const { return m_fired; }
    // Fired while a page's report was still being handled.
    bool firedInsideAReport() const { return m_insideReport; }
    int windowsAtFiring() const { return m_windowsAtFiring; }
    // Pages deleted by the commands while the engine was still reporting from them.
    int deletedWhileReporting() const { return m_deletedWhileReporting; }

private:
    void post()
    {
        QMetaObject::invokeMethod(this, [this] { tick(); }, Qt::QueuedConnection);
    }
    void tick()
    {
        if (m_fired || !m_frame)
            return;
        bool inside = false;
        const QList<frmBrowser*> windows = m_frame->BrowserWindows();
        for (frmBrowser* w : windows) {
            QWebEnginePage* page = w->brwWebBrowser()->page();
            if (!m_seen.contains(page)) {
                m_seen.insert(page, page->url());
                connect(page, &QWebEnginePage::urlChanged, this, [this, page](const QUrl& url) {
                    m_seen[page] = url;
                    ++m_reports;
                });
                connect(page, &QObject::destroyed, this, [this, page] { m_seen.remove(page); });
            } else if (page->url() != m_seen.value(page)) {
                inside = true;
            }
        }
        const bool due = m_when == AtWindow ? windows.size() >= m_count : (inside || m_reports >= m_count);
        if (!due) {
            post();
            return;
        }
        m_fired = true;
        m_insideReport = inside;
        m_windowsAtFiring = static_cast<int>(windows.size());
        QList<QPointer<QWebEnginePage>> reporting;
        for (frmBrowser* w : windows)
            if (QWebEnginePage* page = w->brwWebBrowser()->page(); page->url() != m_seen.value(page))
                reporting << page;
        m_commands();
        // The engine goes on with the page as soon as this returns.
        for (const QPointer<QWebEnginePage>& page : reporting)
            m_deletedWhileReporting += !page;
    }

    QPointer<frmMain> m_frame;
    When m_when;
    int m_count;
    std::function<void()> m_commands;
    QHash<const QWebEnginePage*, QUrl> m_seen;
    int m_reports = 0;
    bool m_fired = false;
    bool m_insideReport = false;
    int m_windowsAtFiring = 0;
    int m_deletedWhileReporting = 0;
};

} // namespace

// The window commands run among the events a long profile's opening lets run, and
// among those its pages' loads let run: none may delete a window, or the frame's
// state, that the opening, the load queue or the engine still uses.
TEST_F(ManyWindowsTest, WindowCommandsSentWhileAProfileOpensAndLoadsAreSafe)
{
    WriteINI("Settings", "AskOnExit", "0", folder.settings()); // Exit closes without a question
    using Item = QAction* MainMenu::*;
    const std::vector<Item> burst{&MainMenu::mnuWindowCascade, &MainMenu::mnuWindowTileHorizontal,
                                  &MainMenu::mnuWindowTileVertical, &MainMenu::mnuWindowCloseAll, &MainMenu::mnuFileExit};
    const std::vector<Item> others{&MainMenu::mnuWindowMinimizeAll, &MainMenu::mnuWindowRestoreAll,
                                   &MainMenu::mnuWindowNewWindow,   &MainMenu::mnuFileClose,
                                   &MainMenu::mnuFileCloseAll,      &MainMenu::mnuWindowCascade,
                                   &MainMenu::mnuWindowNewWindow};
    using When = CommandsInsideOpening::When;
    struct Case {
        const char* name;
        const std::vector<Item>& commands;
        When when;
        int count;
        bool exits;
    };
    const Case cases[] = {
        {"arrange, close all, exit while the windows open", burst, When::AtWindow, 30, true},
        {"arrange, close all, exit while the pages load", burst, When::AtReport, 5, true},
        {"close all while the windows open", {&MainMenu::mnuWindowCloseAll}, When::AtWindow, 20, false},
        {"close all while the pages load", {&MainMenu::mnuWindowCloseAll}, When::AtReport, 5, false},
        {"the other window commands while the windows open", others, When::AtWindow, 30, false},
        {"the other window commands while the pages load", others, When::AtReport, 5, false},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (round > 0) { // a fresh frame for each
            for (frmBrowser* w : frame->BrowserWindows())
                delete w;
            delete frame;
            QCoreApplication::processEvents();
            makeFrame();
        }
        SettingsFile = folder.settings(); // (an accepted close lets go of it)
        std::vector<QPointer<QAction>> commands;
        for (Item item : c.commands)
            commands.push_back(frame->menu().*item);
        const QStringList addresses = serveSlowPages("/open" + QByteArray::number(round) + "/", "Window ", 40, 0);
        // An address the user went to before: each visit now looks through the list.
        frame->AddressBar()->AddItem(server.url("/before"), false);
        CommandsInsideOpening probe(frame, c.when, c.count, [&] {
            for (const QPointer<QAction>& a : commands)
                if (a)
                    a->trigger();
        });
        const bool opened = OpenProfile(writeProfile(QStringLiteral("forty%1.cvp").arg(round), addresses), false, *frame);
        ASSERT_TRUE(frame);
        if (c.when == When::AtWindow) {
            ASSERT_TRUE(probe.fired());
            EXPECT_EQ(opened, !c.exits);
        } else {
            EXPECT_TRUE(opened);
            ASSERT_TRUE(waitFor([&] { return probe.fired(); }, 60000));
        }
        std::printf("[ %s ] the commands ran %s, %d windows open\n", c.name,
                    probe.firedInsideAReport() ? "inside a page's report" : "on their own", probe.windowsAtFiring());
        // The program lets no pending events run while the engine reports a page's
        // address: a command there (Close All, Exit) deletes windows, and on a loaded
        // machine, where the next slice of events comes before the report is
        // through, the very page the engine is still reporting from.
        EXPECT_FALSE(probe.firedInsideAReport()) << "window commands ran inside the engine's report of a page";
        EXPECT_EQ(probe.deletedWhileReporting(), 0) << "windows were deleted under the engine, inside its report";
        if (c.exits) {
            EXPECT_TRUE(frame->closing());
            EXPECT_FALSE(frame->isVisible());
            EXPECT_TRUE(waitFor([&] { return frame->BrowserWindows().isEmpty(); }));
        } else {
            EXPECT_FALSE(frame->closing());
            // What is left loads to the end, the tab strip one button per window.
            EXPECT_TRUE(waitFor([&] { return frame->Loads()->waiting() == 0 && frame->Loads()->running() == 0; }, 60000));
            EXPECT_EQ(frame->Tabs()->Count(), frame->BrowserWindows().size());
        }
        ++round;
    }
}
