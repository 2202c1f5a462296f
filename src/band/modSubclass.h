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

constexpr HRESULT ErrCantSubclass = FACILITY_ITF_BASE + 13081;     // 0x80043319
constexpr HRESULT ErrAlreadyHandled = FACILITY_ITF_BASE + 13082;   // 0x8004331A
constexpr HRESULT ErrInvalidWindow = FACILITY_ITF_BASE + 13083;    // 0x8004331B
constexpr HRESULT ErrExternalWindow = FACILITY_ITF_BASE + 13084;   // 0x8004331C

// The description of one of the errors above.
QString ErrorDescription(HRESULT number);

// Adds receiver as the last receiver of msg on hWnd, subclassing the window on its
// first pair. S_OK, or one of the errors above with nothing changed.
HRESULT HookMessage(ISubclass* receiver, HWND hWnd, UINT msg);
// Removes the pair; restores the window's own procedure with its last pair. A pair
// that is not hooked changes nothing.
void UnhookMessage(ISubclass* receiver, HWND hWnd, UINT msg);
// The dispatcher installed as the procedure of every hooked window.
LRESULT WindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
bool IsLocalWindow(HWND hWnd);

} // namespace modSubclass
