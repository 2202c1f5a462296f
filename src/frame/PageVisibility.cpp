#include "frame/PageVisibility.h"

#include "browser/frmBrowser.h"
#include "engine/PageLifecycle.h"
#include "engine/PageLoadQueue.h"
#include "engine/WebBrowser.h"
#include "frame/WindowCover.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <algorithm>

PageVisibility::PageVisibility(QMdiArea* area, QObject* parent)
    : QObject(parent)
    , m_area(area)
    , m_loads(new PageLoadQueue(this))
    , m_lifecycle(new PageLifecycle(this))
    , m_timer(new QTimer(this))
{
    m_loads->setOrder([this] { return loadOrder(); });
    m_timer->setSingleShot(true);
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &PageVisibility::Update);
}

PageVisibility::~PageVisibility()
{
    m_timer->stop();
}

void PageVisibility::Schedule()
{
    forgetOrder();
    if (!m_timer->isActive() && !m_stopped && !m_opening)
        m_timer->start();
}

void PageVisibility::SetOpening(bool opening)
{
    // While a profile opens, each new window comes on top and the next one covers
    // it: working out what shows after every few windows would show pages only to
    // hide them again (the engine readies a page as soon as it is shown), and
    // costs more the more windows there are. The windows' pages stay hidden until
    // the profile's windows are all there.
    m_opening = opening;
    if (opening)
        m_timer->stop();
    else
        Schedule();
}

void PageVisibility::Cover(WebBrowser* page)
{
    // A view shown even once allocates its drawing surface: a profile's windows
    // mostly open under each other.
    page->hide();
    m_lifecycle->setCovered(page, true);
}

void PageVisibility::Watch(frmBrowser* window)
{
    // A page's share goes with it: another page made later at the same place in
    // memory must not inherit it.
    connect(window->brwWebBrowser(), &QObject::destroyed, this, [this](QObject* gone) { m_visibleShare.remove(gone); });
    connect(window, &QObject::destroyed, this, &PageVisibility::Schedule);
}

void PageVisibility::Stop()
{
    m_stopped = true;
    m_loads->stop();
    m_timer->stop();
}

void PageVisibility::Update()
{
    m_timer->stop();
    QList<frmBrowser*> windows;
    QList<QRect> frames, pages;
    const QList<QMdiSubWindow*> stack = m_area->subWindowList(QMdiArea::StackingOrder);
    QWidget* viewport = m_area->viewport();
    for (auto it = stack.crbegin(); it != stack.crend(); ++it) { // the topmost first
        auto* w = qobject_cast<frmBrowser*>(*it);
        if (!w || !w->isVisible())
            continue;
        WebBrowser* page = w->brwWebBrowser();
        windows << w;
        frames << w->geometry();
        pages << QRect(page->mapTo(viewport, QPoint(0, 0)), page->size());
    }
    const QList<double> shares = WindowCover::VisibleShares(frames, pages, viewport->rect());
    forgetOrder();
    m_visibleShare.clear();
    for (qsizetype i = 0; i < windows.size(); ++i) {
        // A minimised window's page is hidden by its window already.
        const bool covered = !windows[i]->isMinimized() && shares[i] < WindowCover::kCoveredBelow;
        m_visibleShare.insert(windows[i]->brwWebBrowser(), shares[i]);
        m_lifecycle->setCovered(windows[i]->brwWebBrowser(), covered);
    }
}

QList<WebBrowser*> PageVisibility::loadOrder() const
{
    // The queue asks each time a load ends: with a profile of a thousand, going
    // through the windows' stacking order and sorting them each time made each
    // page cost more the more pages there were. The order is kept until windows
    // change, and only the pages still waiting are taken from it.
    if (!m_orderKnown) {
        m_order.clear();
        const QList<QMdiSubWindow*> stack = m_area->subWindowList(QMdiArea::StackingOrder);
        for (auto it = stack.crbegin(); it != stack.crend(); ++it)
            if (auto* w = qobject_cast<frmBrowser*>(*it))
                m_order << w->brwWebBrowser();
        // The more of a page shows, the sooner it loads; the topmost first among equals.
        std::stable_sort(m_order.begin(), m_order.end(), [this](const auto& a, const auto& b) {
            return m_visibleShare.value(a.data(), 0.0) > m_visibleShare.value(b.data(), 0.0);
        });
        m_orderKnown = true;
    }
    QList<WebBrowser*> order;
    // The current child stays current while the address bar or a menu has the focus.
    auto* active = qobject_cast<frmBrowser*>(m_area->currentSubWindow());
    WebBrowser* first = active ? active->brwWebBrowser() : nullptr;
    if (first)
        order << first;
    for (const QPointer<WebBrowser>& b : std::as_const(m_order))
        if (b && b != first && b->NavigationPending())
            order << b;
    return order;
}
