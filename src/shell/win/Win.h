#pragma once
// Window handles, window procedures, window properties and messages for the
// widgets that need to speak them (the search band's tool bar and search box, the
// band's hidden window, and the windows of its hosts).
//
// A widget gets a handle when it is registered; the handle names the widget until
// the widget is destroyed, and is never reused. Each handle has a window procedure
// (replaceable, so that a window can be subclassed), a list of named properties and
// a window to notify. SendMessage calls the procedure on the calling thread, as the
// platform did for windows of the sending thread.
//
// Handles carry the id of the process that made them, so a handle handed to another
// process is known there as a window of its maker. The table itself lives in this
// shared library, so that every module of a process (a host and the band servers it
// loads) sees the same windows.
//
// Every name lives in namespace win (HWND, MSG, SendMessage), apart from the rest of
// the program: only the band and the band host include the shell layer.

#include <cstdint>

class QMenuBar;
class QWidget;

namespace win {

using HWND = std::intptr_t;
using UINT = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

constexpr UINT WM_NOTIFY = 78;
constexpr UINT WM_KEYDOWN = 256;
constexpr UINT WM_KEYUP = 257;
constexpr UINT WM_CHAR = 258;
constexpr UINT WM_DEADCHAR = 259;
constexpr UINT WM_SYSKEYDOWN = 260;
constexpr UINT WM_SYSKEYUP = 261;
constexpr UINT WM_COMMAND = 273;
constexpr UINT WM_USER = 0x400;

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;

struct RECT {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct POINT {
    int x = 0;
    int y = 0;
};

// A message as a host's message loop holds it.
struct MSG {
    HWND hwnd = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// The header of every WM_NOTIFY.
struct NMHDR {
    HWND hwndFrom = 0;
    std::uintptr_t idFrom = 0;
    int code = 0;
};

// A handle is the id of the process that made it times this stride, plus a serial
// number of that process.
constexpr std::intptr_t kHandleProcessStride = std::intptr_t(1) << 24;

constexpr WPARAM MAKEWPARAM(unsigned low, unsigned high) { return WPARAM((low & 0xFFFF) | ((high & 0xFFFF) << 16)); }

// ---- Windows ---------------------------------------------------------------------

// Gives widget a handle (the existing one when it has one) with ownProc as its
// window procedure; notify is the window its notifications go to (0: none) and id
// its control id in them. The handle lives until the widget is destroyed.
HWND RegisterWindow(QWidget* widget, WNDPROC ownProc = nullptr, HWND notify = 0, int id = 0);
// The handle of a registered widget, 0 for any other.
HWND HandleOf(const QWidget* widget);
// The widget of a handle of this process; null when the handle names none.
QWidget* WidgetOf(HWND hwnd);

// True when hwnd names a window: a living window of this process, or a handle made
// by another process that is still running (that process alone knows its windows).
bool IsWindow(HWND hwnd);
// The id of the process that made the window; sets *processId the same way. 0 for a
// handle that names no window.
std::uint32_t GetWindowThreadProcessId(HWND hwnd, std::uint32_t* processId);
// Destroys the window's widget. False when hwnd names no window of this process.
bool DestroyWindow(HWND hwnd);

// Calls the window's current procedure; 0 when hwnd names no window of this process.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The procedure of windows that handle no message themselves: returns 0.
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
WNDPROC GetWindowProc(HWND hwnd);
// Replaces the procedure and returns the one it replaces; null (and no change) when
// hwnd names no window of this process or proc is null.
WNDPROC SetWindowProc(HWND hwnd, WNDPROC proc);

// Named properties of a window (8-bit names, compared exactly). SetProp fails for a
// handle that names no window of this process; GetProp gives 0 for a missing one;
// RemoveProp gives the value it removed.
bool SetProp(HWND hwnd, const char* name, std::intptr_t value);
std::intptr_t GetProp(HWND hwnd, const char* name);
std::intptr_t RemoveProp(HWND hwnd, const char* name);
// How many properties the window holds (for checks).
int PropCount(HWND hwnd);

// Makes child a child of parent's widget, keeping its position; returns the former
// parent's handle (0 when it had none registered).
HWND SetParent(HWND child, HWND parent);
HWND GetParent(HWND hwnd);
// The window notifications of hwnd go to.
HWND NotifyWindowOf(HWND hwnd);
bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool repaint);
bool ShowWindow(HWND hwnd, int command);
bool ClientToScreen(HWND hwnd, POINT* point);

// The menu bar of a window (a form's menus).
void SetMenu(HWND hwnd, QMenuBar* menu);
QMenuBar* GetMenu(HWND hwnd);

} // namespace win
