#include "support/engine/PageFixture.h"
#include "dialogs/ScriptDialog.h"
#include "pageservices/ScriptDialogs.h"
#include "support/HttpServer.h"
#include "ScriptSheets.h"

#include <QLabel>
#include <QPushButton>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <optional>

// The real box of alert and confirm: it belongs to the page's window, shows the
// page's text as plain text, its answer reaches the script, and the other window
// works on afterwards.
TEST_F(PageFixture, JavaScriptDialogsBelongToTheirWindow)
{
    test_support::HttpServer server;
    server.serveHtml("/a", "<html><head><title>A</title></head><body></body></html>");
    server.serveHtml("/b", "<html><head><title>B</title></head><body></body></html>");
    TestWindow a = openWindow();
    TestWindow b = openWindow();
    ASSERT_TRUE(load(a.page, QUrl(server.url("/a"))));

    struct Case {
        const char* script;
        bool ok;
        const char* expected;
    } cases[] = {
        {"alert('hello <b>there</b>'); 'after alert'", true, "after alert"},
        {"confirm('hello <b>there</b>') ? 'yes' : 'no'", true, "yes"},
        {"confirm('hello <b>there</b>') ? 'yes' : 'no'", false, "no"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        QString text;
        Qt::TextFormat format = Qt::AutoText;
        QWidget* owner = nullptr;
        bool found = false;
        bool modal = true;
        bool separateWindow = true;
        std::function<void()> answer = [&] {
            ScriptDialogSheet* box = openScriptSheet();
            if (!box) {
                QTimer::singleShot(20, answer);
                return;
            }
            found = true;
            text = box->lblMessage->text();
            format = box->lblMessage->textFormat();
            owner = box->window();
            // A sheet inside the page's window: nothing else waits for it.
            separateWindow = box->isWindow();
            modal = QApplication::activeModalWidget() != nullptr;
            if (c.ok)
                box->cmdOK->click();
            else
                box->cmdCancel->click();
        };
        QTimer::singleShot(0, answer);
        EXPECT_EQ(js(a.page, QString::fromLatin1(c.script)).toString(), QLatin1String(c.expected));
        ASSERT_TRUE(found);
        EXPECT_EQ(text, QStringLiteral("hello <b>there</b>"));
        EXPECT_EQ(format, Qt::PlainText);
        EXPECT_EQ(owner, a.window);
        EXPECT_FALSE(separateWindow);
        EXPECT_FALSE(modal);
        ASSERT_TRUE(load(b.page, QUrl(server.url("/b"))));
        EXPECT_EQ(title(b.page), QStringLiteral("B"));
        b.page->setHtml(QString());
    }
}

// What the user answers reaches the script unchanged, answered later from the
// event loop as a person would: confirm's choice, prompt's text (any characters,
// the empty text) or its cancel, which the script sees as null. The box gets the
// page's message and default text unchanged and the page's window as parent.
TEST_F(PageFixture, ScriptDialogAnswersReachTheScript)
{
    test_support::HttpServer server;
    server.serveHtml("/a", "<html><head><title>A</title></head><body></body></html>");
    TestWindow a = openWindow();
    ASSERT_TRUE(load(a.page, QUrl(server.url("/a"))));

    struct Case {
        const char* script;
        ScriptDialog::Kind kind;
        QString message;
        QString defaultText;
        ScriptDialog::Answer answer;
        QString expected;
    } cases[] = {
        {"String(confirm('Go on?'))", ScriptDialog::Kind::Confirm, "Go on?", "", {true, {}}, "true"},
        {"String(confirm('Go on?'))", ScriptDialog::Kind::Confirm, "Go on?", "", {false, {}}, "false"},
        {"JSON.stringify(prompt('Name & age?', '50% off + \\u00e9'))", ScriptDialog::Kind::Prompt, "Name & age?",
         QStringLiteral("50% off + \u00e9"), {true, QStringLiteral("J\u00f6rg & \"K\" 100%\nline")},
         QStringLiteral("\"J\u00f6rg & \\\"K\\\" 100%\\nline\"")},
        {"JSON.stringify(prompt('Name?'))", ScriptDialog::Kind::Prompt, "Name?", "", {true, {}}, "\"\""},
        {"JSON.stringify(prompt('Name?', 'x'))", ScriptDialog::Kind::Prompt, "Name?", "x", {false, "ignored"}, "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::optional<ScriptDialog::Request> seen;
        QWidget* parent = nullptr;
        ScriptDialog::setResponder([&](QWidget* p, const ScriptDialog::Request& r, ScriptDialog::Done done) {
            seen = r;
            parent = p;
            QTimer::singleShot(50, [done, answer = c.answer] { done(answer); });
        });
        EXPECT_EQ(js(a.page, QString::fromUtf8(c.script)).toString(), c.expected);
        ASSERT_TRUE(seen.has_value());
        EXPECT_EQ(seen->kind, c.kind);
        EXPECT_EQ(seen->message, c.message);
        EXPECT_EQ(seen->defaultText, c.defaultText);
        EXPECT_EQ(seen->origin.host(), QUrl(server.url("/a")).host());
        EXPECT_EQ(parent, a.window);
    }
}

// A page's box needs that page's own key: a request naming another page's key,
// or a made-up one, is refused, and no box opens over any window. The same
// request with the page's own key is answered, so the refusal is not the scheme
// failing altogether.
TEST_F(PageFixture, PageCannotOpenABoxForAnotherPage)
{
    test_support::HttpServer server;
    server.serveHtml("/a", "<html><head><title>A</title></head><body></body></html>");
    TestWindow a = openWindow();
    TestWindow b = openWindow();
    ASSERT_TRUE(load(a.page, QUrl(server.url("/a"))));
    ASSERT_TRUE(load(b.page, QUrl(server.url("/a"))));
    const QString ownToken = ScriptDialogs::token(a.page);
    const QString otherToken = ScriptDialogs::token(b.page);
    ASSERT_FALSE(ownToken.isEmpty());
    ASSERT_FALSE(otherToken.isEmpty());
    ASSERT_NE(ownToken, otherToken);

    int boxes = 0;
    ScriptDialog::setResponder([&](QWidget*, const ScriptDialog::Request&, ScriptDialog::Done done) {
        ++boxes;
        done({true, {}});
    });
    const auto ask = [&](const QString& token) {
        return js(a.page, QStringLiteral("(function () { try { var x = new XMLHttpRequest();"
                                         "x.open('GET', '%1:confirm/%2?hi', false); x.send();"
                                         "return 'answered ' + x.responseText; } catch (e) { return 'refused'; } })()")
                              .arg(QLatin1String(ScriptDialogs::scheme()), token))
            .toString();
    };
    EXPECT_EQ(ask(otherToken), QStringLiteral("refused"));
    EXPECT_EQ(ask(QStringLiteral("0123456789abcdef0123456789abcdef")), QStringLiteral("refused"));
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(ask(ownToken), QStringLiteral("answered 1"));
    EXPECT_EQ(boxes, 1);
}

// A page whose content policy forbids the requests behind the replaced functions
// still gets its box: the engine's own, answered the same way.
TEST_F(PageFixture, ScriptDialogFallsBackToTheEnginesBox)
{
    test_support::HttpServer server;
    server.serveHtml("/strict", "<html><head><meta http-equiv=\"Content-Security-Policy\" content=\"connect-src 'none'\">"
                                "<title>Strict</title></head><body></body></html>");
    TestWindow a = openWindow();
    ASSERT_TRUE(load(a.page, QUrl(server.url("/strict"))));
    bool facade = false;
    ScriptDialog::setResponder([&](QWidget*, const ScriptDialog::Request&, ScriptDialog::Done done) {
        facade = true;
        done({true, {}});
    });
    bool found = false;
    std::function<void()> answer = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(20, answer);
            return;
        }
        found = box->text().contains(QStringLiteral("strict page"));
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->accept();
    };
    QTimer::singleShot(0, answer);
    EXPECT_EQ(js(a.page, QStringLiteral("confirm('strict page') ? 'yes' : 'no'")).toString(), QStringLiteral("yes"));
    EXPECT_TRUE(found);
    EXPECT_FALSE(facade);
}

// Closing a page while its box is up takes the box away with it.
TEST_F(PageFixture, ScriptDialogClosesWithItsPage)
{
    test_support::HttpServer server;
    server.serveHtml("/a", "<html><head><title>A</title></head><body></body></html>");
    TestWindow a = openWindow();
    ASSERT_TRUE(load(a.page, QUrl(server.url("/a"))));
    a.page->runJavaScript(QStringLiteral("alert('bye')"));
    QPointer<QWidget> box;
    ASSERT_TRUE(waitUntil([&] { return (box = openScriptSheet()) != nullptr; }));
    EXPECT_EQ(box->window(), a.window);
    delete a.view; // and its page
    EXPECT_TRUE(waitUntil([&] { return box.isNull() || !box->isVisible(); }));
}
