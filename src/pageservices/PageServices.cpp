#include "pageservices/PageServices.h"

#include "pageservices/AuthenticationHandler.h"
#include "pageservices/CertificateErrorHandler.h"
#include "pageservices/FullScreenHandler.h"
#include "pageservices/PermissionHandler.h"
#include "pageservices/RendererCrashHandler.h"
#include "pageservices/ScriptDialogs.h"

#include "engine/PageRequests.h"

#include <QWebEnginePage>
#include <QWebEngineUrlRequestInfo>

void PageServices::attach(QWebEnginePage* page, QWidget* window)
{
    if (!page || page->findChild<RendererCrashHandler*>(QString(), Qt::FindDirectChildrenOnly))
        return; // attached already
    new AuthenticationHandler(page, window);
    new CertificateErrorHandler(page, window);
    new PermissionHandler(page, window);
    new RendererCrashHandler(page);
    new FullScreenHandler(page);
    ScriptDialogs::attach(page, window);
    // A local page (a saved page, a downloaded file) must not read the user's other
    // files by script. Its own pictures, styles and frames still load: those are not
    // script reads. (The engine's own switch for this blocks those too.)
    PageRequests::of(page)->addHandler(page, [](QWebEngineUrlRequestInfo& info) {
        if (info.requestUrl().isLocalFile() && info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeXhr)
            info.block(true);
    });
}
