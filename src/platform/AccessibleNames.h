#pragma once
// Gives every control a name a screen reader can speak. Qt names a control from
// its own text (a button's caption, a label's buddy); a control without text, such
// as an icon-only tool button, a bare text box or a list, would be announced by
// its kind alone. This fills in the name, when the program gave none, from what a
// sighted user sees instead: the tool tip, the place-holder text, the window
// title, or at last the control's design name spelled out ("txtHomePage" reads
// "Home Page").

class QObject;
class QWidget;

// Watches every widget of the application from now on (safe to call again).
void InstallAccessibleNames();
// The name a screen reader speaks for widget: its accessible name when it has one,
// otherwise the text Qt's accessibility derives.
class QString;
QString SpokenName(QWidget* widget);
// True for the widgets a user operates (buttons, text boxes, lists, ...).
bool IsControl(QWidget* widget);
