#include "engine/BrowserProfile.h"

#include "engine/PrivacyMonitor.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLocale>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace {
bool g_offTheRecord = false;
// The private profile of the open private windows; empty once they have all gone
// or were all closed.
std::weak_ptr<QWebEngineProfile> g_private;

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

bool BrowserProfile::offTheRecord()
{
    return g_offTheRecord;
}

namespace {
// What every profile of the program has: third-party cookies refused (the privacy
// indicator of each window reports when a page wanted them, see WebBrowser) and
// the interface's languages asked for.
void prepare(QWebEngineProfile* p)
{
    PrivacyMonitor::instance()->install(p);
    p->setHttpAcceptLanguage(QString::fromLatin1(BrowserProfile::acceptLanguage()));
    new LanguageWatch(p);
}
} // namespace

QWebEngineProfile* BrowserProfile::get()
{
    static QWebEngineProfile* profile = [] {
        auto* p = g_offTheRecord ? new QWebEngineProfile(QCoreApplication::instance())
                                 : new QWebEngineProfile(QStringLiteral("Default"), QCoreApplication::instance());
        p->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
        prepare(p);
        return p;
    }();
    return profile;
}

std::shared_ptr<QWebEngineProfile> BrowserProfile::privateProfile()
{
    if (std::shared_ptr<QWebEngineProfile> current = g_private.lock())
        return current;
    // No storage name: the engine keeps nothing of it on disk.
    auto* p = new QWebEngineProfile(QCoreApplication::instance());
    prepare(p);
    // A private page behaves as the others do: the page settings the user chose in
    // Internet Options, as the shared profile has them now.
    const QWebEngineProfile* shared = get();
    const QWebEngineSettings* from = shared->settings();
    QWebEngineSettings* to = p->settings();
    for (const auto attribute :
         {QWebEngineSettings::JavascriptEnabled, QWebEngineSettings::AutoLoadImages, QWebEngineSettings::PluginsEnabled,
          QWebEngineSettings::LocalStorageEnabled, QWebEngineSettings::JavascriptCanOpenWindows})
        to->setAttribute(attribute, from->testAttribute(attribute));
    for (const auto size : {QWebEngineSettings::DefaultFontSize, QWebEngineSettings::DefaultFixedFontSize,
                            QWebEngineSettings::MinimumFontSize})
        to->setFontSize(size, from->fontSize(size));
    p->setSpellCheckLanguages(shared->spellCheckLanguages());
    p->setSpellCheckEnabled(shared->isSpellCheckEnabled());
    // Deleted once the event that dropped the last share is through: the last
    // page may go from inside one of the profile's own signals (a download's).
    std::shared_ptr<QWebEngineProfile> profile(p, [](QWebEngineProfile* gone) { gone->deleteLater(); });
    g_private = profile;
    return profile;
}

std::shared_ptr<QWebEngineProfile> BrowserProfile::openPrivateProfile()
{
    return g_private.lock();
}

void BrowserProfile::endPrivateSession()
{
    g_private.reset();
}
