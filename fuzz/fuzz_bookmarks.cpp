// Bookmark files exported by any browser, imported into a Favorites folder.
#include "FuzzSupport.h"

#include "favorites/BookmarkFile.h"

#include <QDir>

int FuzzOne(const uint8_t* data, size_t size)
{
    static const QString favorites = [] {
        const QString path = fuzz::folder() + QStringLiteral("/Favorites");
        QDir().mkpath(path);
        return path;
    }();
    const QString file = fuzz::writeInput("bookmarks.html", data, size);
    BookmarkFile::Import(file, favorites);
    // Nothing may land outside the Favorites folder.
    for (const QString& entry : fuzz::entries(fuzz::folder()))
        if (entry != QLatin1String("Favorites") && entry != QLatin1String("bookmarks.html"))
            __builtin_trap();
    fuzz::emptyFolder(favorites);
    return 0;
}
