#pragma once
// Which pages of the window area the user can see, and in what order the waiting
// pages load. Pages the user cannot see are frozen, then discarded (Lifecycle());
// the pages load a few at a time, the ones the user sees first (Loads()). What
// shows is worked out a moment after windows move, open, close or change places,
// once for a burst of changes.

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class frmBrowser;
class PageLifecycle;
class PageLoadQueue;
class QMdiArea;
class QTimer;
class WebBrowser;

class PageVisibility : public QObject
{
    Q_OBJECT
public:
    PageVisibility(QMdiArea* area, QObject* parent);
    ~PageVisibility() override;

    PageLoadQueue* Loads() const { return m_loads; }
    PageLifecycle* Lifecycle() const { return m_lifecycle; }

    // Works out at once which pages the user can see.
    void Update();
    // Works it out a moment from now, once for all the changes until then.
    void Schedule();
    // A run of windows opening in one go begins (true) or has ended (false).
    void SetOpening(bool opening);
    bool Opening() const { return m_opening; }
    // A window new to the area: what shows changes as it goes.
    void Watch(frmBrowser* window);
    // A page new to the area whose view stays hidden until it is known to show.
    void Cover(WebBrowser* page);
    // Nothing starts loading and nothing is looked at any more (the frame closes).
    void Stop();

private:
    // The pages waiting to load, best first: the active window, then the others by
    // how much of them shows, the topmost first.
    QList<WebBrowser*> loadOrder() const;
    // What loadOrder goes by changes only as windows move, open, close or change
    // places, not as pages load: worked out again only then.
    void forgetOrder() { m_orderKnown = false; }

    QMdiArea* m_area;
    PageLoadQueue* m_loads;
    PageLifecycle* m_lifecycle;
    QTimer* m_timer;
    bool m_opening = false;
    bool m_stopped = false;
    QHash<const QObject*, double> m_visibleShare; // of each shown page
    mutable QList<QPointer<WebBrowser>> m_order;   // every page, best first
    mutable bool m_orderKnown = false;
};
