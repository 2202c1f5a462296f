#include "frame/ClosedWindowsMenu.h"

#include "browser/frmBrowser.h"
#include "engine/WebBrowser.h"
#include "frame/CommandHost.h"
#include "frame/MainMenu.h"
#include "profiles/ProfileHost.h"

#include <QAction>
#include <QMenu>

ClosedWindowsMenu::ClosedWindowsMenu(CommandHost& host, QObject* parent)
    : QObject(parent)
    , m_host(host)
{
    // The full title shows as the tip of a shortened entry.
    m_host.menu().mnuWindowRecentlyClosed->setToolTipsVisible(true);
    enableItems();
}

void ClosedWindowsMenu::Remember(frmBrowser* window)
{
    // The windows a closing program takes with it are not the user's closing:
    // offering them again at the next start would be wrong, and this run ends.
    // A popup refused at its first navigation never was a page of the user's.
    // A private window leaves nothing behind to reopen.
    if (m_host.profileHost().closing() || window->Popup || window->IsPrivate())
        return;
    WebBrowser* page = window->brwWebBrowser();
    const QString address = page->LocationURL();
    // A blank window has nothing to come back to.
    if (address.isEmpty() || address.compare(QLatin1String("about:blank"), Qt::CaseInsensitive) == 0)
        return;
    m_windows.add({address, window->windowTitle(), page->SaveHistory()});
    enableItems();
}

void ClosedWindowsMenu::ReopenNewest()
{
    if (!m_windows.isEmpty())
        reopen(m_windows.windows().first().id);
}

void ClosedWindowsMenu::Fill()
{
    QMenu* menu = m_host.menu().mnuWindowRecentlyClosed;
    for (QAction* a : menu->actions())
        menu->removeAction(a), a->deleteLater();
    const QList<ClosedWindow>& windows = m_windows.windows();
    for (int i = 0; i < windows.size(); ++i) {
        auto* a = new QAction(ClosedWindows::MenuText(i, windows[i]), menu);
        a->setToolTip(windows[i].title.isEmpty() ? windows[i].address : windows[i].title);
        const quint64 id = windows[i].id;
        connect(a, &QAction::triggered, this, [this, id] { reopen(id); });
        menu->addAction(a);
    }
}

void ClosedWindowsMenu::reopen(quint64 id)
{
    if (m_host.profileHost().closing())
        return;
    const std::optional<ClosedWindow> closed = m_windows.take(id);
    enableItems();
    if (closed)
        m_host.ReopenWindow(closed->address, closed->history);
}

void ClosedWindowsMenu::enableItems()
{
    const bool any = !m_windows.isEmpty();
    m_host.menu().mnuWindowReopenClosed->setEnabled(any);
    m_host.menu().mnuWindowRecentlyClosed->menuAction()->setEnabled(any);
}
