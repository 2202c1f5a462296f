#pragma once
// Lets an object receive chosen messages of a window of this process before (or
// instead of) the window's own procedure.
//
// The bookkeeping lives in properties of the hooked window, under names other code
// in the process may read (h and m in signed decimal):
//   "<h>"          the window's own procedure, while the window is subclassed
//   "C<h>"         how many (message, receiver) pairs are hooked on it
//   "<h>#<m>C"     how many receivers message m has (stays at 0 once used)
//   "<h>#<m>#<i>"  receiver i of message m, in hook order, as a plain pointer
// No reference is held on a receiver: it must be unhooked before it goes away.

#include "band/ISubclass.h"

#include <QString>

namespace modSubclass {

constexpr com::HRESULT ErrCantSubclass = com::FACILITY_ITF_BASE + 13081;     // 0x80043319
constexpr com::HRESULT ErrAlreadyHandled = com::FACILITY_ITF_BASE + 13082;   // 0x8004331A
constexpr com::HRESULT ErrInvalidWindow = com::FACILITY_ITF_BASE + 13083;    // 0x8004331B
constexpr com::HRESULT ErrExternalWindow = com::FACILITY_ITF_BASE + 13084;   // 0x8004331C

// The description of one of the errors above.
QString ErrorDescription(com::HRESULT number);

// Adds receiver as the last receiver of msg on hWnd, subclassing the window on its
// first pair. S_OK, or one of the errors above with nothing changed.
com::HRESULT HookMessage(ISubclass* receiver, win::HWND hWnd, win::UINT msg);
// Removes the pair; restores the window's own procedure with its last pair. A pair
// that is not hooked changes nothing.
void UnhookMessage(ISubclass* receiver, win::HWND hWnd, win::UINT msg);
// The dispatcher installed as the procedure of every hooked window.
win::LRESULT WindowProc(win::HWND hWnd, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
bool IsLocalWindow(win::HWND hWnd);

} // namespace modSubclass
