#pragma once
// What a browser window reads of the frame that holds it, and the one thing it asks
// of it (a new window). The frame implements this; browser windows never see the
// frame's own class, and tell the frame what happened through their signals.

#include "browser/WindowState.h"
#include "engine/EngineCommands.h"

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
    virtual BrowserNavFlags brwFlags() const = 0;

    virtual frmBrowser* ActiveBrowser() const = 0;

    // Opens a browser window the way the window manager does.
    virtual void NewBrowserWindow(const QString& address, WindowState windowState) = 0;
    // The same for a private window (see frmBrowser).
    virtual void NewPrivateWindow(const QString& address, WindowState windowState) = 0;
};
