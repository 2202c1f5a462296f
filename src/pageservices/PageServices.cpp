#include "pageservices/PageServices.h"

#include "pageservices/AuthenticationHandler.h"
#include "pageservices/CertificateErrorHandler.h"
#include "pageservices/FullScreenHandler.h"
#include "pageservices/PermissionHandler.h"
#include "pageservices/RendererCrashHandler.h"
#include "pageservices/ScriptDialogs.h"

#include <QWebEnginePage>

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
}
