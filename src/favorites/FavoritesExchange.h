#pragma once
// The Favorites menu's "Export Favorites" and "Import Favorites": a file dialog on
// the frame's shared CommonDialog, then the bookmark exchange file written from or
// read into the Favorites folder. Neither refreshes the favourites bar or the links
// tool bar.

class CommonDialog;
class QWidget;

// Sets dialog up for the exchange file (title from the menu item's caption,
// default extension "html", the HTM and HTML filters, the program folder) and asks
// for a file to write; on a choice writes the favourites there. A file that cannot
// be written is reported. Returns true when the file was written.
bool ExportFavorites(CommonDialog& dialog, QWidget* owner);
// The same dialog set-up for a file to read; on a choice adds its favourites to the
// Favorites folder. An unreadable file, or one with nothing to import, is reported.
// Returns true when the file was read.
bool ImportFavorites(CommonDialog& dialog, QWidget* owner);
