#pragma once
// The blocked popup list: the patterns of AppData/PopupURLs.txt held in memory
// from start-up to shut-down, and the test a popup's first address goes through.

#include <QString>
#include <QStringList>

// The loaded patterns in file order. It may hold empty entries; they never match.
// The list is loaded at its first use (here or in PopupURLAllowed) unless
// LoadPopupURLs or ClearPopupURLs came first.
const QStringList& PopupURLs();

// (Re)loads the list from PopupURLsPath(). The file is split at every CR LF, empty
// pieces included, so a file ending with CR LF gives a last empty entry and a line
// ended by LF alone stays part of its pattern. A missing file gives one empty entry,
// an empty file an empty list, an unreadable one no patterns. Only a regular file
// of at most kPopupListLimit bytes is read; anything else is unreadable.
constexpr qint64 kPopupListLimit = 4 * 1024 * 1024;
void LoadPopupURLs();

// Empties the list (shut-down).
void ClearPopupURLs();

// Forgets the list as if it had never been read: its next use reads the file again.
void UnloadPopupURLs();

// True when URL matches none of the patterns. When a pattern matches, sets Cancel
// and returns false. A pattern that is not well formed counts as a match where the
// search meets it: the result is false but Cancel is left alone; the caller closes
// the popup either way.
bool PopupURLAllowed(const QString& URL, bool& Cancel);

// Writes every non-empty pattern as one line ended by CR LF, and nothing else, to
// PopupURLsPath(). The new list goes to a temporary file that replaces the old one
// only once it is written whole, so a failed write keeps the old list on disk.
// Creates the data folder when it is missing. On failure returns false and, when
// error is given, describes what went wrong.
bool SavePopupURLs(const QStringList& patterns, QString* error = nullptr);
