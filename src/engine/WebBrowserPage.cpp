/*
 * Hands the engine page's navigation, window and console overrides to the Hooks callbacks given at
 * construction. Each override checks that its hook is set; if not, it keeps a plain default: the
 * load is accepted, no window opens, the console line is dropped.
 */
#include "engine/WebBrowserPage.h"

WebBrowserPage::WebBrowserPage(QWebEngineProfile* profile, QObject* parent, Hooks hooks)
    : QWebEnginePage(profile, parent)
    , m_hooks(std::move(hooks))
{
}

bool WebBrowserPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    // Sub-frame loads are accepted without asking, so the hook sees only main-frame navigations.
    if (!isMainFrame || !m_hooks.navigation)
        return true;
    return m_hooks.navigation(url, type == NavigationTypeTyped);
}

QWebEnginePage* WebBrowserPage::createWindow(WebWindowType)
{
    return m_hooks.newWindow ? m_hooks.newWindow() : nullptr;
}

void WebBrowserPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                              int lineNumber, const QString& sourceID)
{
    // Uncaught exceptions are what the user knows as script errors; other console
    // output is the page's own business.
    if (level == ErrorMessageLevel && message.startsWith(QLatin1String("Uncaught")) && m_hooks.scriptError)
        m_hooks.scriptError(message, lineNumber, sourceID);
}
