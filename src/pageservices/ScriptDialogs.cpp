/*
 * Sets up the dialog scheme at three levels: registration once per process, a handler once per
 * profile, and a ScriptDialogPage child once per page. That child is what findChild looks for,
 * both to skip a second attach and to read the token.
 */
#include "pageservices/ScriptDialogs.h"

#include "pageservices/ScriptDialogPage.h"
#include "pageservices/ScriptDialogScheme.h"
#include "pageservices/ScriptDialogSchemeHandler.h"

#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlScheme>

const char* ScriptDialogs::scheme()
{
    return ScriptDialogScheme::name();
}

void ScriptDialogs::registerScheme()
{
    // An unknown name gives back an unnamed scheme, so a matching name means the scheme is
    // registered already.
    if (QWebEngineUrlScheme::schemeByName(scheme()).name() == scheme())
        return;
    QWebEngineUrlScheme s(scheme());
    s.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // Secure, so https pages may ask too; CORS-enabled, so pages of any site may.
    s.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled
               | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(s);
}

void ScriptDialogs::installOn(QWebEngineProfile* profile)
{
    if (!profile || profile->urlSchemeHandler(scheme()))
        return;
    // The handler is parented to the profile, so it lives as long as the profile does.
    profile->installUrlSchemeHandler(scheme(), new ScriptDialogSchemeHandler(profile));
}

void ScriptDialogs::attach(QWebEnginePage* page, QWidget* window)
{
    // A direct ScriptDialogPage child means this page is attached already.
    if (!page || page->findChild<ScriptDialogPage*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    installOn(page->profile());
    new ScriptDialogPage(page, window);
}

QString ScriptDialogs::token(const QWebEnginePage* page)
{
    const auto* p = page ? page->findChild<ScriptDialogPage*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    return p ? p->token() : QString();
}
