#pragma once
// The tab strip following the browser windows: a button for each, with its page's
// title and icon, pressed for the window the user is in. A click on a button
// brings its window forward, a middle click closes it, a right click offers the
// list of open windows. The address bar follows the window the user went to.

#include <QIcon>
#include <QObject>

class brwURL;
class CoolBar;
class frmBrowser;
class QMdiArea;
class QMenu;
class TabStrip;

class WindowTabs : public QObject
{
    Q_OBJECT
public:
    // openBrowsers: the menu a right click on the strip pops up.
    WindowTabs(TabStrip* tabs, CoolBar* coolBar, brwURL* address, QMdiArea* area, QMenu* openBrowsers, QObject* parent);

    // Follows what window tells of its tab and of the page it shows.
    void Watch(frmBrowser* window);
    // The user went to window: its button is pressed, the address bar shows
    // location (unless the window was followed already).
    void Follow(frmBrowser* window, const QString& location);
    // A window is being opened over the active one: no button is pressed meanwhile.
    void Release(frmBrowser* window);
    // A button's click: its window comes forward.
    void Click(const QString& key);

private:
    frmBrowser* byKey(const QString& key) const;
    const QIcon& plainIcon();
    // Laying out the bands measures every tab button: once for a whole profile's
    // windows, not once per window (which made opening hundreds quadratic).
    void scheduleRefresh();

    TabStrip* m_tabs;
    CoolBar* m_coolBar;
    brwURL* m_address;
    QMdiArea* m_area;
    QIcon m_plainIcon; // one for all: the style looks it up in the icon theme each time
    bool m_refreshPosted = false;
};
