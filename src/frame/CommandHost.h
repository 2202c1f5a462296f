#pragma once
// What the command set needs of the frame: the window manager's operations, the
// parts of the frame that commands act on, and the typed menu. frmMain implements
// it; CommandSet never sees the frame's own class.

#include "browser/WindowState.h"

#include <QByteArray>
#include <QList>
#include <QString>

class brwURL;
class CommonDialog;
class CoolBar;
class frmBrowser;
class LinksToolbar;
class MainMenu;
class ProfileHost;
class QMdiArea;
class QWidget;
class SideBars;

class CommandHost
{
public:
    virtual ~CommandHost() = default;

    virtual MainMenu& menu() const = 0;
    // The frame as a window: the parent of the dialogs commands open.
    virtual QWidget* frameWindow() = 0;
    // The area that holds the browser windows.
    virtual QMdiArea* MdiArea() const = 0;

    virtual frmBrowser* ActiveBrowser() const = 0;
    virtual QList<frmBrowser*> BrowserWindows() const = 0;
    virtual void NavigateActive(const QString& address) = 0;
    virtual void NewBrowserWindow(const QString& address, WindowState windowState) = 0;
    virtual void NewPrivateWindow(const QString& address, WindowState windowState) = 0;
    virtual WindowState NewWindowState() const = 0;
    // A window opened again: its back and forward list loads in place of address.
    virtual void ReopenWindow(const QString& address, const QByteArray& history) = 0;
    // File > Exit: the frame's close that asks the exit question.
    virtual void Exit() = 0;
    // What the profile commands open their windows in.
    virtual ProfileHost& profileHost() = 0;

    virtual brwURL* AddressBar() const = 0;
    virtual CoolBar* CoolBar1() const = 0;
    virtual void SetCoolBarAtBottom(bool bottom) = 0;
    virtual SideBars& sideBars() const = 0;
    virtual LinksToolbar& links() const = 0;
    // The frame's file dialog object, for the profile and favourites commands.
    virtual CommonDialog& fileDialog() const = 0;
    // Tools > History > Show History.
    virtual void ShowHistory() = 0;
    // Internet Options deleted the history of visited pages: the frame empties its
    // history store too.
    virtual void DeleteHistory() {}
};
