// A page's alert() or confirm() holds the script that called it until the box is
// answered. The box must stop only its own browser window: another window keeps
// loading pages, while a window.open popup shares its opener's renderer, so that
// the two can script each other (and the opener's box holds its popup too).

#include "engine/BrowserProfile.h"
#include "engine/WebBrowser.h"
#include "pageservices/PageServices.h"
#include "support/HttpServer.h"
#include "support/Wait.h"
#include "support/engine/PageScript.h"
#include "ScriptSheets.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using test_support::js;
using test_support::waitUntil;

// The page's alert/confirm box, wherever it is shown.
QWidget* openScriptDialog()
{
    return openScriptSheet();
}

void answer(QWidget* dialog)
{
    if (auto* sheet = qobject_cast<ScriptDialogSheet*>(dialog))
        sheet->cmdOK->click();
}

class ScriptDialogs : public ::testing::Test
{
protected:
    // Set before every test: the process reset between tests puts the switch back.
    void SetUp() override { BrowserProfile::setOffTheRecord(true); }

    void TearDown() override
    {
        m_windows.clear();
        QCoreApplication::processEvents();
    }

    // A shown top-level window holding one browser control; popups of its page
    // open in new windows made the same way.
    WebBrowser* openWindow()
    {
        auto window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        auto* browser = new WebBrowser(window.get());
        PageServices::attach(browser->page(), browser);
        layout->addWidget(browser);
        QObject::connect(browser, &WebBrowser::NewWindow2, browser, [this](NewWindowRequest& request) {
            request.ppDisp = openWindow();
            m_popups.push_back(request.ppDisp);
        });
        window->resize(640, 480);
        window->show();
        m_windows.push_back(std::move(window));
        return browser;
    }

    static bool navigate(WebBrowser* browser, const QString& url, const QString& title)
    {
        browser->Navigate(url);
        return waitUntil([&] { return !browser->Busy() && browser->page()->title() == title; });
    }

    std::vector<WebBrowser*> m_popups;

private:
    std::vector<std::unique_ptr<QWidget>> m_windows;
};

} // namespace

// Window A shows an alert and keeps it open; window B, on the same site, must go
// on meanwhile: its page keeps fetching, and a new address sent to it reaches the
// server and changes its title, while A's box is still up. Then the box is
// answered and A's script goes on. (The engine's own boxes fail this: it asks for
// them from inside its own work, and their event loop runs no engine work at all.)
TEST_F(ScriptDialogs, AlertInOneWindowLeavesTheOtherWindowLoading)
{
    test_support::HttpServer server;
    server.serveHtml("/a", "<html><head><title>A</title></head><body>A</body></html>");
    server.serveHtml("/b1", "<html><head><title>B1</title></head><body>B1<script>setInterval(function() { fetch('/tick'); }, 200);</script></body></html>");
    server.serveHtml("/tick", "x");
    server.serveHtml("/b2", "<html><head><title>B2</title></head><body>B2</body></html>");
    WebBrowser* a = openWindow();
    WebBrowser* b = openWindow();
    ASSERT_TRUE(navigate(a, server.url("/a"), "A"));
    ASSERT_TRUE(navigate(b, server.url("/b1"), "B1"));

    struct Seen {
        bool dialog = false;
        QWidget* owner = nullptr;
        bool request = false;
        bool title = false;
        bool ticking = false;
        bool stillOpen = false;
    } seen;
    // The box runs its own event loop inside the engine's call; the checks run
    // from a timer inside that loop, while the box is open.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* dialog = openScriptDialog();
        if (!dialog)
            return;
        poll.stop();
        seen.dialog = true;
        seen.owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
        const int ticks = server.requestCount("/tick");
        seen.ticking = waitUntil([&] { return server.requestCount("/tick") > ticks; }, 5000);
        b->Navigate(server.url("/b2"));
        seen.request = server.waitForRequest("/b2", 10000);
        seen.title = waitUntil([&] { return b->page()->title() == QLatin1String("B2"); }, 10000);
        seen.stillOpen = dialog->isVisible() && openScriptDialog() == dialog;
        answer(dialog);
    });
    poll.start();

    bool returned = false;
    QString result;
    a->page()->runJavaScript(QStringLiteral("alert('from A'); 'after alert'"), [&](const QVariant& v) {
        returned = true;
        result = v.toString();
    });
    ASSERT_TRUE(waitUntil([&] { return returned; }, 60000));
    ASSERT_TRUE(seen.dialog);
    EXPECT_EQ(seen.owner, a->window());
    EXPECT_TRUE(seen.request) << "B's request did not arrive while A's alert was open";
    EXPECT_TRUE(seen.title) << "B's title did not change while A's alert was open";
    EXPECT_TRUE(seen.ticking) << "B's page made no requests while A's alert was open";
    EXPECT_TRUE(seen.stillOpen);
    EXPECT_EQ(result, QStringLiteral("after alert"));
    EXPECT_TRUE(waitUntil([&] { return b->page()->title() == QLatin1String("B2"); }));
}

// A page calling alert() in a loop holds only itself: its box is a sheet inside its
// own window, so the window's menu still opens to a real click and another window
// still loads a page. From the page's second box on the user may silence it, which
// ends the loop; the page's next navigation may show boxes again.
TEST_F(ScriptDialogs, AlertLoopHoldsOnlyItsOwnPage)
{
    test_support::HttpServer server;
    server.serveHtml("/a", "<html><head><title>A</title></head><body>A</body></html>");
    server.serveHtml("/b1", "<html><head><title>B1</title></head><body>B1</body></html>");
    server.serveHtml("/b2", "<html><head><title>B2</title></head><body>B2</body></html>");
    WebBrowser* a = openWindow();
    WebBrowser* b = openWindow();
    ASSERT_TRUE(navigate(a, server.url("/a"), "A"));
    ASSERT_TRUE(navigate(b, server.url("/b1"), "B1"));
    // A's window carries a menu bar, as the frame around a browser window does.
    auto* bar = new QMenuBar;
    QMenu* file = bar->addMenu(QStringLiteral("File"));
    file->addAction(QStringLiteral("Exit"));
    static_cast<QVBoxLayout*>(a->window()->layout())->setMenuBar(bar);
    bar->show();

    a->page()->runJavaScript(QStringLiteral("setTimeout(function () { for (var i = 0; i < 100000; i++) "
                                            "alert('loop ' + i); document.title = 'loop ended'; }, 0); 0"));
    ScriptDialogSheet* first = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (first = openScriptSheet(a->window())) != nullptr; }));
    EXPECT_FALSE(first->isWindow());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(first->chkNoMoreDialogs, nullptr) << "offered on the page's first box";

    // The menu opens to a click while the box is up.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
    EXPECT_TRUE(waitUntil([&] { return file->isVisible(); }, 5000)) << "the menu did not open";
    file->hide();
    // Another window loads a page meanwhile.
    b->Navigate(server.url("/b2"));
    EXPECT_TRUE(server.waitForRequest("/b2", 20000));
    EXPECT_TRUE(waitUntil([&] { return b->page()->title() == QLatin1String("B2"); }));
    EXPECT_EQ(openScriptSheet(a->window()), first);

    first->cmdOK->click();
    ScriptDialogSheet* second = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        second = openScriptSheet(a->window());
        return second && second != first;
    }));
    ASSERT_NE(second->chkNoMoreDialogs, nullptr);
    EXPECT_TRUE(second->chkNoMoreDialogs->isVisible());
    second->chkNoMoreDialogs->setChecked(true);
    second->cmdOK->click();
    EXPECT_TRUE(waitUntil([&] { return a->page()->title() == QLatin1String("loop ended"); }, 60000))
        << "the silenced loop did not end";

    // A new document of the page shows its boxes again.
    ASSERT_TRUE(navigate(a, server.url("/a"), "A"));
    a->page()->runJavaScript(QStringLiteral("alert('again'); 0"));
    ScriptDialogSheet* again = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (again = openScriptSheet(a->window())) != nullptr; }));
    EXPECT_EQ(again->lblMessage->text(), QStringLiteral("again"));
    again->cmdOK->click();
}

// A window.open popup lands in a new window with its page loaded, and keeps its
// opener: it reads and writes the opener's document, which needs both in one
// renderer.
TEST_F(ScriptDialogs, PopupSharesItsOpenersRenderer)
{
    test_support::HttpServer server;
    server.serveHtml("/opener", "<html><head><title>Opener</title></head><body>Opener</body></html>");
    server.serveHtml("/popup", "<html><head><title>Popup</title></head><body>"
                               "<script>document.title = 'Popup of ' + window.opener.document.title;"
                               "window.opener.document.title = 'Opened';</script></body></html>");
    WebBrowser* a = openWindow();
    ASSERT_TRUE(navigate(a, server.url("/opener"), "Opener"));

    a->page()->runJavaScript(QStringLiteral("window.open('/popup', 'pop'); 0"));
    ASSERT_TRUE(waitUntil([&] { return !m_popups.empty(); }));
    WebBrowser* popup = m_popups.front();
    ASSERT_TRUE(waitUntil([&] { return popup->page()->title() == QLatin1String("Popup of Opener"); }))
        << popup->page()->title().toStdString();
    EXPECT_EQ(popup->page()->url(), QUrl(server.url("/popup")));
    EXPECT_TRUE(waitUntil([&] { return a->page()->title() == QLatin1String("Opened"); }));
    EXPECT_EQ(js(popup->page(), QStringLiteral("window.opener !== null")).toBool(), true);
    EXPECT_EQ(popup->page()->renderProcessPid(), a->page()->renderProcessPid());
    EXPECT_NE(popup->window(), a->window());
}
