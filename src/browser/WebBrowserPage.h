#pragma once
// The engine page behind a WebBrowser: it hands the engine's navigation, window
// and console hooks to its control.

#include <QWebEnginePage>

class WebBrowser;

class WebBrowserPage : public QWebEnginePage
{
    Q_OBJECT
public:
    WebBrowserPage(QWebEngineProfile* profile, WebBrowser* owner);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                  const QString& sourceID) override;

private:
    WebBrowser* m_owner;
};
