#include "engine/PageLoadQueue.h"

#include "engine/WebBrowser.h"

#include <QSet>
#include <QTimer>
#include <QWebEnginePage>

PageLoadQueue::PageLoadQueue(QObject* parent)
    : QObject(parent)
{
}

PageLoadQueue::~PageLoadQueue() = default;

void PageLoadQueue::setLimit(int limit)
{
    m_limit = qMax(1, limit);
    schedule();
}

int PageLoadQueue::waiting() const
{
    int n = 0;
    for (const QPointer<WebBrowser>& b : m_waiting)
        n += b && b->NavigationPending();
    return n;
}

void PageLoadQueue::add(WebBrowser* browser, const QString& address, const QByteArray& history)
{
    if (!browser)
        return;
    if (WebBrowser::IsDying(browser))
        return;
    if (history.isEmpty())
        browser->NavigateLater(address);
    else
        browser->RestoreHistoryLater(address, history);
    if (!m_waiting.contains(browser)) {
        m_waiting << browser;
        connect(browser, &QObject::destroyed, this, &PageLoadQueue::forget, Qt::UniqueConnection);
        // Dropped while the control is still whole: what its children do as they
        // are destroyed may fill the slots, which would otherwise look at it.
        connect(browser, &WebBrowser::Destroying, this, &PageLoadQueue::forget, Qt::UniqueConnection);
    }
    schedule();
}

void PageLoadQueue::startNow(WebBrowser* browser)
{
    if (!browser || WebBrowser::IsDying(browser) || !browser->NavigationPending() || m_stopped)
        return;
    start(browser);
}

void PageLoadQueue::schedule()
{
    if (m_fillPosted || m_stopped)
        return;
    // Later: the owner usually adds a whole profile and arranges the windows in one
    // go, and the order is only right once that is done.
    m_fillPosted = true;
    QTimer::singleShot(0, this, [this] {
        m_fillPosted = false;
        fill();
    });
}

void PageLoadQueue::stop()
{
    m_stopped = true;
    for (QTimer* t : std::as_const(m_running))
        t->stop();
}

void PageLoadQueue::fill()
{
    if (m_stopped)
        return;
    // Controls that went away or navigated elsewhere in the meantime wait no more.
    m_waiting.removeIf([](const QPointer<WebBrowser>& b) { return !b || !b->NavigationPending(); });
    if (m_waiting.isEmpty() || running() >= m_limit)
        return;
    // Guarded: starting a page tells its window, whose handlers may close windows.
    QList<QPointer<WebBrowser>> candidates;
    if (m_order) {
        QSet<WebBrowser*> waiting;
        for (const QPointer<WebBrowser>& b : std::as_const(m_waiting))
            waiting.insert(b.data());
        for (WebBrowser* b : m_order())
            if (waiting.remove(b))
                candidates << b;
        for (const QPointer<WebBrowser>& b : std::as_const(m_waiting))
            if (waiting.contains(b.data()))
                candidates << b;
    } else {
        candidates = m_waiting;
    }
    const QPointer<PageLoadQueue> self(this);
    for (const QPointer<WebBrowser>& b : std::as_const(candidates)) {
        if (!self || running() >= m_limit || m_stopped)
            break;
        if (b)
            start(b);
    }
}

void PageLoadQueue::start(WebBrowser* browser)
{
    m_waiting.removeAll(browser);
    if (m_running.contains(browser))
        return;
    auto* timeout = new QTimer(this);
    timeout->setSingleShot(true);
    timeout->setInterval(kSlotTimeoutMs);
    connect(timeout, &QTimer::timeout, this, [this, browser] { finish(browser); });
    m_running.insert(browser, timeout);
    m_peak = qMax(m_peak, running());
    // The slot is free again when this page is through, whichever load of the
    // control that turns out to be (the user may have typed another address).
    connect(browser->page(), &QWebEnginePage::loadFinished, timeout, [this, browser] { finish(browser); });
    timeout->start();
    // The listeners and the window's handlers of the navigation may close the
    // window (its slot is then given back by forget) or even the queue's owner.
    const QPointer<WebBrowser> alive(browser);
    const QPointer<PageLoadQueue> self(this);
    emit started(browser);
    if (!self || !alive)
        return;
    if (!browser->StartPendingNavigation() && self && alive)
        finish(browser); // cancelled before it started: nothing to wait for
}

void PageLoadQueue::finish(WebBrowser* browser)
{
    QTimer* timeout = m_running.take(browser);
    if (!timeout)
        return;
    timeout->deleteLater();
    schedule();
}

void PageLoadQueue::forget(QObject* object)
{
    // The control is being destroyed (told first by its own destructor, then as
    // the object goes): the object itself is only a key here.
    m_waiting.removeIf([object](const QPointer<WebBrowser>& b) { return !b || b.data() == object; });
    if (QTimer* timeout = m_running.take(object)) {
        delete timeout;
        schedule();
    }
}
