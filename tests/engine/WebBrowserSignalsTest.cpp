#include "support/DirectHandlers.h"
#include "support/engine/BrowserFixture.h"

#include "engine/WebBrowser.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QWebEnginePage>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

// The control reads each decision back as soon as its handlers have run, and the
// decision is gone once the emit returns: a queued handler must never get one.
TEST_F(WebBrowserSignals, DecisionsReachDirectHandlersOnlyNeverQueuedOnes)
{
    using test_support::emitWithQueuedHandler;
    WebBrowser* b = m_browser;
    const std::vector<std::pair<const char*, std::function<test_support::QueuedOutcome()>>> cases = {
        {"BeforeNavigate2",
         [b] {
             return emitWithQueuedHandler(b, &WebBrowser::BeforeNavigate2, [b] {
                 NavigationDecision decision;
                 emit b->BeforeNavigate2(QStringLiteral("http://127.0.0.1/"), decision);
             });
         }},
        {"NewWindow2",
         [b] {
             return emitWithQueuedHandler(b, &WebBrowser::NewWindow2, [b] {
                 NewWindowRequest request;
                 emit b->NewWindow2(request);
             });
         }},
        {"WindowClosing",
         [b] {
             return emitWithQueuedHandler(b, &WebBrowser::WindowClosing, [b] {
                 WindowClosingDecision decision;
                 emit b->WindowClosing(decision);
             });
         }},
    };
    for (const auto& [name, run] : cases) {
        const test_support::QueuedOutcome outcome = run();
        EXPECT_TRUE(outcome.directRan) << name;
        EXPECT_EQ(outcome.queuedCalls, 0) << name;
        EXPECT_EQ(outcome.messages.filter(QStringLiteral("Cannot queue arguments")).size(), 1)
            << name << ": " << outcome.messages.join(QLatin1Char('\n')).toStdString();
    }
}

// A handler of NewWindow2 may let the events run after it chose a window (the
// browser window's does, and the frame's as well): should the chosen window go
// meanwhile, the page gets no window, the refusal is told as any other, and the
// engine is handed no page that is gone.
TEST_F(WebBrowserSignals, AWindowThatGoesWhileNewWindow2RunsIsNotHandedToTheEngine)
{
    m_server.serveHtml("/small", "<title>Small</title>");
    m_server.serveHtml("/opener", "<title>Opener</title><script>"
                                  "function openSmall() { window.open('/small', 'small'); }</script>");
    QStringList refused;
    QObject::connect(m_browser, &WebBrowser::NewWindowRefused, [&](const QString& url) { refused << url; });
    QObject::connect(m_browser, &WebBrowser::NewWindow2, m_browser, [&](NewWindowRequest& request) {
        auto* offered = new WebBrowser(m_window.get());
        request.ppDisp = offered;
        request.Cancel = false;
        offered->deleteLater();
        QCoreApplication::sendPostedEvents(offered, QEvent::DeferredDelete);
    }, Qt::DirectConnection);
    ASSERT_TRUE(open("/opener"));
    m_browser->page()->runJavaScript("openSmall()");
    ASSERT_TRUE(waitUntil([&] { return !refused.isEmpty(); }));
    EXPECT_EQ(refused, QStringList({m_server.url("/small")}));
    // The engine goes on as before.
    EXPECT_EQ(js("6*7").toInt(), 42);
}

TEST_F(WebBrowserSignals, WindowOpenedWithASizeRaisesWindowSetRect)
{
    m_server.serveHtml("/small", "<title>Small</title>");
    m_server.serveHtml("/opener", "<title>Opener</title><script>"
                                  "function openSmall() { window.open('/small', 'small', 'width=300,height=200'); }</script>");
    std::unique_ptr<WebBrowser> popup;
    QRect asked;
    QObject::connect(m_browser, &WebBrowser::NewWindow2, m_browser, [&](NewWindowRequest& request) {
        popup = std::make_unique<WebBrowser>();
        QObject::connect(popup.get(), &WebBrowser::WindowSetRect, popup.get(), [&](const QRect& r) { asked = r; });
        popup->show();
        request.ppDisp = popup.get();
        request.Cancel = false;
    }, Qt::DirectConnection);
    ASSERT_TRUE(open("/opener"));
    m_browser->page()->runJavaScript("openSmall()");
    ASSERT_TRUE(waitUntil([&] { return asked.isValid(); }, 10000));
    EXPECT_EQ(asked.size(), QSize(300, 200));
    ASSERT_TRUE(waitUntil([&] { return popup->page()->title() == "Small"; }));
}

} // namespace

namespace {

// A file address that names a named pipe (or a device) is refused with a page that
// says so: the engine would wait on the pipe for ever, and the program's end with it.
TEST_F(WebBrowserSignals, FileAddressOfAPipeIsRefusedWithoutOpeningIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pipe = dir.filePath("profile.cvp");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString& address : {pipe, QUrl::fromLocalFile(pipe).toString()}) {
        m_browser->Navigate(address);
        ASSERT_TRUE(waitUntil([&] { return m_browser->page()->title() == "Cannot open this address"; }))
            << address.toStdString();
        // Nobody has the pipe open for reading: a writer that will not wait is refused.
        const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
        EXPECT_EQ(fd, -1);
        EXPECT_EQ(errno, ENXIO);
        if (fd >= 0)
            ::close(fd);
        m_browser->Navigate("about:blank");
        ASSERT_TRUE(waitUntil([&] { return m_browser->page()->title() != "Cannot open this address"; }));
    }
    // A regular file next to it still opens.
    QFile page(dir.filePath("page.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<title>Plain file</title>");
    page.close();
    m_browser->Navigate(page.fileName());
    ASSERT_TRUE(waitUntil([&] { return m_browser->page()->title() == "Plain file"; }));
}

} // namespace

#include "engine/PageLifecycle.h"
#include "engine/PageLoadQueue.h"

namespace {

// Runs its task as it is destroyed: as a child of a control, that is after the
// control's own destructor, while Qt takes its children down.
class DestructionProbe : public QObject
{
public:
    DestructionProbe(QObject* parent, std::function<void()> task) : QObject(parent), m_task(std::move(task)) {}
    ~DestructionProbe() override { m_task(); }

private:
    std::function<void()> m_task;
};

// What a control's children do as they go (focus moving, the window area
// activating another window) can reach the load queue and the page lifecycle
// again. They must know the control no more by then: its page is already gone.
TEST_F(WebBrowserSignals, AControlBeingDestroyedIsNoLongerLoadedNorCovered)
{
    PageLoadQueue queue;
    queue.setLimit(1);
    PageLifecycle lifecycle;
    int started = 0;
    QObject::connect(&queue, &PageLoadQueue::started, &queue, [&](WebBrowser*) { ++started; });
    auto* dying = new WebBrowser;
    queue.add(dying, m_server.url("/never"));
    lifecycle.setCovered(dying, false);
    int waitingThen = -1;
    bool startedThen = true;
    bool coveredThen = true;
    new DestructionProbe(dying, [&] {
        waitingThen = queue.waiting();
        queue.startNow(dying);
        startedThen = started > 0;
        lifecycle.setCovered(dying, true);
        coveredThen = lifecycle.covered(dying);
    });
    delete dying;
    EXPECT_EQ(waitingThen, 0);
    EXPECT_FALSE(startedThen);
    EXPECT_FALSE(coveredThen);
    EXPECT_EQ(queue.running(), 0);
}

} // namespace
