#pragma once
// Checks over a shown window as its users meet it: what a screen reader speaks for
// each control, the access keys of its menus, and whether every text has the room
// it needs. Each returns one line per fault, naming the window by the given name;
// an empty list when there is none.
//
// The names are read through Qt's accessibility interface
// (QAccessible::queryAccessibleInterface), the very objects the AT-SPI bridge puts
// on the accessibility bus for Orca and the other screen readers.

#include <QStringList>

class QMenu;
class QWidget;

namespace test_support {

// The name a screen reader speaks for widget.
QString spokenName(QWidget* widget);

// Shown buttons, boxes, lists and other controls that a screen reader can only
// call by their kind.
QStringList unnamedControls(const QString& window, QWidget* root);

// Shown controls of one window that share a spoken name although they do
// different things (a control and the parts it is made of, or two buttons for
// one action, do the same thing).
QStringList sharedNames(const QString& window, QWidget* root);

// Two items of one menu with the same access key: the key then only steps
// between them. Every menu below root counts (its menu bar's menus, their
// submenus, the menus of its buttons).
QStringList accessKeyClashes(const QString& window, QWidget* root);
QStringList accessKeyClashes(const QString& window, QMenu* menu);

// Shown labels and buttons whose text needs more room than they were given:
// wider than the widget, or for a word-wrapped label taller than it.
QStringList crampedTexts(const QString& window, QWidget* root);

} // namespace test_support
