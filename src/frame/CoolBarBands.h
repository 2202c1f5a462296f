#pragma once
// The frame's cool bar and what its bands hold: the two tool bars of MainMenu, the
// address bar with what it suggests as the user types, the links tool bar, the tab
// strip of the browser windows and the program's icon. It is laid out as
// designed; the settings file keeps the rows and widths the user gave the bands.

#include <QIcon>

#include <functional>

class AddressSuggestions;
class brwURL;
class CoolBar;
class FavoriteSuggestions;
class HistoryStore;
class HistorySuggestions;
class LinksToolbar;
class MainMenu;
class QLabel;
class QToolBar;
class TabStrip;
class UrlListSuggestions;

class CoolBarBands
{
public:
    // history: the frame's history store, opened at first use (null once the
    // frame closes); icon: the picture of the icon band.
    CoolBarBands(MainMenu& menu, std::function<HistoryStore*()> history, const QIcon& icon);
    // The address bar lets go of its suggestions (the bar itself goes with the
    // frame's widgets).
    ~CoolBarBands();
    CoolBarBands(const CoolBarBands&) = delete;
    CoolBarBands& operator=(const CoolBarBands&) = delete;

    CoolBar* Bar() const { return m_coolBar; }
    brwURL* Address() const { return m_address; }
    TabStrip* Tabs() const { return m_tabs; }
    LinksToolbar& Links() const { return *m_links; }
    QLabel* Icon() const { return m_pctIcon; }

    // The buttons' tips (and the names a screen reader speaks), the address band's
    // caption and the suggestion list's name from the language file.
    void ApplyLanguage();
    // The address bar reaches to 200 twips short of right, in the frame's pixels.
    void FitAddressBar(QWidget* frame);

private:
    MainMenu& m_menu;
    QToolBar* m_tbLinks;
    TabStrip* m_tabs;
    brwURL* m_address;
    FavoriteSuggestions* m_favoriteSuggestions;
    UrlListSuggestions* m_listSuggestions;
    AddressSuggestions* m_suggestions;
    HistorySuggestions* m_historySuggestions;
    QLabel* m_pctIcon;
    CoolBar* m_coolBar;
    LinksToolbar* m_links;
};
