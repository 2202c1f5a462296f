#pragma once
// What the profile commands need from the window that hosts the browser windows.
// The main frame implements it; the profile code never includes the frame.

#include <QString>

class QWidget;

class ProfileHost
{
public:
    virtual ~ProfileHost() = default;

    // Opens one new browser window on address in the normal window state (not
    // maximised). The window shows at once; its page may wait its turn to load,
    // since a profile opens many windows in one go.
    virtual void openWindow(const QString& address) = 0;
    // Arranges every browser window of the frame in cascade.
    virtual void cascadeWindows() = 0;
    // A run of openWindow calls begins (true) or has ended (false): what the
    // host works out from where its windows lie can wait for the end of it.
    virtual void openingWindows(bool /*opening*/) {}
    // The window that owns the profile messages and dialogs.
    virtual QWidget* messageParent() = 0;
    // The host is closing: the profile code opens no more windows.
    virtual bool closing() const { return false; }
};
