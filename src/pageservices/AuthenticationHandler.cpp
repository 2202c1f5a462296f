#include "pageservices/AuthenticationHandler.h"

#include "dialogs/AuthenticationDialog.h"

#include <QAuthenticator>
#include <QUrl>
#include <QWebEnginePage>
#include <QWidget>

AuthenticationHandler::AuthenticationHandler(QWebEnginePage* page, QWidget* window)
    : QObject(page)
    , m_window(window)
{
    // The engine waits for the answer inside the signal, so both connections are direct.
    connect(page, &QWebEnginePage::authenticationRequired, this,
            [this](const QUrl& url, QAuthenticator* auth) { answer(url.port() > 0 ? QStringLiteral("%1:%2").arg(url.host()).arg(url.port()) : url.host(), auth, false); });
    connect(page, &QWebEnginePage::proxyAuthenticationRequired, this,
            [this](const QUrl&, QAuthenticator* auth, const QString& proxyHost) { answer(proxyHost, auth, true); });
}

void AuthenticationHandler::answer(const QString& host, QAuthenticator* authenticator, bool proxy)
{
    const auto credentials = AuthenticationDialog::ask(m_window, {host, authenticator->realm(), proxy});
    if (!credentials) {
        // A null authenticator is the engine's way of saying "cancelled".
        *authenticator = QAuthenticator();
        return;
    }
    authenticator->setUser(credentials->user);
    authenticator->setPassword(credentials->password);
}
