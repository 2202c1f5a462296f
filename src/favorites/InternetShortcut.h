#pragma once
// Internet shortcut files (".url"): INI text with the address under key "URL" of
// section "InternetShortcut". The favourites bar, the links tool bar, the add and
// organise dialogs and the bookmark exchange all read and write them through here.

#include <QDateTime>
#include <QString>

namespace InternetShortcut {

// The extension every shortcut carries; matched without regard to case.
inline const QString kExtension = QStringLiteral(".url");
inline const QString kPattern = QStringLiteral("*.url");

// The address of the shortcut at path, whole (no length cap: long addresses must not
// open cut short), or the empty text when the file, the section or the key is missing.
QString ReadURL(const QString& path);

// The name the shortcut was given when that name could not be a file name as it
// stood (see SafeFileName), as long as the file still carries the safe form of it;
// otherwise the file name without its extension. Export uses it so that a name like
// "A/B" survives a round trip.
QString DisplayName(const QString& path);

// Creates a new shortcut at path. Never replaces a file: returns false when path
// exists already or cannot be written. title, when not empty, is kept in the file as
// the visible name (see DisplayName). Line breaks cannot be part of an address and
// are taken out, so no address can add lines to the file.
bool CreateNew(const QString& path, const QString& url, const QString& title = QString());

// Replaces (or creates) the shortcut at path with one holding url, atomically.
bool Replace(const QString& path, const QString& url, const QString& title = QString());

// name made into something that can stand as one file name in a folder: no "/" or
// control characters, not empty, not "." or "..", and short enough that an
// extension and a " (2)" still fit in the 255 bytes a name may have. Visible names
// that are already safe come back unchanged.
QString SafeFileName(const QString& name);

// A path in folder for base + extension that nothing occupies yet: base itself,
// then "base (2)", "base (3)", ...
QString FreePath(const QString& folder, const QString& base, const QString& extension);

// When the shortcut or folder at path was added, as far as the file system knows:
// the earlier of its birth and modification times (an import sets the modification
// time to the date the exchange file gave). Invalid when neither is known.
QDateTime AddedTime(const QString& path);

// The visible name of the folder at path: kept like a shortcut's (see DisplayName)
// in a small hidden file inside it when the name had to be made safe.
QString FolderDisplayName(const QString& path);

// True when path, with every symbolic link on the way followed, is folder itself or
// lies below it. The favourites are walked only where this holds: a link in the
// Favorites folder to "/" or to the home folder must not have the side bar or the
// links tool bar read the whole disk.
bool Inside(const QString& path, const QString& folder);
bool KeepFolderTitle(const QString& path, const QString& title);

} // namespace InternetShortcut
