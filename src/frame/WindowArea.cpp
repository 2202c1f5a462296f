#include "frame/WindowArea.h"

#include "browser/BrowserHost.h"
#include "browser/frmBrowser.h"
#include "controls/brwURL.h"
#include "core/AppPaths.h"
#include "core/Settings.h"
#include "engine/EngineCommands.h"
#include "engine/PageLoadQueue.h"
#include "engine/WebBrowser.h"
#include "frame/FrameHistory.h"
#include "frame/PageVisibility.h"
#include "frame/SessionKeeper.h"
#include "frame/SiteZoomFollower.h"
#include "frame/WindowArrangement.h"
#include "frame/WindowTabs.h"
#include "profiles/ProfileHost.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <utility>

WindowArea::WindowArea(QMdiArea* area, BrowserHost& host, ProfileHost& frame, WindowTabs* tabs, SessionKeeper* session,
                       FrameHistory* history, brwURL* address, QObject* parent)
    : QObject(parent)
    , m_area(area)
    , m_host(host)
    , m_frame(frame)
    , m_tabs(tabs)
    , m_session(session)
    , m_history(history)
    , m_address(address)
    , m_visibility(new PageVisibility(area, this))
    , m_siteZoom(new SiteZoomFollower(SiteZoomPath(), [this] {
        QList<WebBrowser*> pages;
        for (frmBrowser* w : Windows())
            pages << w->brwWebBrowser();
        return pages;
    }, this))
{
    connect(m_area, &QMdiArea::subWindowActivated, this, &WindowArea::activated);
}

void WindowArea::TakeDown()
{
    // Windows closed a moment ago still exist until their deletion comes round;
    // the frame's tables must not hear from them while the frame is taken down.
    for (frmBrowser* w : m_area->findChildren<frmBrowser*>()) {
        w->removeEventFilter(this);
        for (QObject* receiver : std::initializer_list<QObject*>{this, m_tabs, m_visibility, m_session, m_history})
            disconnect(w, nullptr, receiver, nullptr);
    }
    // Nor from the window area: Qt deletes the frame's children only after the
    // frame's destructor, when its members are gone, and the area activating
    // another window as one goes would reach these handlers (the load queue, the
    // cover tables). That happens when the frame is deleted as it closes, inside
    // the event loop (File > Exit), rather than by EndProgram.
    disconnect(m_area, nullptr, this, nullptr);
    for (QMdiSubWindow* w : m_area->subWindowList())
        delete w;
}

QList<frmBrowser*> WindowArea::Windows() const
{
    QList<frmBrowser*> list;
    for (QMdiSubWindow* w : m_area->subWindowList())
        if (auto* b = qobject_cast<frmBrowser*>(w))
            list << b;
    return list;
}

frmBrowser* WindowArea::Active() const
{
    return qobject_cast<frmBrowser*>(m_area->currentSubWindow());
}

WindowState WindowArea::NewWindowState() const
{
    return Active() ? WindowState::Normal : WindowState::Maximized;
}

void WindowArea::Open(const QString& address, WindowState windowState, const QByteArray& history, bool privateWindow)
{
    // A closing frame opens nothing more (a profile or a page asking during the close).
    if (m_frame.closing())
        return;
    const QPointer<frmBrowser> w = add(address, false, history, privateWindow);
    if (!w)
        return;
    if (windowState == WindowState::Maximized)
        w->showMaximized();
    else
        w->show();
    QCoreApplication::processEvents();
}

void WindowArea::OpenQueued(const QString& address)
{
    if (m_frame.closing())
        return;
    const QPointer<frmBrowser> w = add(address, true, QByteArray(), false);
    if (!w)
        return;
    m_opening = true;
    // Shown without becoming active, unless no window is: the area makes a window
    // active by telling every other window that it is not, and each works its
    // caption out again, so a profile of a thousand windows, each made active as
    // it showed, cost the square of its size. (A disabled window is not made
    // active as it shows.) One window stays active throughout: with none, the
    // area would make one active by itself as the frame is activated, and that
    // would look like the user going to it.
    const bool quiet = m_area->activeSubWindow() != nullptr;
    if (quiet)
        w->setEnabled(false);
    w->show();
    if (w && quiet)
        w->setEnabled(true);
    m_opening = false;
    m_queued << w;
}

void WindowArea::QueuedOpened()
{
    const QList<QPointer<frmBrowser>> run = std::exchange(m_queued, {});
    if (m_frame.closing())
        return;
    // Its last is made active, and the run lies in the order it opened above the
    // windows there before, as if each had been made active as it showed. (Making
    // a window active raises others on the way, and the frame's activation may
    // have raised the one that was active meanwhile.) Not the user's doing: what
    // shows is worked out once the run is arranged.
    QPointer<frmBrowser> last;
    for (const QPointer<frmBrowser>& w : run)
        if (w)
            last = w;
    if (!last)
        return;
    m_opening = true;
    m_area->setActiveSubWindow(last);
    for (const QPointer<frmBrowser>& w : run)
        if (w)
            w->raise();
    m_opening = false;
}

QPointer<frmBrowser> WindowArea::OpenSessionWindow(const SessionWindow& s)
{
    const QPointer<frmBrowser> w = add(s.address, true, s.history, false);
    if (!w)
        return w;
    SessionKeeper::Prepare(w, s);
    m_opening = true;
    switch (s.state) {
    case SessionWindow::Maximized: w->showMaximized(); break;
    case SessionWindow::Minimized: w->showMinimized(); break;
    case SessionWindow::Normal: w->show(); break;
    }
    m_opening = false;
    return w;
}

void WindowArea::Navigate(const QString& address)
{
    if (frmBrowser* active = Active())
        active->brwWebBrowser()->Navigate(address);
    else
        Open(address, WindowState::Maximized);
}

QPointer<frmBrowser> WindowArea::add(const QString& address, bool queued, const QByteArray& history, bool privateWindow)
{
    if (frmBrowser* active = Active())
        m_tabs->Release(active);
    QPointer<frmBrowser> w = new frmBrowser(&m_host, nullptr, privateWindow);
    watch(w);
    w->StartingAddress = address.isEmpty() ? HomePage() : address;
    w->StartingHistory = history;
    m_area->addSubWindow(w);
    WindowArrangement::PlaceNew(m_area, w);
    // (Loading may close the window again: a page that refuses to be opened.)
    w->Load(queued ? m_visibility->Loads() : nullptr);
    if (!w)
        return w;
    w->brwWebBrowser()->setSilent(m_host.SuppressScriptErrors());
    // A queued page's view stays hidden until the window is known to show above
    // the others.
    if (queued)
        m_visibility->Cover(w->brwWebBrowser());
    return w;
}

void WindowArea::addPopup(frmBrowser* window)
{
    watch(window);
    m_area->addSubWindow(window);
    WindowArrangement::PlaceNew(m_area, window);
    window->Load();
}

void WindowArea::watch(frmBrowser* window)
{
    // Moves, resizes, restacking, minimising: what the user can see changes.
    window->installEventFilter(this);
    m_visibility->Watch(window);
    connect(window, &QObject::destroyed, m_session, &SessionKeeper::Schedule);
    m_tabs->Watch(window);
    // The pages of a private window are shown, never kept: not in the address
    // bar's list, the history (nor its icons), the session, the closed windows or
    // the sites' zoom.
    const bool keep = !window->IsPrivate();
    if (keep) {
        // Queued: the visit is reported from inside the engine's own handling of
        // the page, and adding it lets pending events run (the list is scanned for
        // the same address in slices). A window command among those events (Close
        // All, Exit) would delete the window, and the engine's page with it, under
        // the engine's feet.
        connect(window, &frmBrowser::AddressVisited, m_address, &brwURL::AddItem, Qt::QueuedConnection);
        m_history->Watch(window, [this] { return !(m_host.brwFlags() & navNoHistory); });
    }
    connect(window, &frmBrowser::PopupOpened, this, &WindowArea::addPopup, Qt::DirectConnection);
    // Directly: the page is whole only while the window's close runs.
    connect(window, &frmBrowser::Closed, this, &WindowArea::WindowClosed, Qt::DirectConnection);
    // What the session file records of the window: its page and list, its zoom.
    WebBrowser* page = window->brwWebBrowser();
    connect(window, &frmBrowser::Closed, m_session, &SessionKeeper::Schedule);
    connect(page, &WebBrowser::NavigateComplete2, m_session, &SessionKeeper::Schedule);
    connect(page, &WebBrowser::ZoomChange, m_session, &SessionKeeper::Schedule);
    m_siteZoom->Watch(page, keep);
}

void WindowArea::activated(QMdiSubWindow* window)
{
    // (A profile's window is active as it opens; that is not the user's doing.)
    m_session->Schedule();
    if (m_opening) {
        m_visibility->Schedule();
        return;
    }
    // A window the user brings forward loads at once, whatever waits before it,
    // and shows its page at once, not a moment later.
    auto* b = qobject_cast<frmBrowser*>(window);
    if (b)
        m_visibility->Loads()->startNow(b->brwWebBrowser());
    m_visibility->Update();
    if (!b)
        return;
    // A page that was covered had its view hidden, so the focus could not go
    // to it as its window came forward: it goes now, unless the user is busy
    // elsewhere in the frame (the address bar, say, coming back from another
    // program).
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus == b || b->isAncestorOf(focus))
        b->brwWebBrowser()->setFocus(Qt::ActiveWindowFocusReason);
    m_tabs->Follow(b, b->brwWebBrowser()->LocationURL());
}

bool WindowArea::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
    case QEvent::ZOrderChange:
        if (auto* w = qobject_cast<frmBrowser*>(watched)) {
            m_visibility->Schedule();
            m_session->Schedule();
            if (!(w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) && !w->isHidden())
                w->setProperty(SessionKeeper::kNormalGeometry, w->geometry());
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
