#pragma once
// The suite's icon: a blue globe with a white "C", drawn in code at any size so
// that the windows, the desktop's icon theme and the launchers all show the same
// picture from one description.

#include <QIcon>
#include <QImage>

// The icon drawn at size x size pixels on a transparent background.
QImage ProgramIconImage(int size);
// The icon at the sizes the desktop asks for.
QIcon ProgramIcon();
