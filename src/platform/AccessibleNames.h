#pragma once
// Gives every control a name a screen reader can speak. Qt names a control from
// its own text (a button's caption, a label's buddy); a control without text, such
// as an icon-only tool button, a bare text box or a list, would be announced by
// its kind alone. This fills in the name, when the program gave none, from what a
// sighted user sees instead: the tool tip, the place-holder text, the window
// title, or at last the control's design name spelled out ("txtHomePage" reads
// "Home Page").

#include <QList>

class QAction;
class QObject;
class QWidget;

// Watches every widget of the application from now on (safe to call again).
void InstallAccessibleNames();
// The name a screen reader speaks for widget: its accessible name when it has one,
// otherwise the text Qt's accessibility derives.
class QString;
QString SpokenName(QWidget* widget);
// A caption read as a name: without its access key mark and without the colon a
// label puts before its box ("&Address:" reads "Address").
QString NameFromCaption(const QString& caption);
// Gives the items of one menu access keys of their own: an item whose key an
// earlier item already has moves its mark to the first of its letters still free
// (or loses it when none is). Earlier items keep theirs, so a menu's designed
// items stay as they are and an item joining later (a band's registered caption,
// a platform window menu's translated texts) gives way.
void GiveUniqueAccessKeys(const QList<QAction*>& items);
// True for the widgets a user operates (buttons, text boxes, lists, ...).
bool IsControl(QWidget* widget);
