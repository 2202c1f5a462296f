#pragma once
// The numbers of the page commands and navigation options the browser windows and
// the frame speak. A leaf header, so that code which only needs a number (edit
// state, page commands, downloads) does not pull in the engine wrapper.
//
// Commands, refresh levels and navigation flags are scoped types, so that one
// cannot be passed for another or for a plain number; their values keep the
// names (and numbers) they have always had, in this namespace as well.

#include <QFlags>

// Command numbers of ExecWB and QueryStatusWB.
enum class OLECMDID {
    OLECMDID_SAVEAS = 4,
    OLECMDID_PRINT = 6,
    OLECMDID_PRINTPREVIEW = 7,
    OLECMDID_PAGESETUP = 8,
    OLECMDID_PROPERTIES = 10,
    OLECMDID_CUT = 11,
    OLECMDID_COPY = 12,
    OLECMDID_PASTE = 13,
    OLECMDID_UNDO = 15,
    OLECMDID_SELECTALL = 17,
    OLECMDID_CLEARSELECTION = 18,
    OLECMDID_ZOOM = 19,
};
using enum OLECMDID;

enum OLECMDEXECOPT { OLECMDEXECOPT_DODEFAULT = 0, OLECMDEXECOPT_PROMPTUSER = 1, OLECMDEXECOPT_DONTPROMPTUSER = 2 };
enum OLECMDF { OLECMDF_SUPPORTED = 1, OLECMDF_ENABLED = 2 };

// Navigation flags: a handler of BeforeNavigate2 gives them for the loads of the
// page that follow.
enum class BrowserNavConstants { navNoHistory = 2, navNoWriteToCache = 8 };
using enum BrowserNavConstants;
Q_DECLARE_FLAGS(BrowserNavFlags, BrowserNavConstants)
Q_DECLARE_OPERATORS_FOR_FLAGS(BrowserNavFlags)

enum class RefreshConstants { REFRESH_NORMAL = 0, REFRESH_COMPLETELY = 3 };
using enum RefreshConstants;
