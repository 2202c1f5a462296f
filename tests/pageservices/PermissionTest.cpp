/*
 * Checks the notification permission flow through a stubbed prompt. Each case serves a new site in
 * a fresh profile and asks twice from page script. It expects exactly one question, whose answer
 * holds for the second ask, with a dismissal treated as a refusal.
 */
#include "support/engine/PageFixture.h"
#include "support/HttpServer.h"

#include "dialogs/PermissionPrompt.h"

#include <QWebEnginePage>

// A site asks for notifications twice; the user is asked once and the answer
// holds. A dismissed question is a refusal.
TEST_F(PageFixture, PermissionAskedOncePerSiteAndFeature)
{
    struct Case {
        PermissionPrompt::Answer answer;
        const char* expected;
    } cases[] = {
        {PermissionPrompt::Dismissed, "denied"},
        {PermissionPrompt::Deny, "denied"},
        {PermissionPrompt::Allow, "granted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        test_support::HttpServer server; // a new port: a new site
        server.serveHtml("/", "<html><head><title>ask</title></head><body></body></html>");
        QList<PermissionPrompt::Request> asked;
        PermissionPrompt::setResponder([&](const PermissionPrompt::Request& r) {
            asked << r;
            return c.answer;
        });
        TestWindow w = openWindow(newProfile());
        ASSERT_TRUE(load(w.page, QUrl(server.url())));
        const QString ask = QStringLiteral("Notification.requestPermission().then(p => document.title = p)");
        for (int round = 0; round < 2; ++round) {
            // The title is reset before each ask so the wait sees the new result, not the previous
            // round's.
            js(w.page, QStringLiteral("document.title = 'waiting'; ") + ask);
            EXPECT_TRUE(waitUntil([&] { return title(w.page) != QLatin1String("waiting"); })) << round;
            EXPECT_EQ(title(w.page), QLatin1String(c.expected)) << round;
        }
        // The second round must be answered from the stored decision, without calling the
        // responder again.
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].site, QStringLiteral("127.0.0.1"));
        EXPECT_EQ(asked[0].feature, QStringLiteral("show notifications"));
    }
}
