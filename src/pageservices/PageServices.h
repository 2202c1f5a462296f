#pragma once
// Everything a browser window must answer for its page besides navigation and
// downloads: sign-in, certificate errors, permission requests, a crashed renderer
// and full-screen requests, and the page's JavaScript alert, confirm and prompt
// (see ScriptDialogs), which block only the page's own window.

class QWebEnginePage;
class QWidget;

class PageServices
{
public:
    // Call once for every new page, popups included. window is the browser window
    // that owns the page: the questions about this page are parented to it. The
    // services live as long as the page.
    static void attach(QWebEnginePage* page, QWidget* window);
};
