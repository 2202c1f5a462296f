#include "engine/SpellChecking.h"

#include <QWebEngineProfile>

namespace {
// The user's choice, which the profile's own switch does not keep: a language
// without a dictionary switches the engine off whatever the user chose.
bool g_wanted = true;
} // namespace

QString SpellChecking::DictionaryFor(const QString& language)
{
    // The language files' names, as the Options dialog lists them.
    if (language.compare(QLatin1String("English"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("en-US");
    if (language.compare(QLatin1String("Deutsch"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("de-DE");
    return QString();
}

void SpellChecking::ApplyTo(QWebEngineProfile* profile, bool enabled, const QString& language)
{
    g_wanted = enabled;
    const QString dictionary = DictionaryFor(language);
    // The dictionary is named before checking goes on: switched on with no language
    // named, the engine checks nothing. A language without a dictionary leaves the
    // last one named, unused while checking is off.
    if (!dictionary.isEmpty())
        profile->setSpellCheckLanguages({dictionary});
    profile->setSpellCheckEnabled(enabled && !dictionary.isEmpty());
}

void SpellChecking::FollowLanguage(QWebEngineProfile* profile, const QString& language)
{
    ApplyTo(profile, g_wanted, language);
}
