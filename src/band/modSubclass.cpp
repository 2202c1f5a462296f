/*
 * Lets several receivers in this process each see chosen messages of one window, keeping all
 * bookkeeping in properties of that window rather than in memory of its own. HookMessage validates
 * the window, rejects a duplicate receiver, installs WindowProc on the first pair and saves the
 * window's own procedure. UnhookMessage shifts later receivers down and puts the own procedure
 * back when the window's last pair goes. WindowProc reads the same properties on every message and
 * hands it to the receivers in hook order, with the own procedure as the fallback.
 */
#include "band/modSubclass.h"

#include <string>
#include <unistd.h>

using namespace com;
using namespace win;

namespace modSubclass {

namespace {

std::string num(std::intptr_t v) { return std::to_string(v); }
std::string ownProcName(HWND h) { return num(h); }
std::string pairCountName(HWND h) { return "C" + num(h); }
// The message goes through a signed 32-bit cast; for handle 1234 and message 15, the count is
// "1234#15C" and receiver 2 is "1234#15#2".
std::string msgCountName(HWND h, UINT m) { return num(h) + "#" + num(std::int32_t(m)) + "C"; }
std::string entryName(HWND h, UINT m, std::intptr_t i) { return num(h) + "#" + num(std::int32_t(m)) + "#" + num(i); }

std::intptr_t prop(HWND h, const std::string& name) { return GetProp(h, name.c_str()); }
void setProp(HWND h, const std::string& name, std::intptr_t v) { SetProp(h, name.c_str(), v); }

} // namespace

QString ErrorDescription(HRESULT number)
{
    // Codes other than the four errors give an empty string.
    switch (number) {
    case ErrCantSubclass: return QStringLiteral("Can't subclass window");
    case ErrAlreadyHandled: return QStringLiteral("Message already handled by another class");
    case ErrInvalidWindow: return QStringLiteral("Invalid window");
    case ErrExternalWindow: return QStringLiteral("Can't modify external window");
    default: return QString();
    }
}

bool IsLocalWindow(HWND hWnd)
{
    std::uint32_t pid = 0;
    GetWindowThreadProcessId(hWnd, &pid);
    return pid == std::uint32_t(getpid());
}

HRESULT HookMessage(ISubclass* receiver, HWND hWnd, UINT msg)
{
    // Every check runs before any property is written, so an error return leaves the window as it
    // was.
    if (!IsWindow(hWnd))
        return ErrInvalidWindow;
    if (!IsLocalWindow(hWnd))
        return ErrExternalWindow;
    const std::intptr_t self = reinterpret_cast<std::intptr_t>(receiver);
    const std::intptr_t count = prop(hWnd, msgCountName(hWnd, msg));
    for (std::intptr_t i = 1; i <= count; ++i)
        if (prop(hWnd, entryName(hWnd, msg, i)) == self)
            return ErrAlreadyHandled;

    // The pair count covers all messages of the window: one receiver hooked on two messages counts
    // 2.
    const std::intptr_t pairs = prop(hWnd, pairCountName(hWnd));
    if (pairs == 0) {
        WNDPROC own = SetWindowProc(hWnd, &modSubclass::WindowProc);
        // A failed subclass returns before any property is set.
        if (!own)
            return ErrCantSubclass;
        setProp(hWnd, ownProcName(hWnd), reinterpret_cast<std::intptr_t>(own));
        setProp(hWnd, pairCountName(hWnd), 1);
    } else {
        setProp(hWnd, pairCountName(hWnd), pairs + 1);
    }
    setProp(hWnd, msgCountName(hWnd, msg), count + 1);
    // Appended after the last receiver: with count 2, the receiver becomes entry 3 and the count
    // becomes 3.
    setProp(hWnd, entryName(hWnd, msg, count + 1), self);
    return S_OK;
}

void UnhookMessage(ISubclass* receiver, HWND hWnd, UINT msg)
{
    const std::intptr_t self = reinterpret_cast<std::intptr_t>(receiver);
    const std::intptr_t count = prop(hWnd, msgCountName(hWnd, msg));
    std::intptr_t found = 0;
    for (std::intptr_t i = 1; i <= count && !found; ++i)
        if (prop(hWnd, entryName(hWnd, msg, i)) == self)
            found = i;
    if (!found)
        return;

    // The window-level count drops whichever message is unhooked; at zero the own procedure is
    // restored and both window properties are removed.
    const std::intptr_t pairs = prop(hWnd, pairCountName(hWnd)) - 1;
    if (pairs <= 0) {
        if (auto own = reinterpret_cast<WNDPROC>(prop(hWnd, ownProcName(hWnd))))
            SetWindowProc(hWnd, own);
        RemoveProp(hWnd, ownProcName(hWnd).c_str());
        RemoveProp(hWnd, pairCountName(hWnd).c_str());
    } else {
        setProp(hWnd, pairCountName(hWnd), pairs);
    }
    // Later receivers move down one place: with count 3 and found 1, entry 2 becomes 1, entry 3
    // becomes 2, then entry 3 is removed.
    for (std::intptr_t j = found + 1; j <= count; ++j)
        setProp(hWnd, entryName(hWnd, msg, j - 1), prop(hWnd, entryName(hWnd, msg, j)));
    RemoveProp(hWnd, entryName(hWnd, msg, count).c_str());
    setProp(hWnd, msgCountName(hWnd, msg), count - 1);
}

LRESULT WindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    const auto own = reinterpret_cast<WNDPROC>(prop(hWnd, ownProcName(hWnd)));
    const std::intptr_t count = prop(hWnd, msgCountName(hWnd, msg));
    // A message with no receivers goes straight to the window's own procedure.
    if (count <= 0)
        return CallWindowProc(own, hWnd, msg, wParam, lParam);
    LRESULT result = 0;
    for (std::intptr_t i = 1; i <= count; ++i) {
        auto* receiver = reinterpret_cast<ISubclass*>(prop(hWnd, entryName(hWnd, msg, i)));
        // An empty entry is answered by the own procedure in that receiver's place.
        if (!receiver) {
            result = CallWindowProc(own, hWnd, msg, wParam, lParam);
            continue;
        }
        bool handled = false;
        // Held for the length of the call: the receiver may unhook itself and let
        // go of its last other reference while it handles the message.
        receiver->AddRef();
        result = receiver->WindowProc(hWnd, msg, wParam, lParam, handled);
        receiver->Release();
        // Only the last receiver's handled flag decides whether the own procedure runs; the value
        // returned is that of the last call made, whether from a receiver or the own procedure.
        if (i == count && !handled)
            result = CallWindowProc(own, hWnd, msg, wParam, lParam);
    }
    return result;
}

} // namespace modSubclass
