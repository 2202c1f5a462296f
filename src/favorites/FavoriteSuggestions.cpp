#include "favorites/FavoriteSuggestions.h"

#include "favorites/InternetShortcut.h"
#include "platform/ShellFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

#include <algorithm>

namespace {

// A burst of changes (an import writes hundreds of files) is read once, a moment
// after it ends.
constexpr int kReloadDelayMs = 150;

// Shortcuts first, then each subfolder in turn, the names in the file manager's
// order; every folder read is added to folders, for the watch.
void collect(const QString& folder, int depth, QList<UrlSuggestion>& out, QStringList& folders)
{
    // Links between folders could lead round in a circle.
    if (depth > 32)
        return;
    folders << folder;
    const QDir dir(folder);
    const QFileInfoList files = dir.entryInfoList(QStringList{InternetShortcut::kPattern},
                                                  QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        const QString address = InternetShortcut::ReadURL(file.filePath());
        if (!address.isEmpty())
            out.append(UrlSuggestion{address, InternetShortcut::DisplayName(file.filePath())});
    }
    const QFileInfoList subfolders = dir.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                       QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& sub : subfolders)
        collect(sub.filePath(), depth + 1, out, folders);
}

} // namespace

FavoriteSuggestions::FavoriteSuggestions(const QString& root, QObject* parent)
    : QObject(parent)
    , m_root(root)
    , m_watcher(new QFileSystemWatcher(this))
    , m_reloadTimer(new QTimer(this))
{
    m_reloadTimer->setSingleShot(true);
    m_reloadTimer->setInterval(kReloadDelayMs);
    connect(m_reloadTimer, &QTimer::timeout, this, &FavoriteSuggestions::reload);
    // Only the folders are watched (one watch each, not one per shortcut): a
    // shortcut is changed by writing a new file and renaming it over the old one,
    // which its folder sees.
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &FavoriteSuggestions::scheduleReload);
}

FavoriteSuggestions::~FavoriteSuggestions() = default;

void FavoriteSuggestions::scheduleReload()
{
    m_reloadTimer->start();
}

const QList<UrlSuggestion>& FavoriteSuggestions::favorites()
{
    if (!m_read)
        reload();
    return m_favorites;
}

void FavoriteSuggestions::reload()
{
    m_reloadTimer->stop();
    m_read = true;
    if (m_root.isEmpty())
        m_root = FavoritesFolder();
    QList<UrlSuggestion> found;
    QStringList folders;
    if (!m_root.isEmpty() && QFileInfo(m_root).isDir())
        collect(m_root, 0, found, folders);
    m_favorites = found;

    const QStringList watched = m_watcher->directories();
    if (!watched.isEmpty())
        m_watcher->removePaths(watched);
    if (!folders.isEmpty())
        m_watcher->addPaths(folders);
    emit reloaded();
}

QList<UrlSuggestion> FavoriteSuggestions::suggestions(const QString& typed, int limit)
{
    // Best fit first; among equals, the order of the folder.
    favorites();
    QList<std::pair<int, qsizetype>> ranked;
    for (qsizetype i = 0; i < m_favorites.size(); ++i) {
        const int rank = matchRank(typed, m_favorites.at(i));
        if (rank >= 0)
            ranked.append({rank, i});
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<UrlSuggestion> result;
    for (const auto& [rank, i] : ranked) {
        if (result.size() >= limit)
            break;
        result.append(m_favorites.at(i));
    }
    return result;
}
