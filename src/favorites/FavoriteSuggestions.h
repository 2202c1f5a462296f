#pragma once
// The favourites as suggestions for the address bar: every Internet shortcut under
// the Favorites folder, its address with the shortcut's name as the title.
//
// The shortcuts are read once and kept; a watch on the folder and its subfolders
// reads them again shortly after anything in them changes (a favourite added,
// renamed, moved, deleted, imported or replaced), so typing in the address bar
// never walks the folder.

#include "controls/UrlSuggestionSource.h"

#include <QObject>

class QFileSystemWatcher;
class QTimer;

class FavoriteSuggestions : public QObject, public UrlSuggestionSource
{
    Q_OBJECT
public:
    // root: the folder to read; empty for the user's Favorites folder. Nothing is
    // read before the first question, so a program start pays nothing for it.
    explicit FavoriteSuggestions(const QString& root = QString(), QObject* parent = nullptr);
    ~FavoriteSuggestions() override;

    QList<UrlSuggestion> suggestions(const QString& typed, int limit) override;

    // Every favourite, in folder order (subfolders after the shortcuts of their
    // parent); reads the folder when it was never read.
    const QList<UrlSuggestion>& favorites();
    // Reads the folder again now.
    void reload();

signals:
    // The favourites were read again.
    void reloaded();

private:
    void scheduleReload();

    QString m_root;
    bool m_read = false;
    QList<UrlSuggestion> m_favorites;
    QFileSystemWatcher* m_watcher = nullptr;
    QTimer* m_reloadTimer = nullptr;
};
