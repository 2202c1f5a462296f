#pragma once
// The bookmark exchange file that every browser writes and reads (the Netscape
// bookmark file: an HTML list of DT entries, H3 folders with DL lists and A links),
// written from and read into the Favorites folder's tree of folders and shortcuts.

#include <QString>

#include <functional>

namespace BookmarkFile {

// Writes every folder and shortcut below favoritesFolder to file, folders first and
// each level sorted by name, with ADD_DATE where the file system knows it. The
// "Links" folder is marked as the tool bar folder. The file is replaced only by a
// completely written one. Returns false (and why in *error) when it cannot be
// written.
bool Export(const QString& favoritesFolder, const QString& file, QString* error = nullptr);

struct ImportResult {
    bool readable = false; // the file could be opened and read
    int folders = 0;       // folders created
    int links = 0;         // shortcuts created
    int existing = 0;      // links left out because the same name held the same address
    int failed = 0;        // entries that could not be written
    bool cancelled = false; // the progress report asked to stop; what came before stays
};

// Told now and then how far an import has read (bytes of the file done and in
// all); returns false to stop it there.
using Progress = std::function<bool(qint64 done, qint64 total)>;

// Adds the folders and links of file to favoritesFolder. Folders of the same name
// merge; the tool bar folder goes into "Links". A link never replaces a shortcut:
// one of the same name with the same address is left as it is, one with another
// address keeps its place and the new link gets "Name (2)". Names that cannot be
// file names are made safe and the names as given are kept for export. Malformed
// files (unclosed tags and quotes, nesting without end, no links at all) give what
// could be read; folders deeper than a sane limit are merged into the deepest one.
// Names and addresses are read in the character set the file's META tag declares
// (UTF-8 when none), each entry that is not valid in it alone as Windows-1252.
// Time grows with the number of entries, however many share one name.
ImportResult Import(const QString& file, const QString& favoritesFolder, const Progress& progress = {});

} // namespace BookmarkFile
