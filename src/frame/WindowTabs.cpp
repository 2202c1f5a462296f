#include "frame/WindowTabs.h"

#include "browser/frmBrowser.h"
#include "controls/CoolBar.h"
#include "controls/TabStrip.h"
#include "controls/brwURL.h"
#include "engine/WebBrowser.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>
#include <QTimer>

WindowTabs::WindowTabs(TabStrip* tabs, CoolBar* coolBar, brwURL* address, QMdiArea* area, QMenu* openBrowsers,
                       QObject* parent)
    : QObject(parent)
    , m_tabs(tabs)
    , m_coolBar(coolBar)
    , m_address(address)
    , m_area(area)
{
    connect(tabs, &TabStrip::ButtonClick, this, &WindowTabs::Click);
    // Middle-click closes the button's window, asking what its own close asks.
    connect(tabs, &TabStrip::MiddleClick, this, [this](const QString& key) {
        if (frmBrowser* w = byKey(key))
            w->close();
    });
    connect(tabs, &TabStrip::RightMouseDown, this, [this, openBrowsers](const QPoint& at) {
        if (qobject_cast<frmBrowser*>(m_area->currentSubWindow()))
            openBrowsers->popup(at);
    });
}

void WindowTabs::Watch(frmBrowser* window)
{
    // A page's icon shows on its tab button and in its window's caption; a page
    // without one (or still without one) shows the plain page icon.
    connect(window, &frmBrowser::TabAdded, this, [this](frmBrowser* w, const QString& caption) {
        m_tabs->AddButton(w->Key(), caption, plainIcon());
        w->setWindowIcon(plainIcon());
        scheduleRefresh();
    });
    connect(window, &frmBrowser::IconChanged, this, [this](frmBrowser* w, const QIcon& icon) {
        const QIcon& shown = icon.isNull() ? plainIcon() : icon;
        m_tabs->SetIcon(w->Key(), shown);
        w->setWindowIcon(shown);
    });
    connect(window, &frmBrowser::TabChanged, this, [this](frmBrowser* w, const QString& caption, const QString& tip) {
        m_tabs->SetButton(w->Key(), caption, tip);
    });
    connect(window, &frmBrowser::TabRemoved, this, [this](frmBrowser* w) {
        m_tabs->RemoveButton(w->Key());
        scheduleRefresh();
    });
    connect(window, &frmBrowser::Focused, this, &WindowTabs::Follow);
    connect(window, &frmBrowser::AddressShown, m_address, &brwURL::SetText);
}

void WindowTabs::Follow(frmBrowser* window, const QString& location)
{
    // Already followed: what the address bar holds now may be the user's typing.
    if (m_tabs->Pressed(window->Key()))
        return;
    m_tabs->Press(window->Key());
    if (!location.isEmpty())
        m_address->SetText(location);
    m_coolBar->refresh();
}

void WindowTabs::Release(frmBrowser* window)
{
    m_tabs->Release(window->Key());
}

frmBrowser* WindowTabs::byKey(const QString& key) const
{
    for (QMdiSubWindow* sub : m_area->subWindowList())
        if (auto* w = qobject_cast<frmBrowser*>(sub); w && w->Key() == key)
            return w;
    return nullptr;
}

void WindowTabs::Click(const QString& key)
{
    if (frmBrowser* w = byKey(key)) {
        if (w->isMinimized())
            w->showNormal();
        m_area->setActiveSubWindow(w);
        w->raise();
        m_address->SetText(w->brwWebBrowser()->LocationURL());
    }
    // No pending events here: this runs inside the tab button's click, and a close
    // among them would take the button's action (and the layout that follows, the
    // button) away while the click is still on its way through them.
}

const QIcon& WindowTabs::plainIcon()
{
    if (m_plainIcon.isNull())
        m_plainIcon = m_tabs->style()->standardIcon(QStyle::SP_FileIcon);
    return m_plainIcon;
}

void WindowTabs::scheduleRefresh()
{
    if (m_refreshPosted)
        return;
    m_refreshPosted = true;
    QTimer::singleShot(0, this, [this] {
        m_refreshPosted = false;
        m_coolBar->refresh();
    });
}
