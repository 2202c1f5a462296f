#pragma once
// Qt's own texts in the chosen interface language.
//
// The language files carry Corvane's texts; the standard dialogs and buttons Qt
// draws (file and print dialogs, Yes/No, the engine's page menu) come from Qt's
// translation catalogues. The language file names its locale ("[Language]
// Locale=de"), and this installs the catalogues of that locale and makes it the
// default locale, which the web engine also takes for its pages and error pages as
// it starts.

#include <QLocale>
#include <QString>

// The locale the current language file names. A file without one is matched by
// its name against the languages' own names ("Deutsch", "Français") and their
// English names ("German"); an unknown name gets English, the language of the
// design texts every lookup falls back to.
QLocale InterfaceLocale();

// Installs Qt's catalogues for InterfaceLocale() (replacing those of the language
// before) and makes it the default locale; windows and dialogs made afterwards
// show Qt's texts in it. English keeps the system's own locale when that is an
// English one (or the plain C locale), so its number and date formats stay.
// Returns the locale applied.
QLocale ApplyInterfaceLanguage();

// For the companion programs: takes the language the browser's options chose
// ("Language" in section "Options" of the settings file) and applies it.
QLocale LoadInterfaceLanguage();
