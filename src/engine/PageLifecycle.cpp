#include "engine/PageLifecycle.h"

#include "engine/WebBrowser.h"

#include <QSet>
#include <QTimer>

#include <algorithm>
#include <QVariantList>
#include <QWebEnginePage>
#include <QWebEngineScript>

using State = QWebEnginePage::LifecycleState;

namespace {
// Runs in a world of its own, where the page's scripts cannot answer for it.
// Gives [holds unsent form input, plays audio or video], frames included where the
// page may look into them.
const char kAskPage[] = R"JS((function () {
  var dirty = false, playing = false;
  function scan(doc) {
    var fields = doc.querySelectorAll('input, textarea, select');
    for (var i = 0; i < fields.length && !dirty; i++) {
      var e = fields[i], t = (e.type || '').toLowerCase();
      if (e.tagName === 'SELECT') {
        for (var j = 0; j < e.options.length; j++)
          if (e.options[j].selected !== e.options[j].defaultSelected) { dirty = true; break; }
      } else if (t === 'checkbox' || t === 'radio') {
        if (e.checked !== e.defaultChecked) dirty = true;
      } else if (t === 'file') {
        if (e.files && e.files.length) dirty = true;
      } else if (['hidden', 'submit', 'button', 'reset', 'image'].indexOf(t) < 0) {
        if (e.value !== e.defaultValue) dirty = true;
      }
    }
    var media = doc.querySelectorAll('audio, video');
    for (var k = 0; k < media.length; k++)
      if (!media[k].paused && !media[k].ended) playing = true;
    var frames = doc.querySelectorAll('iframe, frame');
    for (var f = 0; f < frames.length; f++) {
      try { if (frames[f].contentDocument) scan(frames[f].contentDocument); } catch (x) {}
    }
  }
  scan(document);
  return [dirty, playing];
})())JS";
} // namespace

PageLifecycle::PageLifecycle(QObject* parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(kTickMs);
    connect(m_timer, &QTimer::timeout, this, &PageLifecycle::update);
}

void PageLifecycle::setThresholds(int freezeAfterMs, int discardAfterMs, int tickMs)
{
    m_freezeAfter = qMax(0, freezeAfterMs);
    m_discardAfter = qMax(m_freezeAfter, discardAfterMs);
    m_timer->setInterval(qMax(1, tickMs));
}

PageLifecycle::Entry& PageLifecycle::entry(WebBrowser* browser)
{
    auto it = m_entries.find(browser);
    if (it == m_entries.end()) {
        it = m_entries.insert(browser, Entry{browser, false, {}});
        const auto drop = [this](QObject* gone) {
            m_entries.remove(gone);
            if (m_entries.isEmpty())
                m_timer->stop();
        };
        // Dropped as the control's destructor begins, while it is still whole:
        // its children's destruction may still ask for the covers to be updated.
        connect(browser, &WebBrowser::Destroying, this, drop);
        connect(browser, &QObject::destroyed, this, drop);
        if (!m_timer->isActive())
            m_timer->start();
    }
    return it.value();
}

void PageLifecycle::setCovered(WebBrowser* browser, bool covered)
{
    if (!browser || WebBrowser::IsDying(browser))
        return;
    Entry& e = entry(browser);
    e.covered = covered;
    refresh(e);
}

bool PageLifecycle::covered(WebBrowser* browser) const
{
    const auto it = m_entries.constFind(browser);
    return it != m_entries.constEnd() && it->covered;
}

void PageLifecycle::refresh(Entry& e)
{
    WebBrowser* b = e.browser;
    if (!b)
        return;
    QWebEnginePage* page = b->page();
    // The view shows and hides its page as the window is restored and minimised;
    // covered is the one thing it cannot know. A covered view is hidden outright:
    // the page stops painting, and the view stops compositing it and gives back
    // its drawing surface, which with hundreds of windows is most of the program's
    // own memory and processor time. Showing it again makes the page active (a
    // discarded one reloads).
    if (e.covered && !b->isHidden())
        b->hide();
    else if (!e.covered && b->isHidden())
        b->show();
    if (page->isVisible()) {
        e.hidden.invalidate();
        e.keep = false; // asked again before it next freezes
    } else if (!e.hidden.isValid()) {
        e.hidden.start();
    }
}

void PageLifecycle::askThenFreeze(Entry& e)
{
    e.asking = true;
    const QPointer<WebBrowser> browser = e.browser;
    const QPointer<PageLifecycle> self(this);
    e.browser->page()->runJavaScript(QString::fromLatin1(kAskPage), QWebEngineScript::ApplicationWorld,
                                     [self, browser](const QVariant& result) {
        // A page being destroyed answers every open question with nothing, from
        // inside its destructor: by then this object, the view or both may be gone.
        if (!self || !browser)
            return;
        const auto it = self->m_entries.find(browser.data());
        if (it == self->m_entries.end())
            return;
        Entry& entry = it.value();
        entry.asking = false;
        if (!result.isValid())
            return; // no answer (the page is going, or cannot run the question): left as it is
        QWebEnginePage* page = browser->page();
        // Shown again, or loading something else, while the page answered.
        if (page->isVisible() || page->lifecycleState() != State::Active || browser->Busy())
            return;
        const QVariantList answer = result.toList();
        if (answer.value(1).toBool()) {
            // Playing: it stays active; asked again a whole period later.
            entry.hidden.start();
            return;
        }
        entry.keep = answer.value(0).toBool();
        page->setLifecycleState(State::Frozen);
        emit self->frozen(browser);
    });
}

void PageLifecycle::update()
{
    // Hidden pages that still hold a renderer, the longest hidden first: those beyond
    // the limit are pressed on without waiting for the usual thresholds.
    QList<std::pair<qint64, const Entry*>> live; // how long hidden, and the page
    for (Entry& e : m_entries) {
        refresh(e);
        if (e.browser && e.hidden.isValid() && !e.keep
            && e.browser->page()->lifecycleState() != State::Discarded)
            live.append({e.hidden.elapsed(), &e});
    }
    std::sort(live.begin(), live.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QSet<const Entry*> pressed;
    for (qsizetype i = 0; i + m_liveHidden < live.size(); ++i)
        pressed.insert(live[i].second);

    // Pages due to be discarded are taken down one at a time, each on a turn of
    // the event loop of its own: the engine takes a page's renderer down on the
    // interface thread, a few milliseconds to tens of them each, and a profile of
    // hundreds loading has a dozen due at every tick; taken together they held up
    // the user's input for a tenth of a second and more. The pass that found them
    // is not run again for each: with a thousand pages that made the discards of
    // a profile cost the square of its size.
    m_due.clear();
    for (Entry& e : m_entries) {
        WebBrowser* b = e.browser;
        if (!b || !e.hidden.isValid() || b->Busy() || b->NavigationPending() || e.asking)
            continue;
        QWebEnginePage* page = b->page();
        const bool press = pressed.contains(&e);
        if (page->lifecycleState() == State::Active) {
            // Every page is asked before it freezes, and only frozen pages go.
            if ((press || e.hidden.elapsed() >= m_freezeAfter) && page->recommendedState() != State::Active)
                askThenFreeze(e);
        } else if (discardable(e) && (press || e.hidden.elapsed() >= m_discardAfter)) {
            m_due << b;
        }
    }
    discardNext();
}

bool PageLifecycle::discardable(const Entry& e) const
{
    const WebBrowser* b = e.browser;
    if (!b || !e.hidden.isValid() || e.keep || e.asking || b->Busy() || b->NavigationPending())
        return false;
    const QWebEnginePage* page = b->page();
    return page->lifecycleState() == State::Frozen && page->recommendedState() == State::Discarded;
}

void PageLifecycle::discardNext()
{
    // Each is looked at again as its turn comes: it may have been shown, closed
    // or asked to load something since the pass.
    while (!m_due.isEmpty()) {
        const QPointer<WebBrowser> b = m_due.takeFirst();
        const auto it = b ? m_entries.find(b.data()) : m_entries.end();
        if (it == m_entries.end())
            continue;
        refresh(it.value());
        if (!discardable(it.value()))
            continue;
        b->page()->setLifecycleState(State::Discarded);
        if (!m_due.isEmpty() && !m_stepPosted) {
            m_stepPosted = true;
            QTimer::singleShot(0, this, [this] {
                m_stepPosted = false;
                discardNext();
            });
        }
        // Told last: a listener may close windows, which changes the table.
        emit discarded(b);
        return;
    }
}
