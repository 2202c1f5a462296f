#include "engine/BrowserProfile.h"

#include "engine/PrivacyMonitor.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLocale>
#include <QWebEngineProfile>

namespace {
bool g_offTheRecord = false;

// Installing or removing Qt's catalogues for another language sends every object
// of the program a language change: the profile's languages go along with it.
class LanguageWatch : public QObject
{
public:
    explicit LanguageWatch(QWebEngineProfile* profile)
        : QObject(profile)
        , m_profile(profile)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::LanguageChange)
            m_profile->setHttpAcceptLanguage(QString::fromLatin1(BrowserProfile::acceptLanguage()));
        return false;
    }

private:
    QWebEngineProfile* m_profile;
};
} // namespace

QByteArray BrowserProfile::acceptLanguage()
{
    // The locale with its country, then its language alone, then English; the
    // engine weighs them in this order as it sends them.
    const QLocale locale;
    QStringList languages;
    const QString full = locale.name().replace(QLatin1Char('_'), QLatin1Char('-'));
    const QString language = full.section(QLatin1Char('-'), 0, 0);
    for (const QString& l : {full, language, QStringLiteral("en")})
        if (!l.isEmpty() && l != QLatin1String("C") && !languages.contains(l, Qt::CaseInsensitive))
            languages << l;
    return languages.join(QLatin1Char(',')).toLatin1();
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
        p->setHttpAcceptLanguage(QString::fromLatin1(acceptLanguage()));
        new LanguageWatch(p);
        return p;
    }();
    return profile;
}
