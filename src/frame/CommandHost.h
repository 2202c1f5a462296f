#pragma once
// What the command set needs of the frame: the window manager's operations, the
// parts of the frame that commands act on, and the typed menu. frmMain implements
// it; CommandSet never sees the frame's own class.

#include <QList>
#include <QString>

class brwURL;
class CoolBar;
class frmBrowser;
class MainMenu;
class QWidget;

class CommandHost
{
public:
    virtual ~CommandHost() = default;

    virtual MainMenu& menu() const = 0;
    // The frame as a window: the parent of the dialogs commands open.
    virtual QWidget* frameWindow() = 0;

    virtual frmBrowser* ActiveBrowser() const = 0;
    virtual QList<frmBrowser*> BrowserWindows() const = 0;
    virtual void NavigateActive(const QString& address) = 0;
    virtual void NewBrowserWindow(const QString& address, int windowState) = 0;
    virtual void NewPrivateWindow(const QString& address, int windowState) = 0;
    virtual int NewWindowState() const = 0;

    virtual brwURL* AddressBar() const = 0;
    virtual CoolBar* CoolBar1() const = 0;
    virtual void SetCoolBarAtBottom(bool bottom) = 0;
    virtual QWidget* SearchBar1() const = 0;
    // The search bar's chosen engine's address for term; empty without an engine.
    virtual QString SearchAddress(const QString& term) = 0;
    virtual QWidget* FavoritesBar1() const = 0;
    // Internet Options deleted the history of visited pages: the frame empties its
    // history store too.
    virtual void DeleteHistory() {}
};
