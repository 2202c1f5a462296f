#include "core/modSpecialFunctions.h"

#include "core/AppPaths.h"
#include "core/modINI.h"

QString CurrentLanguage = QStringLiteral("English");

QString LanguageFilePath()
{
    return LanguagesFolder() + QLatin1Char('/') + CurrentLanguage + QStringLiteral(".ini");
}

QString GetLangText(const QString& Section, const QString& Key, const QString& Default)
{
    return ReadINI(Section, Key, Default, LanguageFilePath());
}
