/*
 * Moves a page's view into a top-level window of its own shown full screen when the page asks, and
 * puts it back when the page asks to leave. enter records the view, its old parent and a blank
 * placeholder that takes the view's spot in an MDI subwindow or layout; leave uses that record to
 * swap the view back. m_fullScreenWindow being set is the only full-screen flag, so repeated
 * enters or leaves do nothing. Esc does not leave directly: it asks the page, whose answer arrives
 * as a new request.
 */
#include "pageservices/FullScreenHandler.h"

#include <QLayout>
#include <QMdiSubWindow>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWebEngineFullScreenRequest>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

FullScreenHandler::FullScreenHandler(QWebEnginePage* page)
    : QObject(page)
    , m_page(page)
{
    // The engine only emits fullScreenRequested while this attribute is on.
    page->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
    connect(page, &QWebEnginePage::fullScreenRequested, this, &FullScreenHandler::onRequested);
}

FullScreenHandler::~FullScreenHandler()
{
    // Returns the view to its old place before the handler goes, so the view is not left in the
    // full-screen window.
    leave();
}

void FullScreenHandler::onRequested(QWebEngineFullScreenRequest request)
{
    if (request.toggleOn()) {
        QWebEngineView* view = QWebEngineView::forPage(m_page);
        // A page with no view showing it has nothing to move, so the request is refused.
        if (!view) {
            request.reject();
            return;
        }
        request.accept();
        enter(view);
    } else {
        request.accept();
        leave();
    }
}

void FullScreenHandler::enter(QWebEngineView* view)
{
    if (m_fullScreenWindow)
        return;
    m_view = view;
    m_oldParent = view->parentWidget();

    // A blank stand-in keeps the view's place, so it goes back exactly there.
    auto* placeholder = new QWidget;
    m_placeholder = placeholder;
    bool placed = false;
    // An MDI subwindow holds its content through setWidget rather than a layout, so it needs its
    // own swap.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(m_oldParent.data())) {
        if (sub->widget() == view) {
            sub->setWidget(placeholder); // hands the view back to us unparented
            placed = true;
        }
    } else if (m_oldParent && m_oldParent->layout()) {
        if (QLayoutItem* item = m_oldParent->layout()->replaceWidget(view, placeholder)) {
            // replaceWidget hands back the layout item that held the view; the caller owns it.
            delete item;
            placed = true;
        }
    }
    if (!placed)
        delete placeholder; // no layout to keep a place in; the view returns to its parent

    auto* window = new QWidget(nullptr, Qt::Window);
    window->setObjectName(QStringLiteral("frmFullScreen"));
    window->setWindowTitle(view->window() ? view->window()->windowTitle() : QString());
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    m_fullScreenWindow = window;

    // Esc asks the page to leave full screen; its answer comes back as a request.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    esc->setContext(Qt::WindowShortcut);
    connect(esc, &QShortcut::activated, this, [this] { m_page->triggerAction(QWebEnginePage::ExitFullScreen); });

    view->show();
    window->showFullScreen();
    window->activateWindow();
    view->setFocus();
    emit fullScreenChanged(true);
}

void FullScreenHandler::leave()
{
    if (!m_fullScreenWindow)
        return;
    QWidget* window = m_fullScreenWindow;
    m_fullScreenWindow = nullptr;

    // m_view is a guarded pointer; if the view was destroyed while full screen, there is nothing
    // to return.
    if (m_view) {
        window->layout()->removeWidget(m_view);
        if (m_placeholder) {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(m_oldParent.data())) {
                sub->setWidget(m_view);
            } else if (m_oldParent && m_oldParent->layout()) {
                delete m_oldParent->layout()->replaceWidget(m_placeholder, m_view);
            }
        } else {
            // Without a placeholder, the view only gets its parent back, not a place in a layout.
            m_view->setParent(m_oldParent);
        }
        m_view->show();
        m_view->setFocus();
    }
    delete m_placeholder;
    // Deferred so that a leave started by the window's own events does not delete it while they
    // are still being handled.
    window->deleteLater();
    emit fullScreenChanged(false);
}
