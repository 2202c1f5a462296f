#include "pageservices/CertificateErrorHandler.h"

#include "dialogs/CertificateErrorDialog.h"

#include <QWidget>
#include <QSet>
#include <QSslCertificate>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>

namespace {
QSet<QString>& exceptions()
{
    static QSet<QString> set;
    return set;
}

QString exceptionKey(const QString& host, int error)
{
    return host + QLatin1Char('\n') + QString::number(error);
}
} // namespace

CertificateErrorHandler::CertificateErrorHandler(QWebEnginePage* page, QWidget* window)
    : QObject(page)
    , m_window(window)
{
    connect(page, &QWebEnginePage::certificateError, this, &CertificateErrorHandler::onCertificateError);
}

void CertificateErrorHandler::clearExceptions()
{
    exceptions().clear();
}

void CertificateErrorHandler::onCertificateError(const QWebEngineCertificateError& constError)
{
    // The engine hands out a shared handle; answering through a copy answers the request.
    QWebEngineCertificateError error = constError;
    const QString host = error.url().host();
    const QString key = exceptionKey(host, int(error.type()));
    if (error.isOverridable() && exceptions().contains(key)) {
        error.acceptCertificate();
        return;
    }

    QString issuer;
    const QList<QSslCertificate> chain = error.certificateChain();
    if (!chain.isEmpty()) {
        // The common name alone often just repeats the host (self-signed); the
        // organisation tells the user more.
        const QSslCertificate& cert = chain.constFirst();
        issuer = cert.issuerDisplayName();
        const QString org = cert.issuerInfo(QSslCertificate::Organization).join(QStringLiteral(", "));
        if (!org.isEmpty() && org != issuer)
            issuer = issuer.isEmpty() ? org : QStringLiteral("%1 (%2)").arg(issuer, org);
    }

    // Keep the request open while the question is up, so it is not answered for us.
    error.defer();
    const auto answer = CertificateErrorDialog::ask(m_window, {host, issuer, error.description(), error.isOverridable()});
    if (answer == CertificateErrorDialog::Continue && error.isOverridable()) {
        exceptions().insert(key);
        error.acceptCertificate();
    } else {
        error.rejectCertificate();
    }
}
