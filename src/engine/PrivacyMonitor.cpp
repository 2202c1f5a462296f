/*
 * Refuses every third-party cookie of each profile passed to install, and reports each refusal,
 * with the page's first-party address, as a cookieBlocked signal queued to the application
 * object's thread. instance makes one monitor on first use and never deletes it.
 */
#include "engine/PrivacyMonitor.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

PrivacyMonitor* PrivacyMonitor::instance()
{
    static PrivacyMonitor* monitor = new PrivacyMonitor;
    return monitor;
}

void PrivacyMonitor::install(QWebEngineProfile* profile)
{
    QPointer<PrivacyMonitor> self(this);
    profile->cookieStore()->setCookieFilter([self](const QWebEngineCookieStore::FilterRequest& request) {
        if (!request.thirdParty)
            return true;
        const QUrl firstParty = request.firstPartyUrl;
        // This runs on the engine's IO thread: hand the news to the UI thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, firstParty] {
                if (self)
                    emit self->cookieBlocked(firstParty);
            },
            Qt::QueuedConnection);
        // False refuses the cookie; its report has already been queued above.
        return false;
    });
}
