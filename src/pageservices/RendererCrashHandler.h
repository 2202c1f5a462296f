#pragma once
// When the process that renders a page crashes or is killed, the window shows a
// plain local page that says so, with a Reload button that loads the last address
// again. Nothing else is affected: the frame and the other windows go on.

#include <QObject>
#include <QUrl>
#include <QWebEnginePage>

class RendererCrashHandler : public QObject
{
    Q_OBJECT
public:
    explicit RendererCrashHandler(QWebEnginePage* page);

    QUrl lastUrl() const { return m_lastUrl; }
    bool isShowingCrashPage() const { return m_showing; }

    // The page shown in place of the lost one (escaped for HTML throughout).
    static QString crashPageHtml(const QUrl& lastUrl, QWebEnginePage::RenderProcessTerminationStatus status,
                                 int exitCode);

signals:
    void crashPageShown();

private:
    void onTerminated(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode);

    QWebEnginePage* m_page;
    QUrl m_lastUrl;
    bool m_showing = false;
};
