#pragma once
// Where the desktop keeps the user's folders that the browser shares with it.

#include <QString>

// The user's Favorites folder: $XDG_DATA_HOME/Corvane/Favorites, or
// ~/.local/share/Corvane/Favorites when XDG_DATA_HOME is unset or not an absolute
// path (the XDG rule). A missing folder is created together with an empty "Links"
// subfolder, which the links tool bar reads. Returns the path without a trailing
// separator, or the empty text when the folder neither exists nor can be created.
QString FavoritesFolder();
