#pragma once
// Answers a page's requests for HTTP and proxy sign-in with the user's credentials;
// cancelling fails the request, as the user expects.

#include <QObject>
#include <QPointer>
#include <QWidget>

class QAuthenticator;
class QUrl;
class QWebEnginePage;

class AuthenticationHandler : public QObject
{
    Q_OBJECT
public:
    AuthenticationHandler(QWebEnginePage* page, QWidget* window);

private:
    void answer(const QString& host, QAuthenticator* authenticator, bool proxy);

    QPointer<QWidget> m_window;
};
