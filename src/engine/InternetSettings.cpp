/*
 * Reads and writes the InternetOptions section of the settings file and puts its values into a web
 * engine profile. load reads each key and falls back to the struct's default values. save writes
 * every key. applyTo sets the engine attributes, the default font size, the cache limit and spell
 * checking. apply is load followed by applyTo on the shared profile. The home page calls pass
 * straight through to HomePage and SetHomePage.
 */
#include "engine/InternetSettings.h"

#include "engine/BrowserProfile.h"
#include "engine/SpellChecking.h"
#include "core/Settings.h"
#include "core/modINI.h"
#include "core/modSpecialFunctions.h"

#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace {

const QString kSection = QStringLiteral("InternetOptions");

bool readSwitch(const QString& key, bool fallback)
{
    const QString text = ReadINI(kSection, key, QString(), SettingsFile);
    // A missing key reads as empty text, and any text ToBoolean cannot read as a switch gives the
    // fallback.
    return ToBoolean(text).value_or(fallback);
}

int readNumber(const QString& key, int fallback, int low, int high)
{
    const std::optional<int> value = ToWholeNumber(ReadINI(kSection, key, QString(), SettingsFile));
    // An out-of-range value is replaced, not clamped: a DefaultFontSize of 100 with bounds 6..72
    // gives 16, not 72.
    return value && *value >= low && *value <= high ? *value : fallback;
}

QString switchText(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

} // namespace

InternetSettings InternetSettings::load()
{
    // The defaults come from a default-constructed struct, so they are defined only by the member
    // initializers in the header.
    const InternetSettings defaults;
    InternetSettings s;
    s.javaScript = readSwitch(QStringLiteral("JavaScript"), defaults.javaScript);
    s.loadImages = readSwitch(QStringLiteral("LoadImages"), defaults.loadImages);
    s.plugins = readSwitch(QStringLiteral("Plugins"), defaults.plugins);
    s.localStorage = readSwitch(QStringLiteral("LocalStorage"), defaults.localStorage);
    s.scriptsOpenWindows = readSwitch(QStringLiteral("ScriptsOpenWindows"), defaults.scriptsOpenWindows);
    s.defaultFontSize = readNumber(QStringLiteral("DefaultFontSize"), defaults.defaultFontSize, kMinFontSize, kMaxFontSize);
    s.cacheSizeMB = readNumber(QStringLiteral("CacheSizeMB"), defaults.cacheSizeMB, 0, kMaxCacheSizeMB);
    s.spellCheck = readSwitch(QStringLiteral("SpellCheck"), defaults.spellCheck);
    return s;
}

bool InternetSettings::save() const
{
    // With &= every key is still written after a failure; the result is false if any write failed.
    bool ok = true;
    ok &= WriteINI(kSection, QStringLiteral("JavaScript"), switchText(javaScript), SettingsFile);
    ok &= WriteINI(kSection, QStringLiteral("LoadImages"), switchText(loadImages), SettingsFile);
    ok &= WriteINI(kSection, QStringLiteral("Plugins"), switchText(plugins), SettingsFile);
    ok &= WriteINI(kSection, QStringLiteral("LocalStorage"), switchText(localStorage), SettingsFile);
    ok &= WriteINI(kSection, QStringLiteral("ScriptsOpenWindows"), switchText(scriptsOpenWindows), SettingsFile);
    ok &= WriteINI(kSection, QStringLiteral("DefaultFontSize"), QString::number(defaultFontSize), SettingsFile);
    ok &= WriteINI(kSection, QStringLiteral("CacheSizeMB"), QString::number(cacheSizeMB), SettingsFile);
    ok &= WriteINI(kSection, QStringLiteral("SpellCheck"), switchText(spellCheck), SettingsFile);
    return ok;
}

void InternetSettings::applyTo(QWebEngineProfile* profile) const
{
    if (!profile)
        profile = BrowserProfile::get();
    QWebEngineSettings* s = profile->settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, javaScript);
    s->setAttribute(QWebEngineSettings::AutoLoadImages, loadImages);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, plugins);
    s->setAttribute(QWebEngineSettings::LocalStorageEnabled, localStorage);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, scriptsOpenWindows);
    s->setFontSize(QWebEngineSettings::DefaultFontSize, defaultFontSize);
    // Megabytes are converted to bytes in 64 bits and capped at INT_MAX, because the engine takes
    // an int. For example, 10000 MB is 10,485,760,000 bytes, which is stored as INT_MAX; 0 stays
    // 0.
    profile->setHttpCacheMaximumSize(int(qMin<qint64>(qint64(cacheSizeMB) * 1024 * 1024, INT_MAX)));
    SpellChecking::ApplyTo(profile, spellCheck, CurrentLanguage);
}

void InternetSettings::apply()
{
    // This reaches only the shared profile; a private profile copies these page settings when it
    // is made.
    load().applyTo(BrowserProfile::get());
}

QString InternetSettings::homePage()
{
    return HomePage();
}

bool InternetSettings::setHomePage(const QString& url)
{
    return SetHomePage(url);
}
