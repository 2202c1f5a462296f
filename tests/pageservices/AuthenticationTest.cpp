/*
 * Drives a page to a route that answers 401 with a Basic challenge, then checks how the browser
 * asks for credentials and uses them. The first test swaps the dialog for a responder that records
 * each request and returns a canned answer or none. The other two let the real dialog open and
 * reach it from a timer that polls the active modal widget while load() waits. Each timer callback
 * queues itself again until the dialog with the expected object name is up, then reads what it
 * shows and answers or rejects it so the load can finish.
 */
#include "support/engine/PageFixture.h"
#include "support/HttpServer.h"

#include "dialogs/AuthenticationDialog.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>

#include <optional>

using test_support::HttpRequest;
using test_support::HttpResponse;
using test_support::HttpServer;

namespace {

// A page behind Basic authentication for "visitor" / "s3cret word".
void serveProtected(HttpServer& server)
{
    // Only a header equal to the encoded pair gets the page. Anything else, including no header at
    // all, gets 401 and the Denied page, which is where a cancelled prompt ends.
    server.serve("/private", [](const HttpRequest& r) {
        HttpResponse resp;
        if (r.headers.value("authorization") == "Basic " + QByteArray("visitor:s3cret word").toBase64()) {
            resp.body = "<html><head><title>Private</title></head><body>members only</body></html>";
        } else {
            resp.status = 401;
            resp.headers << qMakePair(QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"Corvane Members\""));
            resp.body = "<html><head><title>Denied</title></head><body>no</body></html>";
        }
        return resp;
    });
}

} // namespace

TEST_F(PageFixture, BasicAuthenticationAnsweredOrCancelled)
{
    struct Case {
        const char* name;
        std::optional<AuthenticationDialog::Credentials> answer;
        QString expectedTitle;
    } cases[] = {
        {"answered", AuthenticationDialog::Credentials{"visitor", "s3cret word"}, "Private"},
        {"cancelled", std::nullopt, "Denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpServer server;
        serveProtected(server);
        QList<AuthenticationDialog::Request> asked;
        AuthenticationDialog::setResponder([&](const AuthenticationDialog::Request& r) {
            asked << r;
            return c.answer;
        });
        TestWindow w = openWindow(newProfile()); // a fresh profile: no remembered sign-in
        load(w.page, QUrl(server.url("/private")));
        EXPECT_EQ(title(w.page), c.expectedTitle);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].host, QStringLiteral("127.0.0.1:%1").arg(server.port()));
        EXPECT_EQ(asked[0].realm, QStringLiteral("Corvane Members"));
        EXPECT_FALSE(asked[0].proxy);
    }
}

// The real dialog: the realm and host are shown, the password is typed into a
// field that does not show it, and OK signs in.
TEST_F(PageFixture, SignInDialogHidesThePassword)
{
    HttpServer server;
    serveProtected(server);
    TestWindow w = openWindow();
    QString message;
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    QWidget* dialogParent = nullptr;
    bool found = false;
    // Held in a std::function so the lambda can queue itself again by reference. It polls every 20
    // ms because the dialog only appears once load() is running its event loop.
    std::function<void()> answer = [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != QLatin1String("dlgAuthentication")) {
            QTimer::singleShot(20, answer);
            return;
        }
        found = true;
        dialogParent = dialog->parentWidget();
        message = dialog->findChild<QLabel*>(QStringLiteral("lblMessage"))->text();
        auto* user = dialog->findChild<QLineEdit*>(QStringLiteral("txtUserName"));
        auto* password = dialog->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
        echo = password->echoMode();
        QTest::keyClicks(user, QStringLiteral("visitor"));
        QTest::keyClicks(password, QStringLiteral("s3cret word"));
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    };
    QTimer::singleShot(0, answer);
    load(w.page, QUrl(server.url("/private")));
    ASSERT_TRUE(found);
    EXPECT_EQ(title(w.page), QStringLiteral("Private"));
    EXPECT_EQ(echo, QLineEdit::Password);
    // The dialog must be parented to the browser window, not left as a separate top-level.
    EXPECT_EQ(dialogParent, w.window);
    EXPECT_TRUE(message.contains(QStringLiteral("127.0.0.1"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Corvane Members"))) << message.toStdString();
}

// A realm of 3,000 characters without a blank: the real dialog stays within the
// screen, OK and Cancel on it, and shows the realm's start.
TEST_F(PageFixture, HugeRealmKeepsTheSignInDialogOnScreen)
{
    HttpServer server;
    const QByteArray realm(3000, 'R');
    server.serve("/huge", [realm](const HttpRequest&) {
        HttpResponse resp;
        resp.status = 401;
        resp.headers << qMakePair(QByteArray("WWW-Authenticate"), "Basic realm=\"" + realm + "\"");
        resp.body = "<html><head><title>Denied</title></head><body>no</body></html>";
        return resp;
    });
    TestWindow w = openWindow();
    QRect dialogRect, okRect, cancelRect, screen;
    QString message;
    bool found = false;
    std::function<void()> answer = [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Visibility is also required here because frame and button geometry mean nothing before
        // the dialog is shown.
        if (!dialog || dialog->objectName() != QLatin1String("dlgAuthentication") || !dialog->isVisible()) {
            QTimer::singleShot(20, answer);
            return;
        }
        found = true;
        screen = dialog->screen()->availableGeometry();
        dialogRect = dialog->frameGeometry();
        auto* box = dialog->findChild<QDialogButtonBox*>();
        // Button rectangles are mapped to global coordinates so they compare with the screen's
        // available geometry, which is global too.
        const auto global = [](QWidget* b) { return QRect(b->mapToGlobal(QPoint(0, 0)), b->size()); };
        okRect = global(box->button(QDialogButtonBox::Ok));
        cancelRect = global(box->button(QDialogButtonBox::Cancel));
        message = dialog->findChild<QLabel*>(QStringLiteral("lblMessage"))->text();
        // Rejecting cancels the sign-in, so the load ends on the 401 page and the test can go on.
        dialog->reject();
    };
    QTimer::singleShot(0, answer);
    load(w.page, QUrl(server.url("/huge")));
    ASSERT_TRUE(found);
    EXPECT_LE(dialogRect.width(), screen.width());
    EXPECT_TRUE(screen.contains(okRect)) << okRect.x() << "," << okRect.width();
    EXPECT_TRUE(screen.contains(cancelRect)) << cancelRect.x() << "," << cancelRect.width();
    // Any U+200B zero-width spaces are removed before the check, so break points placed inside the
    // unbroken realm still leave a run of 200 'R's.
    EXPECT_TRUE(QString(message).remove(QChar(0x200B)).contains(QString(200, QLatin1Char('R'))));
}
