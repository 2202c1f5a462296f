#include "frame/SideBars.h"

#include "favorites/FavoritesBar.h"
#include "frame/MainMenu.h"
#include "search/SearchBar.h"

#include <QAction>
#include <QEvent>
#include <QSplitter>

SideBars::SideBars(QSplitter* splitter, MainMenu& menu, FavoritesHost& host, QObject* parent)
    : QObject(parent)
    , m_splitter(splitter)
    , m_menu(menu)
    , m_host(host)
{
}

SearchBar* SideBars::Search()
{
    if (m_search)
        return m_search;
    m_search = new SearchBar;
    m_search->hide();
    m_search->LoadLang();
    connect(m_search, &SearchBar::Search, this,
            [this](bool newWindow, const QString& target) { emit OpenAddress(target, newWindow); });
    // The bar's own close button does what View > Search Bar does to turn it off.
    connect(m_search, &SearchBar::ExitSearch, this, [this] {
        if (m_menu.mnuViewSearchBar->isChecked())
            m_menu.mnuViewSearchBar->trigger();
    });
    m_splitter->insertWidget(0, m_search);
    return m_search;
}

FavoritesBar* SideBars::Favorites()
{
    if (m_favorites)
        return m_favorites;
    m_favorites = new FavoritesBar;
    m_favorites->setObjectName(QStringLiteral("FavoritesBar1"));
    m_favorites->setHost(&m_host);
    m_favorites->hide();
    m_favorites->ApplyLanguage();
    connect(m_favorites, &FavoritesBar::OpenLink, this,
            [this](const QString& url, bool newWindow) { emit OpenAddress(url, newWindow); });
    // The bar's own close button is Favorites > Show Favorites turned off.
    connect(m_favorites, &FavoritesBar::ControlExit, this, [this] {
        if (m_menu.mnuFavoritesShow->isChecked())
            m_menu.mnuFavoritesShow->trigger();
        else
            m_favorites->hide();
    });
    // Beside the search bar when there is one, before the windows.
    m_splitter->insertWidget(m_search ? 1 : 0, m_favorites);
    // Each time it shows it opens at its design width (see eventFilter).
    m_favorites->installEventFilter(this);
    return m_favorites;
}

void SideBars::ApplyLanguage()
{
    if (m_search)
        m_search->LoadLang();
    if (m_favorites)
        m_favorites->ApplyLanguage();
}

bool SideBars::eventFilter(QObject* watched, QEvent* event)
{
    // The splitter keeps the width a hidden bar had, and a bar never shown had
    // none: the favourites bar would show 0 pixels wide. It opens at its design
    // width, the windows taking the rest.
    if (event->type() == QEvent::Show && watched == m_favorites) {
        QList<int> sizes = m_splitter->sizes();
        const int bar = m_splitter->indexOf(m_favorites);
        // The windows stand last, after the bars.
        const int windows = int(sizes.size()) - 1;
        if (bar >= 0 && windows > bar) {
            int total = 0;
            for (int& size : sizes) {
                total += size;
                size = 0; // the other bar is hidden
            }
            const int width = m_favorites->sizeHint().width();
            sizes[bar] = width;
            sizes[windows] = qMax(1, total - width);
            m_splitter->setSizes(sizes);
        }
    }
    return QObject::eventFilter(watched, event);
}
