/*
 * Hangs the per-page handlers on a page: sign-in, certificate errors, permissions, renderer
 * crashes, full screen and script dialogs. It also registers the page's profile with the download
 * manager.
 */
#include "browser/PageServices.h"

#include "browser/AuthenticationHandler.h"
#include "browser/CertificateErrorHandler.h"
#include "browser/DownloadManager.h"
#include "browser/FullScreenHandler.h"
#include "browser/PermissionHandler.h"
#include "browser/RendererCrashHandler.h"
#include "browser/ScriptDialogs.h"

#include <QWebEnginePage>

void PageServices::attach(QWebEnginePage* page, QWidget* window)
{
    // A direct RendererCrashHandler child marks a page already served, so a second attach adds no
    // duplicate handlers.
    if (!page || page->findChild<RendererCrashHandler*>(QString(), Qt::FindDirectChildrenOnly))
        return; // attached already
    DownloadManager::attach(page->profile());
    new AuthenticationHandler(page, window);
    new CertificateErrorHandler(page, window);
    new PermissionHandler(page, window);
    new RendererCrashHandler(page);
    new FullScreenHandler(page);
    ScriptDialogs::attach(page, window);
}
