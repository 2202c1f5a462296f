#pragma once
#include "shell/win/Win.h"

#include <QString>

class QMenu;

// The sub-menu of the window's menu bar whose item text equals caption exactly
// (letter case and "&" included); null when the window has no menu bar or no item
// reads so.
QMenu* FindSubMenu(win::HWND hwnd, const QString& caption);
