#include "engine/BrowserProfile.h"

#include "engine/PrivacyMonitor.h"

#include <QCoreApplication>
#include <QWebEngineProfile>

namespace {
bool g_offTheRecord = false;
}

void BrowserProfile::setOffTheRecord(bool offTheRecord)
{
    g_offTheRecord = offTheRecord;
}

QWebEngineProfile* BrowserProfile::get()
{
    static QWebEngineProfile* profile = [] {
        auto* p = g_offTheRecord ? new QWebEngineProfile(QCoreApplication::instance())
                                 : new QWebEngineProfile(QStringLiteral("Default"), QCoreApplication::instance());
        // Third-party cookies are refused: the privacy indicator of each window
        // reports when a page wanted them (see WebBrowser).
        p->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
        PrivacyMonitor::instance()->install(p);
        return p;
    }();
    return profile;
}
