#include "frame/SessionKeeper.h"

#include "browser/frmBrowser.h"
#include "core/AppPaths.h"
#include "core/FileLock.h"
#include "core/Settings.h"
#include "core/modINI.h"
#include "core/modSpecialFunctions.h"
#include "dialogs/MessageBox.h"
#include "engine/WebBrowser.h"
#include "frame/SiteZoomFollower.h"
#include "profiles/ProfileHost.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QTimer>
#include <QUrl>

#include <algorithm>

SessionKeeper::SessionKeeper(QMdiArea* area, QObject* parent)
    : QObject(parent)
    , m_area(area)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(kSaveDelayMs);
    connect(m_timer, &QTimer::timeout, this, &SessionKeeper::Save);
}

SessionKeeper::~SessionKeeper() = default;

SessionKeeper::Start SessionKeeper::Begin()
{
    if (m_lock)
        return Start::None;
    m_path = SessionPath();
    auto lock = std::make_unique<FileLock>(m_path + QStringLiteral(".lock"));
    // Another Corvane on the same data folder has the session: it keeps it, and
    // this one neither opens nor records one (its windows would overwrite the
    // other's, and the other's file, still marked as running, is no crash).
    if (!lock->lock(std::chrono::milliseconds(0)))
        return Start::None;
    m_lock = std::move(lock);
    // A damaged or foreign file is no session: the start goes on as without one,
    // and the file is replaced by this run's.
    SessionFile::read(m_path, &m_last);
    const bool crashed = m_last.running;
    m_crashes = crashed ? qMin(m_last.crashes, 1000) + 1 : 0;
    // Marked at once: should this run never end normally either (the session's own
    // pages may be what takes it down), the next start knows, and counts it.
    Session marked = m_last;
    marked.running = true;
    marked.crashes = m_crashes;
    SessionFile::write(m_path, marked);
    if (m_last.windows.isEmpty())
        return Start::None;
    // After a crash or a kill the windows are only ever offered, whatever the
    // option says: the same pages may crash the program again.
    if (crashed)
        return Start::Offer;
    const std::optional<bool> chosen = ToBoolean(ReadINI("Settings", "RestoreSession", "0", SettingsFile));
    return chosen.value_or(false) ? Start::Restore : Start::None;
}

bool SessionKeeper::AskToRestore(QWidget* parent) const
{
    QString text;
    if (m_crashes >= 2)
        text = GetLangText("frmMain", "msgSessionCrashedAgain",
                           "Corvane ended unexpectedly the last %1 times it ran with these windows. Opening them "
                           "again may end it the same way. Open the windows of the last session anyway?")
                   .replace(QLatin1String("%1"), QString::number(m_crashes));
    else
        text = GetLangText("frmMain", "msgSessionCrashed",
                           "Corvane did not end normally last time. Open the windows that were open then again?");
    return MessageBox::show(parent, text, MessageBox::Buttons::YesNo, MessageBox::Icon::Question) == MessageBox::Yes;
}

void SessionKeeper::Reopen(const QList<SessionWindow>& windows, ProfileHost& host,
                           const std::function<QPointer<frmBrowser>(const SessionWindow&)>& open)
{
    constexpr int kOpenSliceMs = 25, kEventsSliceMs = 10;
    // This object goes with the frame: once it is gone nothing of either is touched.
    const QPointer<SessionKeeper> self(this);
    const auto gone = [&] { return !self || host.closing(); };
    host.openingWindows(true);
    bool opening = true;
    // However the run ends, unless the frame went with it.
    const auto done = qScopeGuard([&] {
        if (self && opening)
            host.openingWindows(false);
    });
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    QList<QPair<QPointer<frmBrowser>, const SessionWindow*>> opened;
    for (const SessionWindow& s : windows) {
        if (sinceEvents.elapsed() >= kOpenSliceMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, kEventsSliceMs);
            sinceEvents.restart();
        }
        if (gone())
            return;
        // A script address would run its script unasked, in a window of its own.
        if (s.address.isEmpty()
            || QUrl::fromUserInput(s.address).scheme().compare(QLatin1String("javascript"), Qt::CaseInsensitive) == 0)
            continue;
        if (const QPointer<frmBrowser> w = open(s))
            opened << qMakePair(w, &s);
    }
    QCoreApplication::processEvents();
    if (gone())
        return;
    // The windows stacked as they were, and the one that was active active again
    // (which starts its page at once).
    std::stable_sort(opened.begin(), opened.end(),
                     [](const auto& a, const auto& b) { return a.second->stacking < b.second->stacking; });
    QPointer<frmBrowser> active;
    for (const auto& [w, s] : opened) {
        if (!w)
            continue;
        w->raise();
        if (s->active)
            active = w;
    }
    opening = false;
    host.openingWindows(false);
    if (active && !gone())
        m_area->setActiveSubWindow(active);
}

void SessionKeeper::Prepare(frmBrowser* window, const SessionWindow& s)
{
    WebBrowser* page = window->brwWebBrowser();
    page->setZoomFactor(qBound(0.25, s.zoom, 5.0));
    // The window's own zoom stands for its page's site, over what the site
    // keeps: the window comes back as the user left it.
    SiteZoomFollower::KeepOwn(page, s.address);
    const QRect area(QPoint(-20000, -20000), QPoint(20000, 20000));
    if (s.geometry.isValid() && area.contains(s.geometry)) {
        window->setGeometry(s.geometry);
        window->setProperty(kNormalGeometry, s.geometry);
    }
}

void SessionKeeper::Settle()
{
    m_settled = true;
    Schedule();
}

void SessionKeeper::Schedule()
{
    if (m_lock && m_settled && !m_timer->isActive())
        m_timer->start();
}

void SessionKeeper::Save()
{
    m_timer->stop();
    if (m_lock)
        write(false);
}

void SessionKeeper::End()
{
    m_timer->stop();
    if (!m_lock)
        return;
    write(true);
    m_lock.reset();
}

QList<SessionWindow> SessionKeeper::Windows() const
{
    QList<SessionWindow> list;
    // Each window's place in the stacking order, looked up rather than searched
    // for: a session of a thousand windows is written every few moments.
    QHash<const QMdiSubWindow*, int> stacking;
    {
        const QList<QMdiSubWindow*> order = m_area->subWindowList(QMdiArea::StackingOrder);
        stacking.reserve(order.size());
        for (int i = 0; i < order.size(); ++i)
            stacking.insert(order[i], i);
    }
    const QMdiSubWindow* active = m_area->currentSubWindow();
    for (QMdiSubWindow* sub : m_area->subWindowList(QMdiArea::CreationOrder)) {
        auto* w = qobject_cast<frmBrowser*>(sub);
        // A closed window (not yet deleted), a popup whose first navigation is
        // still being examined and a private window are no windows of the session.
        if (!w || w->isHidden() || w->Popup || w->IsPrivate())
            continue;
        const WebBrowser* page = w->brwWebBrowser();
        SessionWindow s;
        s.address = page->LocationURL();
        // A blank window has nothing to come back to.
        if (s.address.isEmpty() || s.address.compare(QLatin1String("about:blank"), Qt::CaseInsensitive) == 0)
            continue;
        s.history = page->SaveHistory();
        s.state = w->isMinimized() ? SessionWindow::Minimized
                  : w->isMaximized() ? SessionWindow::Maximized
                                     : SessionWindow::Normal;
        const QRect normal = w->property(kNormalGeometry).toRect();
        s.geometry = s.state == SessionWindow::Normal || !normal.isValid() ? w->geometry() : normal;
        s.zoom = page->zoomFactor();
        s.stacking = stacking.value(sub, -1);
        s.active = sub == active;
        list << std::move(s);
    }
    return list;
}

void SessionKeeper::write(bool ended)
{
    Session session;
    if (!m_settled) {
        // The program ends before start-up had its windows up (a close during the
        // question, or while the session opened): the file stays as this run found
        // it, so the next start decides as this one did.
        if (!ended)
            return;
        session = m_last;
    } else {
        session.running = !ended;
        session.crashes = ended ? 0 : m_crashes;
        session.windows = Windows();
    }
    SessionFile::write(m_path, session);
}
