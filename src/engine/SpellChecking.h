#pragma once
// The spell checker of the pages' text fields. Misspelt words are underlined and the
// page's context menu offers the dictionary's corrections. The dictionary follows
// the interface language; a language without a dictionary of ours checks nothing
// rather than marking every word of it as wrong in another language.
//
// The dictionaries are made while building, from the system's hunspell
// dictionaries, and lie in qtwebengine_dictionaries/ beside the browser, where the
// engine looks for them.

#include <QString>

class QWebEngineProfile;

namespace SpellChecking {

// The engine's dictionary name for an interface language ("English" -> "en-US",
// "Deutsch" -> "de-DE"); empty for a language without one.
QString DictionaryFor(const QString& language);

// Switches checking on profile on or off, with the dictionary of language.
void ApplyTo(QWebEngineProfile* profile, bool enabled, const QString& language);
// After the interface language changed: the dictionary of language, with checking
// on or off as the last ApplyTo left the user's choice.
void FollowLanguage(QWebEngineProfile* profile, const QString& language);

} // namespace SpellChecking
