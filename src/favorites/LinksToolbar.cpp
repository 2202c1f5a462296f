#include "favorites/LinksToolbar.h"

#include "favorites/FavoriteIcons.h"
#include "favorites/InternetShortcut.h"
#include "platform/ShellFolders.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QDirIterator>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QTimer>
#include <QToolBar>

namespace {
constexpr int kCaptionLength = 20;
}

LinksToolbar::LinksToolbar(QToolBar* tbLinks, QObject* parent)
    : QObject(parent)
    , m_tbLinks(tbLinks)
    , m_watcher(new QFileSystemWatcher(this))
    , m_settle(new QTimer(this))
{
    connect(m_tbLinks, &QToolBar::actionTriggered, this, [this](QAction* a) { buttonClicked(a); });
    m_settle->setSingleShot(true);
    connect(m_settle, &QTimer::timeout, this, &LinksToolbar::refresh);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &LinksToolbar::folderChanged);
}

QString LinksToolbar::Caption(const QString& fileName)
{
    const QString name = fileName.left(fileName.size() - InternetShortcut::kExtension.size());
    QString caption = name.right(kCaptionLength);
    // Never start on the second half of a character outside the basic plane.
    if (!caption.isEmpty() && caption.front().isLowSurrogate())
        caption.remove(0, 1);
    return caption;
}

void LinksToolbar::FillLinksToolbar(bool bandVisible)
{
    // clear() only takes the buttons off; the ones we made go with them.
    const QList<QAction*> old = m_tbLinks->actions();
    m_tbLinks->clear();
    for (QAction* a : old) {
        if (a->parent() == m_tbLinks)
            delete a;
    }
    m_bandVisible = bandVisible;
    if (!bandVisible) {
        watch(QString(), QString());
        return;
    }
    QString path = FavoritesFolder();
    if (path.isEmpty()) {
        watch(QString(), QString());
        return;
    }
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    const QString links = path + QStringLiteral("Links/");
    // A Links folder that is a link to somewhere else is not read.
    if (!InternetShortcut::Inside(links, path)) {
        watch(path, QString());
        return;
    }
    watch(path, links);
    AddLinkButtons(links, InternetShortcut::kPattern);
}

void LinksToolbar::watch(const QString& favorites, const QString& links)
{
    // The folders are watched afresh at every fill: a Links folder made, removed or
    // renamed since is a different folder to the system's notices.
    const QStringList old = m_watcher->directories();
    if (!old.isEmpty())
        m_watcher->removePaths(old);
    QStringList paths;
    for (const QString& folder : {favorites, links}) {
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            paths << QDir::cleanPath(folder);
    }
    if (!paths.isEmpty())
        m_watcher->addPaths(paths);
    if (!m_bandVisible)
        m_settle->stop();
}

void LinksToolbar::folderChanged()
{
    if (!m_bandVisible)
        return;
    // Each notice puts the refill off a little, so that a burst gives one; once the
    // first notice is the longest wait old, later ones no longer put it off, so a
    // folder that keeps changing still shows.
    if (!m_settle->isActive())
        m_waiting.start();
    else if (m_waiting.elapsed() >= kLongestWaitMs)
        return;
    // A refill that took long waits longer still before the next, so the frame
    // keeps most of its time for the user however often the folder changes.
    m_settle->start(int(qMax<qint64>(kSettleMs, qMin<qint64>(4 * m_lastFillMs, 10 * kLongestWaitMs))));
}

void LinksToolbar::refresh()
{
    // Not under a button's own click, which lets pending events run: its action
    // must outlive it.
    if (m_clicking) {
        m_settle->start(kSettleMs);
        return;
    }
    QElapsedTimer took;
    took.start();
    FillLinksToolbar(m_bandVisible);
    m_lastFillMs = took.elapsed();
    emit LinksRefreshed();
}

void LinksToolbar::AddLinkButtons(const QString& Path, const QString& Pattern)
{
    QString path = Path;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    QDirIterator it(path, QStringList{Pattern}, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QString address = InternetShortcut::ReadURL(it.filePath());
        if (address.isEmpty())
            continue;
        // A single "&" would underline the next letter instead of showing.
        QString caption = Caption(it.fileName());
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* button = m_tbLinks->addAction(FavoriteIcons::link(), caption);
        button->setIconText(caption);
        button->setToolTip(address);
        m_tbLinks->addSeparator();
    }
}

void LinksToolbar::buttonClicked(QAction* action)
{
    if (!action || action->isSeparator())
        return;
    const QString address = action->toolTip();
    QPointer<LinksToolbar> self(this);
    m_clicking = true;
    if (!address.isEmpty())
        emit LinkClicked(address);
    if (self)
        QCoreApplication::processEvents();
    if (self)
        m_clicking = false;
}
