/*
 * Serves one fixed HTML body over HTTPS on a loopback port. The constructor first has the openssl
 * tool write a fresh key and self-signed certificate into the temporary directory, loads both into
 * the server's TLS configuration, then listens; a failed step stores a message in m_error and
 * returns early, leaving m_ready false. Each accepted socket collects bytes until a blank line
 * ends the request headers, counts one request, answers 200 with the body and closes the
 * connection. url() only yields a usable port after a successful listen.
 */
#include "support/engine/TlsServer.h"

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>

TlsServer::TlsServer(const QByteArray& html)
    : m_html(html)
{
    const QString key = m_dir.filePath(QStringLiteral("key.pem"));
    const QString cert = m_dir.filePath(QStringLiteral("cert.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert, "-days", "2",
                   "-subj", "/CN=127.0.0.1/O=Corvane Test Issuer", "-addext", "subjectAltName=IP:127.0.0.1"});
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
        m_error = QStringLiteral("openssl failed: ") + QString::fromLocal8Bit(openssl.readAllStandardError());
        return;
    }
    QFile keyFile(key), certFile(cert);
    if (!keyFile.open(QIODevice::ReadOnly) || !certFile.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("no key or certificate");
        return;
    }
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
    config.setLocalCertificate(QSslCertificate(certFile.readAll()));
    // The server does not ask the client for a certificate.
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server.setSslConfiguration(config);

    connect(&m_server, &QSslServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* s = m_server.nextPendingConnection()) {
            s->setParent(this);
            connect(s, &QTcpSocket::readyRead, this, [this, s] {
                // Partial headers are kept as a dynamic property on the socket itself, so each
                // connection has its own buffer across readyRead calls.
                QByteArray buffer = s->property("buffer").toByteArray() + s->readAll();
                if (!buffer.contains("\r\n\r\n")) {
                    s->setProperty("buffer", buffer);
                    return;
                }
                ++m_requests;
                const QByteArray out = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
                    + QByteArray::number(m_html.size()) + "\r\nConnection: close\r\n\r\n" + m_html;
                s->write(out);
                s->disconnectFromHost();
            });
            // Sockets are parented to the server and also deleted once the peer disconnects.
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });
    // The engine probes and drops connections while it decides; that is no error here.
    connect(&m_server, &QSslServer::errorOccurred, this, [](QSslSocket*, QAbstractSocket::SocketError) {});
    // Port 0 lets the system pick a free port, which url() then reads back.
    if (!m_server.listen(QHostAddress::LocalHost, 0)) {
        m_error = m_server.errorString();
        return;
    }
    m_ready = true;
}

QString TlsServer::url(const QString& path) const
{
    return QStringLiteral("https://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
}
