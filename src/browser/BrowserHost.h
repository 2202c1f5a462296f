#pragma once
// What a browser window reads and writes of the frame that holds it. The frame
// implements this; browser windows never see the frame's own class.

#include <QString>

class frmBrowser;

class BrowserHost
{
public:
    virtual ~BrowserHost() = default;

    // The frame's switches (Tools menu check marks) and navigation flags.
    virtual bool KillPopups() const = 0;
    virtual bool SmartPopupKiller() const = 0;
    virtual bool MaximizeCatcher() const = 0;
    virtual bool SuppressScriptErrors() const = 0;
    virtual int brwFlags() const = 0;

    virtual frmBrowser* ActiveBrowser() const = 0;

    // The address bar: its text, and an address put on top of its list (shown as
    // its text only when showText is set).
    virtual void SetAddressText(const QString& text) = 0;
    virtual void AddAddressItem(const QString& address, bool showText) = 0;

    // The tab strip: one button per window, keyed "X" + the window's number.
    virtual void AddTab(const QString& key, const QString& caption) = 0;
    virtual void SetTab(const QString& key, const QString& caption, const QString& toolTip) = 0;
    virtual bool TabPressed(const QString& key) const = 0;
    virtual void PressTab(const QString& key) = 0;
    virtual void RemoveTab(const QString& key) = 0;
    virtual void RefreshToolbar() = 0;

    // Opens a browser window the way the window manager does.
    virtual void NewBrowserWindow(const QString& address, int windowState) = 0;
    // Adds a window that a page asked for to the frame, shown but not yet navigated.
    virtual void AddPopupWindow(frmBrowser* window) = 0;
};
