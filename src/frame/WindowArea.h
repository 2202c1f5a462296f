#pragma once
// The browser windows in the frame's window area: how they open (shown at once,
// queued behind the others as a profile's or a session's do, a page's popups),
// and what follows them once they are there: their tab buttons and the address
// bar, the history, the session file, the sites' zoom, and which pages the user
// can see. A browser window tells what happened through its signals; the frame
// hears of a closing window through WindowClosed.

#include "browser/WindowState.h"

#include <QList>
#include <QObject>
#include <QPointer>

class BrowserHost;
class brwURL;
class FrameHistory;
class frmBrowser;
class PageVisibility;
class ProfileHost;
class QMdiArea;
class QMdiSubWindow;
class SessionKeeper;
class SiteZoomFollower;
class WindowTabs;
struct SessionWindow;

class WindowArea : public QObject
{
    Q_OBJECT
public:
    // host: what the windows read of the frame; frame: whether it is closing.
    WindowArea(QMdiArea* area, BrowserHost& host, ProfileHost& frame, WindowTabs* tabs, SessionKeeper* session,
               FrameHistory* history, brwURL* address, QObject* parent);
    // Lets go of the windows and deletes them: the pages go before the frame, and
    // all of them before the engine.
    void TakeDown();

    PageVisibility* Visibility() const { return m_visibility; }
    QList<frmBrowser*> Windows() const;
    // The current child stays current while the address bar or a menu has the focus.
    frmBrowser* Active() const;
    // Maximised for the first window, normal beside others.
    WindowState NewWindowState() const;

    // A new window on address (the home page when empty) shown in windowState,
    // as File > New does; history: the back and forward list of a
    // window opened again, loaded in place of address. Nothing while the frame closes.
    void Open(const QString& address, WindowState windowState, const QByteArray& history = QByteArray(),
              bool privateWindow = false);
    // A profile's window: it shows at once, its page waits its turn (Visibility()).
    // It is not made active: the last of a run is, by QueuedOpened.
    void OpenQueued(const QString& address);
    // A run of OpenQueued has ended: its last window becomes the active one.
    void QueuedOpened();
    // A window of the last session, as it was; null when it could not be opened.
    QPointer<frmBrowser> OpenSessionWindow(const SessionWindow& s);
    // address in the active window, or in a new maximised one.
    void Navigate(const QString& address);

signals:
    // A browser window is closing; its page is still whole.
    void WindowClosed(frmBrowser* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A new browser window in the area, its tab added and its address loading (or,
    // with a queue, waiting there); not yet shown. Null when loading closed it.
    QPointer<frmBrowser> add(const QString& address, bool queued, const QByteArray& history, bool privateWindow);
    // Follows what a browser window tells.
    void watch(frmBrowser* window);
    void addPopup(frmBrowser* window);
    // The window the user went to: it loads and shows its page at once, takes the
    // focus, and the tab strip and the address bar follow it.
    void activated(QMdiSubWindow* window);

    QMdiArea* m_area;
    BrowserHost& m_host;
    ProfileHost& m_frame;
    WindowTabs* m_tabs;
    SessionKeeper* m_session;
    FrameHistory* m_history;
    brwURL* m_address;
    PageVisibility* m_visibility;
    SiteZoomFollower* m_siteZoom;
    // A window is being opened with no doing of the user's (a profile's, a
    // session's): its becoming active is not the user going to it.
    bool m_opening = false;
    QList<QPointer<frmBrowser>> m_queued; // the run's windows, in the order they opened
};
