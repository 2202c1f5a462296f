#pragma once
// The tool bar control on a Qt tool bar, and the combo box's notifications.
//
// A tool bar made by CreateToolbarWindow answers the tool bar messages below and
// tells its notification window through WM_NOTIFY: TBN_BEGINDRAG when the mouse
// goes down on a button, TBN_DROPDOWN when a drop-down button is worked from the
// keyboard. A combo box registered with RegisterComboWindow tells its notification
// window through WM_COMMAND when it gains (CBN_SETFOCUS) or loses (CBN_KILLFOCUS)
// the focus, and takes WM_CHAR and WM_KEYDOWN as if the key had been typed.

#include "shell/win/Win.h"

#include <QIcon>
#include <QList>

class QComboBox;

namespace win {

constexpr UINT TB_PRESSBUTTON = WM_USER + 3;
constexpr UINT TB_GETBUTTON = WM_USER + 23;
constexpr UINT TB_BUTTONCOUNT = WM_USER + 24;
constexpr UINT TB_GETITEMRECT = WM_USER + 29;
constexpr UINT TB_BUTTONSTRUCTSIZE = WM_USER + 30;
constexpr UINT TB_SETBUTTONSIZE = WM_USER + 31;
constexpr UINT TB_SETBITMAPSIZE = WM_USER + 32;
constexpr UINT TB_SETIMAGELIST = WM_USER + 48;
constexpr UINT TB_GETRECT = WM_USER + 51;
constexpr UINT TB_ADDBUTTONSW = WM_USER + 68;
constexpr UINT TB_SETEXTENDEDSTYLE = WM_USER + 84;
constexpr UINT TB_GETEXTENDEDSTYLE = WM_USER + 85;

constexpr int TBN_BEGINDRAG = -701;
constexpr int TBN_DROPDOWN = -710;
constexpr int CBN_SETFOCUS = 3;
constexpr int CBN_KILLFOCUS = 4;
constexpr int EN_SETFOCUS = 0x100;
constexpr int EN_KILLFOCUS = 0x200;

constexpr std::uint8_t TBSTATE_ENABLED = 4;
constexpr std::uint8_t BTNS_SEP = 1;
constexpr std::uint8_t BTNS_DROPDOWN = 8;
constexpr std::uint8_t BTNS_AUTOSIZE = 0x10;
constexpr std::uint32_t TBSTYLE_EX_DRAWDDARROWS = 1;
constexpr std::uint32_t TBSTYLE_TOOLTIPS = 0x100;
constexpr std::uint32_t TBSTYLE_FLAT = 0x800;
constexpr std::uint32_t TBSTYLE_LIST = 0x1000;
constexpr std::uint32_t TBSTYLE_TRANSPARENT = 0x8000;
constexpr std::uint32_t CCS_NORESIZE = 0x4;
constexpr std::uint32_t CCS_NODIVIDER = 0x40;

struct TBBUTTON {
    int iBitmap = 0; // picture index; the width in pixels for a separator
    int idCommand = 0;
    std::uint8_t fsState = 0;
    std::uint8_t fsStyle = 0;
    std::intptr_t dwData = 0;
    const char16_t* iString = nullptr; // the text, NUL-terminated; null for none
};

struct NMTOOLBAR {
    NMHDR hdr;
    int iItem = 0; // the command id of the button
    TBBUTTON tbButton;
    RECT rcButton;
};

// An image list: pictures by index.
struct ImageList {
    int width = 16;
    int height = 16;
    QList<QIcon> images;
};

// A tool bar with no buttons as a child of parent's widget, notifying parent.
HWND CreateToolbarWindow(HWND parent, std::uint32_t style, int id);
// Registers an existing combo box (see above), notifying notify with control id id.
HWND RegisterComboWindow(QComboBox* combo, HWND notify, int id);

} // namespace win
