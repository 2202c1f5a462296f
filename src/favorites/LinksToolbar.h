#pragma once
// The links tool bar: one button per Internet shortcut in the "Links" subfolder of
// the Favorites folder, each followed by a separator, with the shortcut's address as
// its tool tip. The frame owns the QToolBar (tbLinks) and this object fills it; a
// click on a link button raises LinkClicked with the address, which the frame
// passes to NavigateActive.
//
// While the band shows, the bar follows the Links folder: shortcuts added, removed or
// renamed there (by Add Favorite, Organize Favorites or a file manager) show without
// a restart. The folder and the Favorites folder around it (where Links itself may
// come and go) are watched; the notices of a burst of changes are gathered into one
// refill, and the refills of a long burst are spaced by what the last one cost, so a
// folder flooded with files cannot hold the frame up.

#include <QElapsedTimer>
#include <QObject>
#include <QString>

class QAction;
class QFileSystemWatcher;
class QTimer;
class QToolBar;

class LinksToolbar : public QObject
{
    Q_OBJECT
public:
    explicit LinksToolbar(QToolBar* tbLinks, QObject* parent = nullptr);

    // Empties the tool bar; then, when the "Links" band shows (bandVisible), adds the
    // buttons for the Favorites folder's "Links" subfolder and follows its changes
    // from then on (until a call with bandVisible false).
    void FillLinksToolbar(bool bandVisible);
    // Adds a button and a separator for every shortcut in Path matching Pattern
    // that has an address, in the order the folder lists them. Subfolders are not
    // read.
    void AddLinkButtons(const QString& Path, const QString& Pattern);

    // The caption of the button for a shortcut file name: the last 20 characters of
    // the name without its last four (".url").
    static QString Caption(const QString& fileName);

    QToolBar* tbLinks() const { return m_tbLinks; }

    // How long the watch waits for a burst of changes to settle, and the longest it
    // lets a burst that goes on put off a refill.
    static constexpr int kSettleMs = 150;
    static constexpr int kLongestWaitMs = 1000;

signals:
    void LinkClicked(const QString& url);
    // The bar was filled again after a change in the watched folders.
    void LinksRefreshed();

private:
    void buttonClicked(QAction* action);
    void watch(const QString& favorites, const QString& links);
    void folderChanged();
    void refresh();

    QToolBar* m_tbLinks;
    QFileSystemWatcher* m_watcher;
    QTimer* m_settle;
    QElapsedTimer m_waiting;  // since the first change the pending refill is for
    qint64 m_lastFillMs = 0;  // what the last refill took
    bool m_bandVisible = false;
    bool m_clicking = false;  // a link button's click is being handled
};
