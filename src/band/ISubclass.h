#pragma once
// The receiver of hooked window messages (see modSubclass).

#include "shell/com/Com.h"
#include "shell/win/Win.h"

struct ISubclass : com::IUnknown {
    static constexpr com::IID iid = com::GuidOf("{DCE7DBF2-CF3B-445A-93FC-F89BBE085907}");
    // The class that carries the interface in the type library; never created.
    static constexpr com::CLSID clsid = com::GuidOf("{99A53531-7577-4C27-9785-9E40454048F4}");

    // Handled comes in false; setting it keeps the window's own procedure from the
    // message when this receiver is the message's last.
    virtual win::LRESULT WindowProc(win::HWND hWnd, win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam,
                                    bool& Handled) = 0;

protected:
    ~ISubclass() = default;
};
