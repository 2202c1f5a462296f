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
    QList<Entry*> live;
    for (Entry& e : m_entries) {
        refresh(e);
        if (e.browser && e.hidden.isValid() && !e.keep
            && e.browser->page()->lifecycleState() != State::Discarded)
            live << &e;
    }
    std::sort(live.begin(), live.end(), [](const Entry* a, const Entry* b) { return a->hidden.elapsed() > b->hidden.elapsed(); });
    QSet<const Entry*> pressed;
    for (qsizetype i = 0; i + m_liveHidden < live.size(); ++i)
        pressed.insert(live[i]);

    // Told after the pass: a listener may close windows, which changes the table.
    // One page goes per pass: the engine takes a page's renderer down on the
    // interface thread, a few milliseconds each, and a profile of hundreds loading
    // has a dozen due at every tick; taken together they held up the user's input
    // for a tenth of a second and more. The others go in passes of their own, each
    // on a later turn of the event loop.
    QPointer<WebBrowser> discardedNow;
    bool moreDue = false;
    for (Entry& e : m_entries) {
        WebBrowser* b = e.browser;
        if (!b || !e.hidden.isValid() || b->Busy() || b->NavigationPending())
            continue;
        QWebEnginePage* page = b->page();
        const qint64 hiddenFor = e.hidden.elapsed();
        const State recommended = page->recommendedState();
        const State state = page->lifecycleState();
        if (e.asking)
            continue;
        const bool press = pressed.contains(&e);
        if (state == State::Active) {
            // Every page is asked before it freezes, and only frozen pages go.
            if ((press || hiddenFor >= m_freezeAfter) && recommended != State::Active)
                askThenFreeze(e);
        } else if (state == State::Frozen && !e.keep && (press || hiddenFor >= m_discardAfter)
                   && recommended == State::Discarded) {
            if (discardedNow) {
                moreDue = true;
                continue;
            }
            page->setLifecycleState(State::Discarded);
            discardedNow = b;
        }
    }
    if (moreDue && !m_passPosted) {
        m_passPosted = true;
        QTimer::singleShot(0, this, [this] {
            m_passPosted = false;
            update();
        });
    }
    if (discardedNow)
        emit discarded(discardedNow);
}
