#include "PageFixture.h"
#include "support/HttpServer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWebEnginePage>

// The engine's own alert and confirm: the box belongs to the page's window, the
// answer reaches the script, and the other window works on afterwards. (While a
// box is up the engine runs no page at all: its dialogs are synchronous.)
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
        QMessageBox::StandardButton press;
        const char* expected;
    } cases[] = {
        {"alert('hello there'); 'after alert'", QMessageBox::Ok, "after alert"},
        {"confirm('hello there') ? 'yes' : 'no'", QMessageBox::Ok, "yes"},
        {"confirm('hello there') ? 'yes' : 'no'", QMessageBox::Cancel, "no"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        QString text;
        QWidget* owner = nullptr;
        bool found = false;
        std::function<void()> answer = [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                QTimer::singleShot(20, answer);
                return;
            }
            found = true;
            text = box->text();
            owner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
            if (QAbstractButton* button = box->button(c.press))
                button->click();
            else
                box->reject();
        };
        QTimer::singleShot(0, answer);
        EXPECT_EQ(js(a.page, QString::fromLatin1(c.script)).toString(), QLatin1String(c.expected));
        ASSERT_TRUE(found);
        EXPECT_TRUE(text.contains(QStringLiteral("hello there"))) << text.toStdString();
        EXPECT_EQ(owner, a.window);
        ASSERT_TRUE(load(b.page, QUrl(server.url("/b"))));
        EXPECT_EQ(title(b.page), QStringLiteral("B"));
        b.page->setHtml(QString());
    }
}
