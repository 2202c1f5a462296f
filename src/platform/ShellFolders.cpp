#include "platform/ShellFolders.h"

#include <QDir>
#include <QFileInfo>

QString FavoritesFolder()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is invalid and must be ignored, or the folder would
    // move with the working directory.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    const QString folder = QDir::cleanPath(base + QStringLiteral("/Corvane/Favorites"));

    const QFileInfo info(folder);
    if (info.isDir())
        return folder;
    if (info.exists())
        return QString(); // a file stands where the folder belongs: no favourites
    if (!QDir().mkpath(folder + QStringLiteral("/Links")))
        return QString();
    return folder;
}
