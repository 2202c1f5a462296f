#pragma once
// Whether a graphical program can start here at all. Without a display Qt aborts
// with advice about reinstalling; the programs check first and say what is missing.

#include <QString>

namespace GraphicalDisplay {

// True when the environment names a display (DISPLAY or WAYLAND_DISPLAY), or
// QT_QPA_PLATFORM chooses a platform that needs none (offscreen, minimal, vnc, ...).
bool available();

// The sentence a program prints when there is no display.
QString missingText(const QString& program);

// Called first in a program's main: without a display, prints missingText on
// standard error and ends the process with status 1.
void require(const char* program);

} // namespace GraphicalDisplay
