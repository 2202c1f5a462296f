/*
 * Serves a page over TLS from a test server whose certificate the browser rejects, then checks the
 * certificate-error question. One test lets the real message box open, finds it by object name
 * from a timer that queues itself again, and presses Return. The other swaps in a responder that
 * always answers Continue and counts how often it is asked.
 */
#include "support/engine/PageFixture.h"
#include "support/engine/TlsServer.h"

#include "dialogs/CertificateErrorDialog.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>

namespace {
const QByteArray kPage = "<html><head><title>Guarded</title></head><body>behind TLS</body></html>";
}

// The real question: it names the host, the issuer and the problem, and its
// default answer (Enter) goes back, so the page never shows.
TEST_F(PageFixture, CertificateQuestionDefaultsToGoingBack)
{
    TlsServer server(kPage);
    ASSERT_TRUE(server.isReady()) << server.error().toStdString();
    TestWindow w = openWindow();
    QString text;
    bool found = false;
    std::function<void()> answer = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box->objectName() != QLatin1String("dlgCertificateError")) {
            QTimer::singleShot(20, answer);
            return;
        }
        found = true;
        text = box->text() + QLatin1Char('\n') + box->informativeText();
        // Return picks the box's default button, and the expectations below require that to mean
        // going back: the load fails and no request reaches the server.
        QTest::keyClick(box, Qt::Key_Return);
    };
    QTimer::singleShot(0, answer);
    const bool ok = load(w.page, QUrl(server.url()));
    ASSERT_TRUE(found);
    EXPECT_FALSE(ok);
    EXPECT_NE(title(w.page), QStringLiteral("Guarded"));
    // A count of zero shows the connection was dropped before any request was sent.
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_TRUE(text.contains(QStringLiteral("127.0.0.1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Corvane Test Issuer"))) << text.toStdString();
}

// Continue shows the page, and holds for the host for the rest of the run: another
// profile is not asked again.
TEST_F(PageFixture, CertificateContinueHoldsForTheRun)
{
    TlsServer server(kPage);
    ASSERT_TRUE(server.isReady()) << server.error().toStdString();
    QList<CertificateErrorDialog::Request> asked;
    CertificateErrorDialog::setResponder([&](const CertificateErrorDialog::Request& r) {
        asked << r;
        return CertificateErrorDialog::Continue;
    });
    TestWindow first = openWindow();
    ASSERT_TRUE(load(first.page, QUrl(server.url())));
    EXPECT_EQ(title(first.page), QStringLiteral("Guarded"));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].host, QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(asked[0].overridable);
    EXPECT_FALSE(asked[0].error.isEmpty());

    // A fresh profile still loads the page with no second question, so the Continue holds beyond
    // the first profile.
    TestWindow second = openWindow(newProfile());
    ASSERT_TRUE(load(second.page, QUrl(server.url("/again"))));
    EXPECT_EQ(title(second.page), QStringLiteral("Guarded"));
    EXPECT_EQ(asked.size(), 1);
}
