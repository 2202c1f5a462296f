#pragma once
// Alert, confirm and prompt that block only their own browser window.
//
// The engine asks for these boxes synchronously from inside its own work, so a box
// shown by its QWebEnginePage hooks holds up every window until it is answered.
// Instead every page gets a small script that replaces the three functions with a
// synchronous request to our own URL scheme: the page's script waits for the
// answer as before, but the engine goes on, and the box (see ScriptDialog) opens
// as a sheet over the page's own area. A page that restores the originals (say,
// from a fresh frame) gets the engine's boxes as before.

class QString;
class QWebEnginePage;
class QWebEngineProfile;
class QWidget;

class ScriptDialogs
{
public:
    // The URL scheme the page scripts ask through.
    static const char* scheme();

    // Call once in main, before the QApplication is made: the engine reads its
    // schemes when it starts.
    static void registerScheme();

    // Lets a profile answer the scheme. Safe to call again for the same profile.
    static void installOn(QWebEngineProfile* profile);

    // Gives a page the replaced functions; its boxes open over window's window
    // (the page's view when window is null). Installs the scheme on the page's
    // profile if needed. Call once for every page, popups included.
    static void attach(QWebEnginePage* page, QWidget* window);

    // The page's secret key in the scheme's addresses (empty when not attached).
    static QString token(const QWebEnginePage* page);
};
