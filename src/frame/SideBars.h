#pragma once
// The two side bars at the left of the browser windows, the search bar and the
// favourites bar: at most one shows, and each is made at its first use.

#include <QObject>
#include <QString>

class FavoritesBar;
class FavoritesHost;
class MainMenu;
class QSplitter;
class SearchBar;

class SideBars : public QObject
{
    Q_OBJECT
public:
    // splitter: holds the window area, the bars go before it.
    SideBars(QSplitter* splitter, MainMenu& menu, FavoritesHost& host, QObject* parent);

    SearchBar* Search();
    FavoritesBar* Favorites();
    // The bars made so far, or null.
    SearchBar* MadeSearch() const { return m_search; }
    FavoritesBar* MadeFavorites() const { return m_favorites; }

    // Captions and tips of the bars made so far, from the language file.
    void ApplyLanguage();

signals:
    // What a bar asks for: address in a window of its own or the active one.
    void OpenAddress(const QString& address, bool newWindow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSplitter* m_splitter;
    MainMenu& m_menu;
    FavoritesHost& m_host;
    SearchBar* m_search = nullptr;
    FavoritesBar* m_favorites = nullptr;
};
