#include "favorites/LinksToolbar.h"

#include "favorites/FavoriteIcons.h"
#include "favorites/InternetShortcut.h"
#include "platform/ShellFolders.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QPointer>
#include <QToolBar>

namespace {
constexpr int kCaptionLength = 20;
}

LinksToolbar::LinksToolbar(QToolBar* tbLinks, QObject* parent)
    : QObject(parent)
    , m_tbLinks(tbLinks)
{
    connect(m_tbLinks, &QToolBar::actionTriggered, this, [this](QAction* a) { buttonClicked(a); });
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
    if (!bandVisible)
        return;
    QString path = FavoritesFolder();
    if (path.isEmpty())
        return;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    const QString links = path + QStringLiteral("Links/");
    // A Links folder that is a link to somewhere else is not read.
    if (!InternetShortcut::Inside(links, path))
        return;
    AddLinkButtons(links, InternetShortcut::kPattern);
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
    if (!address.isEmpty())
        emit LinkClicked(address);
    if (self)
        QCoreApplication::processEvents();
}
