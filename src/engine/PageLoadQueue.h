#pragma once
// Loads the pages of many controls a few at a time. A profile of hundreds of
// addresses opens all its windows at once; starting every page at once as well
// would start a renderer per page together and leave the machine, and with it the
// interface, stalled until the last one is through. The queue keeps at most
// limit() navigations running, takes the next control by the order its owner gives
// (the active window first, then the windows the user can see), and starts a
// control the user brings forward at once.
//
// A load counts until its page finishes loading, the control goes away, another
// navigation takes its place, or kSlotTimeoutMs passes: a page that never
// finishes (a stream, a hung server) gives its slot back to the others.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QTimer;
class WebBrowser;

class PageLoadQueue : public QObject
{
    Q_OBJECT
public:
    // Two cores keep up with about this many pages loading at once; beyond it each
    // page only takes longer (see the many-windows benchmark in the README).
    static constexpr int kDefaultLimit = 4;
    static constexpr int kSlotTimeoutMs = 20000;

    explicit PageLoadQueue(QObject* parent = nullptr);
    ~PageLoadQueue() override;

    void setLimit(int limit);
    int limit() const { return m_limit; }
    // The controls best first; consulted each time a slot is free. Waiting controls
    // it leaves out follow in the order they were added.
    void setOrder(std::function<QList<WebBrowser*>()> order) { m_order = std::move(order); }

    // browser waits to load address (its LocationURL reports it meanwhile); with a
    // history (WebBrowser::SaveHistory's stream), to put that back instead.
    void add(WebBrowser* browser, const QString& address, const QByteArray& history = QByteArray());
    // browser loads now, whatever is running (the user brought its window forward).
    void startNow(WebBrowser* browser);
    // Fills the free slots, on the next turn of the event loop.
    void schedule();
    // Nothing more starts (the program is ending); waiting controls keep waiting.
    void stop();

    int running() const { return static_cast<int>(m_running.size()); }
    int waiting() const;
    // The most loads that ran at the same time so far.
    int peakRunning() const { return m_peak; }

signals:
    // browser's navigation was started by the queue.
    void started(WebBrowser* browser);

private:
    void fill();
    void start(WebBrowser* browser);
    void finish(WebBrowser* browser);
    void forget(QObject* browser);

    int m_limit = kDefaultLimit;
    int m_peak = 0;
    bool m_stopped = false;
    bool m_fillPosted = false;
    std::function<QList<WebBrowser*>()> m_order;
    QList<QPointer<WebBrowser>> m_waiting;
    QHash<const QObject*, QTimer*> m_running; // each with its slot's timeout
};
