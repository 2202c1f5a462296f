/*
 * Looks up interface texts in the file named by CurrentLanguage through ReadINI. Each lookup first
 * goes to the recorder when one is set, so changing CurrentLanguage switches files at the next
 * lookup.
 */
#include "core/modSpecialFunctions.h"

#include "core/AppPaths.h"
#include "core/modINI.h"

QString CurrentLanguage = QStringLiteral("English");

QString LanguageFilePath()
{
    return LanguagesFolder() + QLatin1Char('/') + CurrentLanguage + QStringLiteral(".ini");
}

namespace {
LangTextRecorder& recorder()
{
    // A function-local static exists from the first call on, and while it stays empty no lookup is
    // recorded.
    static LangTextRecorder r;
    return r;
}
} // namespace

void SetLangTextRecorder(LangTextRecorder r)
{
    recorder() = std::move(r);
}

QString GetLangText(const QString& Section, const QString& Key, const QString& Default)
{
    if (recorder())
        recorder()(Section, Key, Default);
    return ReadINI(Section, Key, Default, LanguageFilePath());
}
