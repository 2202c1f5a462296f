#include "pagecommands/EditCommandState.h"

#include "engine/EngineCommands.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace {

// How often the page is asked while it has the keyboard focus.
constexpr int kPollMs = 500;

// Runs in the application's own script world, so a page's scripts cannot fake the
// answer by replacing document functions. Same-origin frames are followed to the
// element that really has the focus.
const char kQuery[] = R"JS((function () {
  var doc = document, el = doc.activeElement;
  try {
    while (el && (el.tagName === 'IFRAME' || el.tagName === 'FRAME') && el.contentDocument) {
      doc = el.contentDocument;
      el = doc.activeElement;
    }
  } catch (e) {}
  var textTypes = /^(|text|search|url|tel|email|password|number)$/i;
  var field = !!el && ((el.tagName === 'TEXTAREA') ||
                       (el.tagName === 'INPUT' && textTypes.test(el.getAttribute('type') || '')));
  var editable = !!el && ((field && !el.readOnly && !el.disabled) || el.isContentEditable === true);
  var selected = '';
  try {
    if (field && typeof el.selectionStart === 'number')
      selected = el.value.substring(el.selectionStart, el.selectionEnd);
    else
      selected = String(doc.getSelection() || '');
  } catch (e) {}
  var undo = false;
  try { undo = doc.queryCommandEnabled('undo'); } catch (e) {}
  return [editable, selected.length > 0, undo];
})())JS";

} // namespace

EditCommandState::EditCommandState(QWebEnginePage* page, QObject* parent)
    : QObject(parent ? parent : page)
    , m_page(page)
{
    if (!page)
        return;
    connect(page, &QWebEnginePage::selectionChanged, this, &EditCommandState::refresh);
    connect(page, &QWebEnginePage::loadStarted, this, [this] {
        // A question still out was about the page that goes; its answer may never come.
        ++m_generation;
        m_pending = m_again = false;
        apply(false, false, false);
    });
    connect(page, &QWebEnginePage::loadFinished, this, &EditCommandState::refresh);
    m_poll = new QTimer(this);
    m_poll->setInterval(kPollMs);
    connect(m_poll, &QTimer::timeout, this, [this] {
        if (viewHasFocus())
            refresh();
        else
            m_poll->stop();
    });
    connect(qApp, &QApplication::focusChanged, this, [this] {
        watchView();
        if (viewHasFocus())
            m_poll->start();
        refresh();
    });
    watchView();
    if (viewHasFocus())
        m_poll->start();
    refresh();
}

bool EditCommandState::viewHasFocus() const
{
    QWebEngineView* view = m_page ? QWebEngineView::forPage(m_page) : nullptr;
    if (!view || !view->isVisible())
        return false;
    QWidget* focus = QApplication::focusWidget();
    return focus && (focus == view || view->isAncestorOf(focus) || focus == view->focusProxy());
}

int EditCommandState::status(OLECMDID cmd) const
{
    bool enabled;
    switch (cmd) {
    case OLECMDID_CUT: enabled = canCut(); break;
    case OLECMDID_COPY: enabled = canCopy(); break;
    case OLECMDID_PASTE: enabled = canPaste(); break;
    case OLECMDID_UNDO: enabled = canUndo(); break;
    default: return 0;
    }
    return OLECMDF_SUPPORTED | (enabled ? OLECMDF_ENABLED : 0);
}

void EditCommandState::watchView()
{
    // Keys and clicks go to the view's render widget, which the engine may replace.
    QWebEngineView* view = m_page ? QWebEngineView::forPage(m_page) : nullptr;
    QObject* target = view ? (view->focusProxy() ? static_cast<QObject*>(view->focusProxy()) : view) : nullptr;
    if (target == m_watched)
        return;
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = target;
    if (target)
        target->installEventFilter(this);
}

bool EditCommandState::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watched) {
        switch (event->type()) {
        case QEvent::KeyRelease:
        case QEvent::MouseButtonRelease:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // After the page has handled the event.
            QTimer::singleShot(0, this, &EditCommandState::refresh);
            break;
        default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void EditCommandState::refresh()
{
    if (!m_page)
        return;
    // A frozen or discarded page (a window the user cannot see) answers no
    // questions; it is asked again when the user comes back to it.
    if (m_page->lifecycleState() != QWebEnginePage::LifecycleState::Active)
        return;
    // Nor a page that has not been asked for anything yet (a window of a long
    // profile waiting its turn): asking would make the engine set the page up
    // before its time, for nothing to answer.
    if (m_page->url().isEmpty() && m_page->requestedUrl().isEmpty())
        return;
    // One question at a time; a change meanwhile asks once more afterwards.
    if (m_pending) {
        m_again = true;
        return;
    }
    m_pending = true;
    QPointer<EditCommandState> self(this);
    const quint64 generation = m_generation;
    m_page->runJavaScript(QString::fromLatin1(kQuery), QWebEngineScript::ApplicationWorld,
                          [self, generation](const QVariant& result) {
        if (!self || generation != self->m_generation)
            return;
        self->m_pending = false;
        const QVariantList v = result.toList();
        if (v.size() == 3)
            self->apply(v[0].toBool(), v[1].toBool(), v[2].toBool());
        else
            self->apply(false, false, false); // no document, or scripts cannot run in it
        if (self->m_again) {
            self->m_again = false;
            self->refresh();
        }
    });
}

void EditCommandState::apply(bool editable, bool selection, bool undo)
{
    if (editable == m_editable && selection == m_selection && undo == m_undo)
        return;
    m_editable = editable;
    m_selection = selection;
    m_undo = undo;
    emit changed();
}
