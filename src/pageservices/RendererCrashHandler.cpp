#include "pageservices/RendererCrashHandler.h"

#include "engine/WebBrowser.h"

#include <QWebEngineView>
#include "core/modSpecialFunctions.h"

#include <QTimer>

RendererCrashHandler::RendererCrashHandler(QWebEnginePage* page)
    : QObject(page)
    , m_page(page)
{
    connect(page, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
        // The crash page itself is a data address; the address to reload stays the lost one.
        if (url.scheme() == QLatin1String("data") && m_showing)
            return;
        m_showing = false;
        if (!url.isEmpty())
            m_lastUrl = url;
    });
    connect(page, &QWebEnginePage::renderProcessTerminated, this, &RendererCrashHandler::onTerminated);
}

QString RendererCrashHandler::crashPageHtml(const QUrl& lastUrl, QWebEnginePage::RenderProcessTerminationStatus status,
                                            int exitCode)
{
    QString why;
    switch (status) {
    case QWebEnginePage::KilledTerminationStatus: why = GetLangText(QStringLiteral("RendererCrash"), QStringLiteral("TheProcessShowingItWasKilled"), QStringLiteral("The process showing it was killed.")); break;
    case QWebEnginePage::CrashedTerminationStatus: why = GetLangText(QStringLiteral("RendererCrash"), QStringLiteral("TheProcessShowingItCrashed"), QStringLiteral("The process showing it crashed.")); break;
    default: why = GetLangText(QStringLiteral("RendererCrash"), QStringLiteral("TheProcessShowingItEndedUnexpectedly"), QStringLiteral("The process showing it ended unexpectedly (code %1).")).arg(exitCode); break;
    }
    const QString address = lastUrl.toString().toHtmlEscaped();
    // The address rides in an attribute and the button reads it back, so no part of
    // it is ever script text.
    const QString reload = lastUrl.isEmpty()
        ? QString()
        : QStringLiteral("<p><a id=\"target\" href=\"%1\">%1</a></p>"
                         "<p><button id=\"reload\" autofocus "
                         "onclick=\"location.replace(document.getElementById('target').href)\">%2</button></p>")
              .arg(address, GetLangText(QStringLiteral("RendererCrash"), QStringLiteral("Reload"), QStringLiteral("Reload")).toHtmlEscaped());
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title>"
                          "<style>body{font-family:sans-serif;margin:3em;color:#222}"
                          "h1{font-size:1.4em}button{font-size:1em;padding:.4em 1.5em}</style></head>"
                          "<body><h1>%2</h1><p>%3</p>%4</body></html>")
        .arg(GetLangText(QStringLiteral("RendererCrash"), QStringLiteral("PageStopped"), QStringLiteral("Page stopped")).toHtmlEscaped(), GetLangText(QStringLiteral("RendererCrash"), QStringLiteral("ThisPageStoppedWorking"), QStringLiteral("This page stopped working")).toHtmlEscaped(),
             why.toHtmlEscaped(), reload);
}

void RendererCrashHandler::onTerminated(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode)
{
    if (status == QWebEnginePage::NormalTerminationStatus)
        return;
    const QUrl last = m_lastUrl;
    // Not from inside the engine's own notification: the page's contents are
    // being torn down right now.
    QTimer::singleShot(0, this, [this, last, status, exitCode] {
        m_showing = true;
        // The window keeps showing the page's own address, not the stand-in's data: one.
        if (auto* browser = qobject_cast<WebBrowser*>(QWebEngineView::forPage(m_page)))
            browser->ShowLocalPage(crashPageHtml(last, status, exitCode), last.toString());
        else
            m_page->setHtml(crashPageHtml(last, status, exitCode));
        emit crashPageShown();
    });
}
