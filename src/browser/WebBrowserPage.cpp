#include "browser/WebBrowserPage.h"

#include "browser/WebBrowser.h"

WebBrowserPage::WebBrowserPage(QWebEngineProfile* profile, WebBrowser* owner)
    : QWebEnginePage(profile, owner)
    , m_owner(owner)
{
}

bool WebBrowserPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (!isMainFrame)
        return true;
    return m_owner->onNavigationRequest(url, type == NavigationTypeTyped);
}

QWebEnginePage* WebBrowserPage::createWindow(WebWindowType)
{
    return m_owner->onCreateWindow();
}

void WebBrowserPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                              int lineNumber, const QString& sourceID)
{
    // Uncaught exceptions are what the user knows as script errors; other console
    // output is the page's own business.
    if (level == ErrorMessageLevel && message.startsWith(QLatin1String("Uncaught")))
        m_owner->onScriptError(message, lineNumber, sourceID);
}
