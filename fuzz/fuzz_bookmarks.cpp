// Bookmark files exported by any browser, imported into a Favorites folder.
#include "FuzzFiles.h"

#include "favorites/BookmarkFile.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString file = fuzz::writeInput("bookmarks.html", data, size);
    const QString favorites = fuzz::folder() + QStringLiteral("/Favorites");
    QDir(favorites).removeRecursively();
    QDir().mkpath(favorites);
    BookmarkFile::Import(file, favorites);
    // Nothing may land outside the Favorites folder.
    for (const QString& entry : QDir(fuzz::folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        if (entry != QLatin1String("Favorites") && entry != QLatin1String("bookmarks.html"))
            __builtin_trap();
    return 0;
}
