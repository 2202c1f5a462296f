// Faults around navigation with the real engine: addresses the engine refuses end
// in a page that says so instead of a window that waits for ever; after a renderer
// crash the window reports the page's own address; a local page cannot read other
// local files by script, while a saved page still shows its pictures and styles.

#include "engine/BrowserProfile.h"
#include "engine/WebBrowser.h"
#include "pageservices/PageServices.h"
#include "pageservices/RendererCrashHandler.h"
#include "support/HttpServer.h"
#include "support/Wait.h"
#include "support/engine/PageScript.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <vector>

namespace {

using test_support::js;
using test_support::waitUntil;

// Each test builds its own bare windows: a plain widget holding one WebBrowser with page services
// attached, with no shared fixture beyond that.
class NavigationFaults : public ::testing::Test
{
protected:
    // Set before every test: the process reset between tests puts the switch back.
    void SetUp() override { BrowserProfile::setOffTheRecord(true); }

    void TearDown() override
    {
        // Windows are destroyed first, then queued events are run once so work posted during
        // teardown does not spill into the next test.
        m_windows.clear();
        QCoreApplication::processEvents();
    }

    WebBrowser* openWindow()
    {
        auto window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        auto* browser = new WebBrowser(window.get());
        // Page services are attached before the window is shown, so the page's first load already
        // runs with them.
        PageServices::attach(browser->page(), browser);
        layout->addWidget(browser);
        window->resize(640, 480);
        window->show();
        // The fixture owns the window, and the returned browser lives until TearDown clears the
        // list.
        m_windows.push_back(std::move(window));
        return browser;
    }

    static bool loadAndWait(WebBrowser* b, const QString& address)
    {
        // The spy is made before Navigate so a load that finishes at once is still counted. The
        // wait also needs isLoading to be false, so a load that has started again is not taken as
        // done, and it gives up after 30 s.
        QSignalSpy finished(b->page(), &QWebEnginePage::loadFinished);
        b->Navigate(address);
        return waitUntil([&] { return finished.count() > 0 && !b->page()->isLoading(); }, 30000);
    }

private:
    std::vector<std::unique_ptr<QWidget>> m_windows;
};

} // namespace

TEST_F(NavigationFaults, RefusedAddressesEndInAPageThatSaysSo)
{
    test_support::HttpServer server;
    QStringList words;
    // Each word is zero-padded to four digits, so i = 7 gives "word0007". The 10,000 words joined
    // by blanks make an address of 89,999 characters.
    for (int i = 0; i < 10000; ++i)
        words << QStringLiteral("word%1").arg(i, 4, 10, QLatin1Char('0'));
    struct Case {
        const char* name;
        QString address;
    } cases[] = {
        {"a NUL in the address", QStringLiteral("http://exam") + QChar(0) + QStringLiteral("ple.test/")},
        {"10,000 command-line words", words.join(QLatin1Char(' '))},
        {"longer than the engine takes",
         server.url("/long?q=") + QString(WebBrowser::kMaxAddressLength, QLatin1Char('a'))},
    };
    WebBrowser* b = openWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(loadAndWait(b, c.address)) << "the window still waits";
        // A non-empty title shows that some page was put up instead of the load being left
        // pending.
        EXPECT_FALSE(b->page()->title().isEmpty());
        const QString location = b->LocationURL();
        // The window names the address it was given (its start, when that is too long).
        EXPECT_FALSE(location.isEmpty());
        // Comparing only the first 1,000 characters lets a shortened location pass. The
        // fromUserInput form covers a location the window has normalised from the given text.
        EXPECT_TRUE(c.address.startsWith(location.left(1000)) || QUrl::fromUserInput(c.address).toString() == location)
            << location.left(200).toStdString();
        EXPECT_EQ(server.requestCount("/long"), 0);
    }
}

TEST_F(NavigationFaults, CrashedPageKeepsItsOwnAddress)
{
    test_support::HttpServer server;
    server.serveHtml("/victim", "<html><head><title>Victim</title></head><body>v</body></html>");
    WebBrowser* b = openWindow();
    ASSERT_TRUE(loadAndWait(b, server.url("/victim")));
    auto* handler = b->page()->findChild<RendererCrashHandler*>();
    ASSERT_NE(handler, nullptr);
    QSignalSpy shown(handler, &RendererCrashHandler::crashPageShown);
    // SIGKILL on the renderer's process id ends it abruptly, and kill returns 0 only if the signal
    // was sent.
    ASSERT_EQ(::kill(pid_t(b->page()->renderProcessPid()), SIGKILL), 0);
    ASSERT_TRUE(shown.wait(20000));
    ASSERT_TRUE(waitUntil([&] { return b->page()->title() == QLatin1String("Page stopped"); }));
    // Once the crash page is up, the window still reports the victim's address rather than one of
    // the crash page's own.
    EXPECT_EQ(b->LocationURL(), server.url("/victim"));
}

TEST_F(NavigationFaults, LocalPageCannotReadOtherLocalFilesButShowsItsOwnParts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Creates any parent folders first, so names like page_files/pic.gif work. A failed ASSERT
    // inside it only leaves the lambda, and the test goes on.
    const auto write = [&](const QString& name, const QByteArray& content) {
        QDir(dir.path()).mkpath(QFileInfo(dir.filePath(name)).path());
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    };
    write("secret.txt", "the user's secret");
    // A page saved complete: its picture and style sheet in a folder beside it.
    // (A 2x3 GIF.)
    write("page_files/pic.gif", QByteArray::fromBase64("R0lGODlhAgADAIAAAP8AAP///ywAAAAAAgADAAACAoRRADs="));
    write("page_files/style.css", "body { margin-left: 37px; }");
    write("page.html", "<html><head><title>Saved</title><link rel=stylesheet href='page_files/style.css'></head>"
                       "<body><img id=pic src='page_files/pic.gif'></body></html>");
    WebBrowser* b = openWindow();
    ASSERT_TRUE(loadAndWait(b, QUrl::fromLocalFile(dir.filePath("page.html")).toString()));
    // The picture's size is only meaningful once it has finished loading.
    ASSERT_TRUE(waitUntil([&] { return js(b->page(), "document.getElementById('pic').complete").toBool(); }));
    EXPECT_EQ(js(b->page(), "document.getElementById('pic').naturalWidth").toInt(), 2);
    // The value 37px can only come from the saved style sheet, which shows the page's own folder
    // is readable.
    EXPECT_EQ(js(b->page(), "getComputedStyle(document.body).marginLeft").toString(), QStringLiteral("37px"));

    const QString secret = QUrl::fromLocalFile(dir.filePath("secret.txt")).toString();
    // A synchronous XMLHttpRequest throws when it is blocked, so the script returns 'refused'
    // rather than the file's text.
    const QString xhr = QStringLiteral("(function () { try { var x = new XMLHttpRequest(); x.open('GET', '%1', false);"
                                       " x.send(); return 'read: ' + x.responseText; } catch (e) { return 'refused'; } })()")
                            .arg(secret);
    EXPECT_EQ(js(b->page(), xhr).toString(), QStringLiteral("refused"));
    // fetch is asynchronous, so its outcome is written into the title and read once the title
    // leaves 'Saved'.
    b->page()->runJavaScript(QStringLiteral("fetch('%1').then(r => r.text()).then(t => document.title = 'read: ' + t,"
                                            " () => document.title = 'refused')")
                                 .arg(secret));
    ASSERT_TRUE(waitUntil([&] { return b->page()->title() != QLatin1String("Saved"); }));
    EXPECT_EQ(b->page()->title(), QStringLiteral("refused"));
}
