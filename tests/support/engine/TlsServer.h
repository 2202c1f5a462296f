#pragma once
// A loopback HTTPS server with a self-signed certificate made for the occasion by
// the openssl tool, so that the engine meets a certificate it cannot verify.

#include <QByteArray>
#include <QObject>
#include <QSslServer>
#include <QString>
#include <QTemporaryDir>

class TlsServer : public QObject
{
    Q_OBJECT
public:
    explicit TlsServer(const QByteArray& html);
    // False when no certificate could be made or the port could not be opened.
    bool isReady() const { return m_ready; }
    QString error() const { return m_error; }
    QString url(const QString& path = QStringLiteral("/")) const;
    int requestCount() const { return m_requests; }

private:
    QTemporaryDir m_dir;
    QSslServer m_server;
    QByteArray m_html;
    bool m_ready = false;
    QString m_error;
    int m_requests = 0;
};
