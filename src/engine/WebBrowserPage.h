#pragma once
// The engine page behind a WebBrowser: it hands the engine's navigation, window
// and console hooks to whoever made it (the control), through the three callbacks.

#include <QWebEnginePage>

#include <functional>

class WebBrowserPage : public QWebEnginePage
{
    Q_OBJECT
public:
    struct Hooks {
        // A main-frame navigation; false refuses it. userTyped: asked for by the
        // program (a typed or programmatic load) rather than by the page.
        std::function<bool(const QUrl& url, bool userTyped)> navigation;
        // The page wants a new window; the page that will show it, or null.
        std::function<QWebEnginePage*()> newWindow;
        // An uncaught script exception of the page.
        std::function<void(const QString& message, int line, const QString& source)> scriptError;
    };

    WebBrowserPage(QWebEngineProfile* profile, QObject* parent, Hooks hooks);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                  const QString& sourceID) override;

private:
    Hooks m_hooks;
};
