#pragma once
// Interface texts from the language files in AppData/Languages.
//
// The designed English texts are the defaults of every lookup, so the program works
// without any language file. Callers pass the text they currently show as the
// default: a key missing from a newly chosen language then keeps the text of the
// language used before.

#include <QString>
#include <functional>

// Name of the current language, read at start-up from "Language" in section
// "Options" (default "English"); the language file is this name + ".ini".
extern QString CurrentLanguage;

// Full path of the current language file.
QString LanguageFilePath();

// ReadINI(Section, Key, Default, language file): the default when the file or the
// key is missing, the empty text when the key is present and empty.
QString GetLangText(const QString& Section, const QString& Key, const QString& Default);

// Called with every lookup's section, key and default while set (null by default):
// the tool that writes the English language file records what the windows ask for.
using LangTextRecorder = std::function<void(const QString& Section, const QString& Key, const QString& Default)>;
void SetLangTextRecorder(LangTextRecorder recorder);
