#pragma once
// The dialogs' sizes are designed in twips (1/1440 inch). These turn them into
// pixels at the resolution of the screen a widget is on (the primary screen while it
// has none yet): 15 twips per pixel at 96 dots per inch.

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace DialogTwips {

int toPixelsX(int twips, const QWidget* widget);
int toPixelsY(int twips, const QWidget* widget);
QSize toPixels(int width, int height, const QWidget* widget);
QRect toPixels(int left, int top, int width, int height, const QWidget* widget);

} // namespace DialogTwips
