#include "core/InterfaceLanguage.h"

#include "core/AppPaths.h"
#include "core/modINI.h"
#include "core/modSpecialFunctions.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>
#include <vector>

namespace {

// The catalogues Qt's programs read: qt_ bundles the base library's texts (the
// standard dialogs and buttons); the engine's page menu is in its own.
const char* const kCatalogues[] = {"qt", "qtbase", "qtwebengine"};

std::vector<std::unique_ptr<QTranslator>>& installed()
{
    static std::vector<std::unique_ptr<QTranslator>> translators;
    return translators;
}

QLocale localeNamed(const QString& languageName)
{
    const QString wanted = languageName.trimmed();
    if (wanted.isEmpty())
        return QLocale(QLocale::English);
    for (const QLocale& l : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        if (l.language() == QLocale::C)
            continue;
        if (l.nativeLanguageName().compare(wanted, Qt::CaseInsensitive) == 0
            || QLocale::languageToString(l.language()).compare(wanted, Qt::CaseInsensitive) == 0)
            return QLocale(l.language());
    }
    return QLocale(QLocale::English);
}

} // namespace

QLocale InterfaceLocale()
{
    // Looked up like every text, so that the English file is written with it.
    const QLocale guessed = localeNamed(CurrentLanguage);
    const QString named = GetLangText(QStringLiteral("Language"), QStringLiteral("Locale"), guessed.bcp47Name()).trimmed();
    const QLocale l(named);
    // A name Qt does not know reads as the C locale.
    return named.isEmpty() || l.language() == QLocale::C ? guessed : l;
}

QLocale ApplyInterfaceLanguage()
{
    // The locale the program started with, before any language changed it.
    static const QLocale system = QLocale();
    QLocale locale = InterfaceLocale();
    if (locale.language() == system.language()
        || (locale.language() == QLocale::English && system.language() == QLocale::C))
        locale = system;
    QLocale::setDefault(locale);

    for (const auto& t : installed())
        QCoreApplication::removeTranslator(t.get());
    installed().clear();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* catalogue : kCatalogues) {
        auto t = std::make_unique<QTranslator>();
        // Qt's texts are English already: no English catalogue is needed, and a
        // missing one for another language leaves Qt's texts in English.
        if (locale.language() != QLocale::English && locale.language() != QLocale::C
            && t->load(locale, QString::fromLatin1(catalogue), QStringLiteral("_"), folder)
            && QCoreApplication::installTranslator(t.get()))
            installed().push_back(std::move(t));
    }
    return locale;
}

QLocale LoadInterfaceLanguage()
{
    CurrentLanguage = ReadINI(QStringLiteral("Options"), QStringLiteral("Language"), QStringLiteral("English"), SettingsPath());
    return ApplyInterfaceLanguage();
}
