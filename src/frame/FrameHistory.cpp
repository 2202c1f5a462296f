#include "frame/FrameHistory.h"

#include "browser/frmBrowser.h"
#include "core/AppPaths.h"
#include "engine/WebBrowser.h"
#include "history/HistoryStore.h"
#include "history/frmHistory.h"

#include <QIcon>
#include <QLineEdit>

FrameHistory::FrameHistory(QWidget* frame)
    : QObject(frame)
    , m_frame(frame)
{
}

HistoryStore* FrameHistory::Store()
{
    if (!m_store) {
        m_store = new HistoryStore(HistoryPath(), m_frame);
        // Told once the current event is through: the first visit may be what
        // opened it, in the middle of a page's signal.
        if (!m_store->problemText().isEmpty())
            QMetaObject::invokeMethod(this, [this] {
                if (m_store && !m_closed)
                    m_store->reportProblem(m_frame);
            }, Qt::QueuedConnection);
    }
    return m_store;
}

void FrameHistory::Close()
{
    m_closed = true;
    if (m_store)
        m_store->flush();
}

void FrameHistory::Watch(frmBrowser* window, std::function<bool()> recording)
{
    // Every committed page goes into the history, its title when it comes.
    connect(window, &frmBrowser::AddressVisited, this, [this, recording](const QString& address) {
        if (recording() && !m_closed)
            Store()->recordVisit(address);
    });
    WebBrowser* page = window->brwWebBrowser();
    connect(page, &WebBrowser::TitleChange, this, [this, page, recording](const QString& title) {
        if (recording() && !m_closed)
            Store()->recordTitle(page->LocationURL(), title);
    });
    // Kept with the history, for the lists that show the site's pages.
    connect(window, &frmBrowser::IconChanged, this, [this, recording](frmBrowser* w, const QIcon& icon) {
        if (!icon.isNull() && recording() && !m_closed)
            Store()->recordIcon(w->brwWebBrowser()->LocationURL(), icon.pixmap(QSize(16, 16)).toImage());
    });
}

void FrameHistory::Show()
{
    if (!m_window) {
        m_window = new frmHistory(Store(), m_frame);
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_window, &frmHistory::OpenAddress, this, &FrameHistory::OpenAddress);
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    m_window->txtFilter()->setFocus();
}
