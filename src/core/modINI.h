#pragma once
// INI access shared by every program of the suite.
//
// Each call opens, uses and closes the file: there is no cache, so programs that
// share a file see one another's writes key by key. Writes are serialised across
// processes by a lock file beside the INI file and replace the file atomically, so
// two writers of different keys never lose each other's keys and a crash leaves
// either the old file or the new one, never half of it.

#include <QString>

// The longest value a read returns, in characters. Callers rely on the cut.
constexpr int kIniValueLimit = 999;

// Value of Key in Section of File. Section and key names match without regard to
// case; the first matching section and the first matching key in it count. The
// value loses its surrounding blanks and one pair of enclosing quotes. Default
// comes back when the file, the section or the key is missing; a key present with
// an empty value gives the empty text. At most kIniValueLimit characters.
QString ReadINI(const QString& Section, const QString& Key, const QString& Default, const QString& File);

// The same lookup without the length cap, for callers whose values may be longer
// (profile addresses). Returns false and leaves value alone when the key is missing.
bool ReadINIWhole(const QString& Section, const QString& Key, const QString& File, QString* value);

// Sets Key in Section of File to Value. An existing key keeps its line, a new key
// goes to the end of its section, a new section to the end of the file; the file is
// created when missing. Returns false when the file cannot be written (its folder
// is missing, it is read-only, the lock cannot be had).
bool WriteINI(const QString& Section, const QString& Key, const QString& Value, const QString& File);
