#pragma once
// Window > Reopen Closed Window and Window > Recently Closed: the browser windows
// the user closed this run (ClosedWindows), newest first, and opening one of them
// again, back and forward list and all. A window the closing frame takes with it,
// a refused popup, a private window and a blank one are not remembered.

#include "frame/ClosedWindows.h"

#include <QObject>

class CommandHost;
class frmBrowser;

class ClosedWindowsMenu : public QObject
{
    Q_OBJECT
public:
    ClosedWindowsMenu(CommandHost& host, QObject* parent);

    const ClosedWindows& Windows() const { return m_windows; }
    // A browser window is closing (its page still whole).
    void Remember(frmBrowser* window);
    // Reopen Closed Window: the newest.
    void ReopenNewest();
    // Recently Closed as it opens: an entry for each, the full title as the tip.
    void Fill();

private:
    void reopen(quint64 id);
    // Also what keeps Ctrl+Shift+T from doing anything with nothing to reopen.
    void enableItems();

    CommandHost& m_host;
    ClosedWindows m_windows;
};
