/*
 * Refuses any scheme request that is not a GET or whose token no live page holds. Otherwise it
 * hands the job to that page, which also checks that it vouched for the request.
 */
#include "pageservices/ScriptDialogSchemeHandler.h"

#include "pageservices/ScriptDialogPage.h"

#include <QUrl>
#include <QWebEngineUrlRequestJob>

ScriptDialogSchemeHandler::ScriptDialogSchemeHandler(QObject* parent)
    : QWebEngineUrlSchemeHandler(parent)
{
}

void ScriptDialogSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    // The path is kind/token; a token no live page holds is refused outright.
    const QString path = job->requestUrl().path();
    // For "alert/abc" section 1 is "abc"; an empty token finds no page.
    ScriptDialogPage* page = ScriptDialogPage::forToken(path.section(QLatin1Char('/'), 1, 1));
    if (!page || job->requestMethod() != QByteArrayLiteral("GET")) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    page->handle(job);
}
