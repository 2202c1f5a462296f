#pragma once
// Gives back the resources of pages the user cannot see. A page hidden from the
// user (its window minimised, or covered by other windows, as the owner reports
// with setCovered) is frozen after freezeAfterMs and discarded after
// discardAfterMs; shown again it comes back where it was (a discarded page
// reloads its address, the engine restoring the scroll position and, where it
// keeps it, form text).
//
// What may go: the engine's recommended state keeps pages that sound, capture or
// share the screen active, and nothing is taken below it. The page is also asked,
// just before it would freeze: one playing audio or video (muted video too) stays
// active, and one holding form input the user has not sent (a field changed from
// what the page gave it) is frozen but never discarded, since a discarded page
// comes back with the form as the server sent it. Pages still loading, or still
// waiting to load, stay as they are.

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class QTimer;
class WebBrowser;

class PageLifecycle : public QObject
{
    Q_OBJECT
public:
    // Frozen pages cost no processor time but keep their memory; a discarded page
    // costs a reload when shown again. The README gives the measurements behind
    // these.
    static constexpr int kFreezeAfterMs = 10 * 1000;
    static constexpr int kDiscardAfterMs = 60 * 1000;
    static constexpr int kTickMs = 1000;
    // At most this many hidden pages keep their renderer; beyond it the longest
    // hidden go first, past the freeze step, without waiting for kDiscardAfterMs.
    // It bounds the memory of a profile of hundreds while its pages load.
    static constexpr int kLiveHiddenPages = 12;

    explicit PageLifecycle(QObject* parent = nullptr);

    void setThresholds(int freezeAfterMs, int discardAfterMs, int tickMs = kTickMs);
    void setLiveHiddenLimit(int pages) { m_liveHidden = qMax(0, pages); }

    // The owner's view of whether the user can see browser's page. A page reported
    // covered is hidden at once (the view with it: it stops painting and
    // compositing); one reported uncovered is shown again and made active.
    void setCovered(WebBrowser* browser, bool covered);
    bool covered(WebBrowser* browser) const;

    // Runs the rules once now (the timer runs them every tick). A pass discards at
    // most one page at once; the others it finds due follow one each on the next
    // turns of the event loop.
    void update();

signals:
    void frozen(WebBrowser* browser);
    void discarded(WebBrowser* browser);

private:
    struct Entry {
        QPointer<WebBrowser> browser;
        bool covered = false;
        QElapsedTimer hidden; // valid while the page is hidden
        bool asking = false;  // the page is being asked what it holds
        bool keep = false;    // it holds unsent form input: never discarded
    };
    void refresh(Entry& entry);
    // Asks the page whether it plays media or holds form input, and freezes it
    // when nothing speaks against it.
    void askThenFreeze(Entry& entry);
    // Frozen, asked, idle, hidden, and the engine would let it go.
    bool discardable(const Entry& entry) const;
    void discardNext();
    Entry& entry(WebBrowser* browser);

    int m_freezeAfter = kFreezeAfterMs;
    int m_discardAfter = kDiscardAfterMs;
    int m_liveHidden = kLiveHiddenPages;
    QTimer* m_timer = nullptr;
    bool m_stepPosted = false;
    QHash<const QObject*, Entry> m_entries;
    QList<QPointer<WebBrowser>> m_due; // found by the last pass, discarded one a turn
};
