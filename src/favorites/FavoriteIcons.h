#pragma once
// The three pictures of the favourites: a folder, a folder while selected (open),
// and a link. The bar's tree and the links tool bar use them; the frame can put
// them in its own image list too.

#include <QIcon>

namespace FavoriteIcons {

// The folder picture, showing the open folder while its item is selected.
QIcon folder();
QIcon openFolder();
QIcon link();

} // namespace FavoriteIcons
