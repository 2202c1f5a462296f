#pragma once
// Stops a page whose certificate does not verify until the user has seen what is
// wrong. "Continue" holds for this run only: the exception lives in memory, per
// host and error, and is never written anywhere.

#include <QObject>
#include <QPointer>
#include <QWidget>

class QWebEngineCertificateError;
class QWebEnginePage;

class CertificateErrorHandler : public QObject
{
    Q_OBJECT
public:
    CertificateErrorHandler(QWebEnginePage* page, QWidget* window);

    // Forgets every exception the user made in this run.
    static void clearExceptions();

private:
    void onCertificateError(const QWebEngineCertificateError& error);

    QPointer<QWidget> m_window;
};
