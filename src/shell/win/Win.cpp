/*
 * Keeps a process-wide table from handles to registered widgets, with their window procedures,
 * named properties, notification windows and menu bars, and implements the window calls on it.
 * RegisterWindow adds both directions of the mapping and removes them when the widget's destroyed
 * signal fires. Every other call looks a handle up through entryOf, which treats a handle whose
 * widget is gone as naming no window. Handles encode the process that made them, so IsWindow and
 * GetWindowThreadProcessId can answer for another process's handles without any table for them.
 */
#include "shell/win/Win.h"

#include <QHash>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>
#include <cerrno>
#include <map>
#include <signal.h>
#include <string>
#include <unistd.h>

namespace win {

namespace {

// Unique in the process for its life, and telling every other process whose window
// it is.
constexpr std::intptr_t kProcessStride = kHandleProcessStride;

// One registered window. widget is a QPointer, so entryOf sees a deleted widget as gone even
// before its destroyed handler has run.
struct Entry {
    QPointer<QWidget> widget;
    WNDPROC proc = nullptr;
    // Names are copied into std::string keys, so the caller's name need not outlive SetProp.
    std::map<std::string, std::intptr_t> props;
    HWND notify = 0;
    int id = 0;
    // Not owned; the pointer turns null when the menu bar is deleted.
    QPointer<QMenuBar> menu;
};

struct Table {
    QHash<HWND, Entry> windows;
    QHash<const QObject*, HWND> byWidget;
    // The next serial number, taken modulo the stride so it stays inside this process's own range
    // of handles.
    std::intptr_t serial = 0x10;
};

Table& table()
{
    static Table t;
    return t;
}

Entry* entryOf(HWND hwnd)
{
    auto it = table().windows.find(hwnd);
    if (it == table().windows.end() || !it->widget)
        return nullptr;
    return &*it;
}

// Recovers the making process by integer division: 1234 * 2^24 + 16 gives 1234. Zero and negative
// handles give 0, read as no window.
std::uint32_t processOf(HWND hwnd) { return hwnd > 0 ? std::uint32_t(hwnd / kProcessStride) : 0; }

} // namespace

HWND RegisterWindow(QWidget* widget, WNDPROC ownProc, HWND notify, int id)
{
    if (!widget)
        return 0;
    Table& t = table();
    // A widget registered again keeps its first handle, procedure, notification window and id.
    if (HWND existing = t.byWidget.value(widget, 0))
        return existing;
    // With serial starting at 0x10, the first handle of process 1234 is 1234 * 2^24 + 16.
    const HWND hwnd = std::intptr_t(getpid()) * kProcessStride + (t.serial++ % kProcessStride);
    Entry e;
    e.widget = widget;
    e.proc = ownProc ? ownProc : &DefWindowProc;
    e.notify = notify;
    e.id = id;
    t.windows.insert(hwnd, e);
    t.byWidget.insert(widget, hwnd);
    // The destroyed object itself is used for byWidget, since by then it is no longer a QWidget;
    // both maps drop the handle.
    QObject::connect(widget, &QObject::destroyed, [hwnd](QObject* gone) {
        table().windows.remove(hwnd);
        table().byWidget.remove(gone);
    });
    return hwnd;
}

HWND HandleOf(const QWidget* widget) { return widget ? table().byWidget.value(widget, 0) : 0; }

QWidget* WidgetOf(HWND hwnd)
{
    Entry* e = entryOf(hwnd);
    return e ? e->widget.data() : nullptr;
}

bool IsWindow(HWND hwnd)
{
    const std::uint32_t pid = processOf(hwnd);
    if (pid == 0)
        return false;
    if (pid == std::uint32_t(getpid()))
        return entryOf(hwnd) != nullptr;
    // For another process only its life can be checked. kill with signal 0 tests the pid, and
    // EPERM means the process exists but may not be signalled.
    return kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

std::uint32_t GetWindowThreadProcessId(HWND hwnd, std::uint32_t* processId)
{
    const std::uint32_t pid = IsWindow(hwnd) ? processOf(hwnd) : 0;
    if (processId)
        *processId = pid;
    return pid;
}

bool DestroyWindow(HWND hwnd)
{
    QWidget* w = WidgetOf(hwnd);
    if (!w)
        return false;
    // Deleting the widget fires destroyed, which removes the handle from the table.
    delete w;
    return true;
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Entry* e = entryOf(hwnd);
    if (!e)
        return 0;
    // The call is direct and synchronous, and the procedure's result is returned as is.
    return CallWindowProc(e->proc, hwnd, msg, wParam, lParam);
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

LRESULT DefWindowProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

WNDPROC GetWindowProc(HWND hwnd)
{
    Entry* e = entryOf(hwnd);
    return e ? e->proc : nullptr;
}

WNDPROC SetWindowProc(HWND hwnd, WNDPROC proc)
{
    Entry* e = entryOf(hwnd);
    if (!e || !proc)
        return nullptr;
    WNDPROC previous = e->proc;
    e->proc = proc;
    return previous;
}

bool SetProp(HWND hwnd, const char* name, std::intptr_t value)
{
    Entry* e = entryOf(hwnd);
    if (!e || !name)
        return false;
    // An existing property of the same name is overwritten.
    e->props[name] = value;
    return true;
}

std::intptr_t GetProp(HWND hwnd, const char* name)
{
    Entry* e = entryOf(hwnd);
    if (!e || !name)
        return 0;
    auto it = e->props.find(name);
    return it == e->props.end() ? 0 : it->second;
}

std::intptr_t RemoveProp(HWND hwnd, const char* name)
{
    Entry* e = entryOf(hwnd);
    if (!e || !name)
        return 0;
    auto it = e->props.find(name);
    // A missing property and a stored 0 both give 0.
    if (it == e->props.end())
        return 0;
    const std::intptr_t v = it->second;
    e->props.erase(it);
    return v;
}

int PropCount(HWND hwnd)
{
    Entry* e = entryOf(hwnd);
    return e ? int(e->props.size()) : 0;
}

HWND SetParent(HWND child, HWND parent)
{
    QWidget* c = WidgetOf(child);
    QWidget* p = WidgetOf(parent);
    if (!c || (parent && !p))
        return 0;
    // Taken before reparenting; a parent that was never registered gives 0.
    const HWND before = HandleOf(c->parentWidget());
    const QPoint pos = c->pos();
    const bool wasHidden = c->isHidden();
    c->setParent(p);
    c->move(pos);
    // Qt hides a widget that changes parent; a window keeps its visibility.
    if (!wasHidden)
        c->show();
    return before;
}

HWND GetParent(HWND hwnd)
{
    QWidget* w = WidgetOf(hwnd);
    return w ? HandleOf(w->parentWidget()) : 0;
}

HWND NotifyWindowOf(HWND hwnd)
{
    Entry* e = entryOf(hwnd);
    return e ? e->notify : 0;
}

bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool repaint)
{
    QWidget* w = WidgetOf(hwnd);
    if (!w)
        return false;
    w->setGeometry(x, y, width, height);
    if (repaint)
        w->update();
    return true;
}

bool ShowWindow(HWND hwnd, int command)
{
    QWidget* w = WidgetOf(hwnd);
    if (!w)
        return false;
    const bool wasVisible = w->isVisible();
    // Any command other than SW_HIDE shows the window. The result is whether it was visible
    // before.
    w->setVisible(command != SW_HIDE);
    return wasVisible;
}

bool ClientToScreen(HWND hwnd, POINT* point)
{
    QWidget* w = WidgetOf(hwnd);
    if (!w || !point)
        return false;
    const QPoint p = w->mapToGlobal(QPoint(point->x, point->y));
    point->x = p.x();
    point->y = p.y();
    return true;
}

void SetMenu(HWND hwnd, QMenuBar* menu)
{
    if (Entry* e = entryOf(hwnd))
        e->menu = menu;
}

QMenuBar* GetMenu(HWND hwnd)
{
    Entry* e = entryOf(hwnd);
    return e ? e->menu.data() : nullptr;
}

} // namespace win
