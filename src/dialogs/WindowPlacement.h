#pragma once

#include <QRect>

class QWidget;

// Where a window of `size` goes: centred over `anchor`, shrunk to what `available`
// holds (less the caption a window manager adds above it) and moved wholly into it.
QRect PlacedOver(QSize size, const QRect& anchor, const QRect& available, int caption);

// Puts a top-level window over `anchor`'s window (the active window when none is
// given, else the middle of the primary screen), wholly on that window's screen.
// Dialogs with a parent get this from Qt; the program's own top-level windows
// (Downloads, the source viewer) have none and would open wherever the window
// manager or Qt's default puts them.
void PlaceOver(QWidget* window, const QWidget* anchor = nullptr);

// Whether the window lies wholly on one of the screens.
bool WhollyOnScreen(const QWidget* window);

// From now on every dialog that shows and that its screen can hold lies wholly on
// that screen: Qt centres a dialog over its parent before it knows the dialog's
// final size (a file dialog grows as it fills its lists), so a dialog over a frame
// near the screen's edge could stick out. Once per program; later calls do nothing.
void KeepDialogsOnScreen();
