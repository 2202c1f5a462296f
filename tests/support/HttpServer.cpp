/*
 * Serves registered responses over HTTP, or HTTPS after useTls, on a port the system picks. Each
 * accepted socket is owned by the server and read by handle, which gathers a whole request and
 * records it. It then passes the request to answerRaw for a stalled, endless or stepped answer, or
 * writes a response from a handler matched by full path or by path without query. Each response
 * closes its connection, at once or after its delay. useTls replaces the process's default TLS
 * configuration with one trusting the new certificate, and the destructor restores the saved one.
 */
#include "support/HttpServer.h"

#include "support/Wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

namespace test_support {

namespace {
// Any status not listed, e.g. 500, gets the generic phrase "Status".
QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 407: return "Proxy Authentication Required";
    default: return "Status";
    }
}
} // namespace

HttpServer::HttpServer()
{
    // Drains every pending connection, since one signal may stand for several; each socket deletes
    // itself once the peer disconnects.
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = m_server.nextPendingConnection()) {
            s->setParent(this);
            connect(s, &QTcpSocket::readyRead, this, [this, s] { handle(s); });
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });
    // Port 0 lets the system choose a free port, which port() then reports.
    m_server.listen(QHostAddress::LocalHost, 0);
}

HttpServer::~HttpServer()
{
    // Only a server that installed the trusting default puts the saved one back.
    if (m_trusting)
        QSslConfiguration::setDefaultConfiguration(m_savedDefault);
}

QString HttpServer::url(const QString& path) const
{
    return QStringLiteral("%1://127.0.0.1:%2%3")
        .arg(m_server.useTls ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(port())
        .arg(path);
}

bool HttpServer::useTls()
{
    // A second call reuses the first certificate.
    if (m_server.useTls)
        return true;
    const QString cert = m_certificateFolder.filePath(QStringLiteral("cert.pem"));
    const QString key = m_certificateFolder.filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "1",
                   "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert});
    // A timeout, a crash or a non-zero exit all fail, keeping openssl's error output for error().
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        m_error = QStringLiteral("openssl failed: ") + QString::fromLocal8Bit(openssl.readAllStandardError());
        return false;
    }
    QFile certFile(cert), keyFile(key);
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("no certificate or key");
        return false;
    }
    // Unreadable PEM gives null objects rather than errors, so both are checked.
    const QSslCertificate certificate(certFile.readAll(), QSsl::Pem);
    const QSslKey privateKey(keyFile.readAll(), QSsl::Ec, QSsl::Pem);
    if (certificate.isNull() || privateKey.isNull()) {
        m_error = QStringLiteral("the certificate or key made cannot be read");
        return false;
    }
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(certificate);
    tls.setPrivateKey(privateKey);
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server.tls = tls;
    // The default is saved before it is replaced with a copy that also trusts the new certificate,
    // so this process's own sockets accept the server.
    m_savedDefault = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = m_savedDefault;
    trusting.addCaCertificate(certificate);
    QSslConfiguration::setDefaultConfiguration(trusting);
    m_trusting = true;
    // Set last, so a failure above leaves the server on plain HTTP.
    m_server.useTls = true;
    return true;
}

void HttpServer::Listener::incomingConnection(qintptr descriptor)
{
    if (!useTls) {
        QTcpServer::incomingConnection(descriptor);
        return;
    }
    auto* socket = new QSslSocket(this);
    // A descriptor that cannot be adopted is dropped with its socket and no connection is
    // announced.
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setSslConfiguration(tls);
    // Requests arrive (readyRead) only once the handshake is done and they are
    // decrypted; until then the server sees a connection that says nothing.
    addPendingConnection(socket);
    socket->startServerEncryption();
}

void HttpServer::serve(const QByteArray& path, const HttpResponse& response)
{
    // A later registration for the same path replaces this one.
    m_handlers[path] = [response](const HttpRequest&) { return response; };
}

void HttpServer::serveHtml(const QByteArray& path, const QByteArray& html)
{
    HttpResponse r;
    r.body = html;
    serve(path, r);
}

void HttpServer::serve(const QByteArray& path, Handler handler)
{
    m_handlers[path] = std::move(handler);
}

void HttpServer::serveRaw(const QByteArray& path, const QList<RawStep>& steps)
{
    // Raw answers are checked before handlers, so a raw path shadows a handler for the same path.
    m_raw[path] = steps;
}

void HttpServer::stall(const QByteArray& path)
{
    m_stalled << path;
}

void HttpServer::serveEndless(const QByteArray& path, const QByteArray& head, int intervalMs)
{
    m_endless[path] = {head, intervalMs};
}

int HttpServer::requestCount(const QByteArray& path) const
{
    int n = 0;
    // Counts by exact path, query included: "/a?x=1" is not counted for "/a".
    for (const HttpRequest& r : m_requests)
        n += r.path == path;
    return n;
}

bool HttpServer::waitForRequest(const QByteArray& path, int timeoutMs)
{
    return waitUntil([&] { return requestCount(path) > 0; }, timeoutMs);
}

void HttpServer::handle(QTcpSocket* socket)
{
    // A raw answer is under way; whatever else the client sends is not a request.
    if (socket->property("raw").toBool())
        return;
    // Requests are small; gather until the header block (and any body) is complete.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    // Partial reads wait in the socket's "buffer" property between readyRead calls, so a request
    // split across packets is parsed once whole.
    const int headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        socket->setProperty("buffer", buffer);
        return;
    }
    HttpRequest req;
    // Lines split on LF and are trimmed, so CRLF endings leave no carriage return; a line without
    // a colon, or starting with one, is skipped.
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    // "GET /a?b HTTP/1.1" gives method "GET" and path "/a?b"; missing parts become empty.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    req.method = first.value(0);
    req.path = first.value(1);
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        if (colon > 0)
            req.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
    }
    // Without Content-Length the length is 0 and the request ends at the blank line; with length
    // 10 and 4 body bytes so far, it keeps waiting.
    const int length = req.headers.value("content-length").toInt();
    req.body = buffer.mid(headerEnd + 4);
    if (req.body.size() < length) {
        socket->setProperty("buffer", buffer);
        return;
    }
    socket->setProperty("buffer", QByteArray());
    m_requests << req;
    // Raw answers match the full path with query and skip the response writing below.
    if (answerRaw(socket, req.path)) {
        emit requestReceived(req.path);
        return;
    }

    QByteArray pathOnly = req.path;
    const int q = pathOnly.indexOf('?');
    HttpResponse resp;
    // An exact match wins; else the part before '?' is tried, so "/a?x=1" falls back to a handler
    // for "/a".
    if (m_handlers.contains(req.path))
        resp = m_handlers[req.path](req);
    else if (q >= 0 && m_handlers.contains(pathOnly.left(q)))
        resp = m_handlers[pathOnly.left(q)](req);
    else {
        resp.status = 404;
        resp.body = "<html><body>Not found</body></html>";
    }

    // Status 404 gives "HTTP/1.1 404 Not Found"; Content-Length is the full body size even for
    // HEAD, whose body is left out.
    QByteArray out = "HTTP/1.1 " + QByteArray::number(resp.status) + ' ' + reason(resp.status) + "\r\n";
    out += "Content-Type: " + resp.contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(resp.body.size()) + "\r\n";
    out += "Cache-Control: " + resp.cacheControl + "\r\nConnection: close\r\n";
    for (const auto& h : resp.headers)
        out += h.first + ": " + h.second + "\r\n";
    out += "\r\n";
    if (req.method != "HEAD")
        out += resp.body;
    if (resp.delayMs > 0) {
        // The answer counts as open until its timer fires; three overlapping delayed answers raise
        // the peak to 3.
        m_peakOpenDelayed = qMax(m_peakOpenDelayed, ++m_openDelayed);
        // If the client closes first, the guard is null and nothing is written, but the count
        // still drops.
        QPointer<QTcpSocket> guarded(socket);
        QTimer::singleShot(resp.delayMs, this, [this, guarded, out] {
            --m_openDelayed;
            if (!guarded)
                return;
            guarded->write(out);
            guarded->disconnectFromHost();
        });
    } else {
        socket->write(out);
        socket->disconnectFromHost();
    }
    emit requestReceived(req.path);
}

bool HttpServer::answerRaw(QTcpSocket* socket, const QByteArray& path)
{
    // Stalled wins over endless and stepped answers for the same path.
    const bool stalled = m_stalled.contains(path);
    if (!stalled && !m_endless.contains(path) && !m_raw.contains(path))
        return false;
    // Makes handle ignore anything more the client sends on this socket.
    socket->setProperty("raw", true);
    if (stalled)
        return true;
    if (m_endless.contains(path)) {
        const Endless e = m_endless.value(path);
        socket->write(e.head);
        connect(socket, &QTcpSocket::disconnected, this, [this] { ++m_endlessEnded; });
        if (e.intervalMs > 0) {
            // A child of the socket, so it goes away with it.
            auto* timer = new QTimer(socket);
            connect(timer, &QTimer::timeout, socket, [socket] { socket->write("x"); });
            timer->start(e.intervalMs);
            return true;
        }
        // Keeps a little queued so the body flows as fast as the client reads it.
        static const QByteArray chunk(64 * 1024, 'x');
        // Tops the queue up to two chunks (128 KiB) after each write while connected, keeping
        // memory bounded however slowly the client reads.
        const auto refill = [socket] {
            while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 2 * chunk.size())
                socket->write(chunk);
        };
        connect(socket, &QTcpSocket::bytesWritten, socket, refill);
        // The first fill, since bytesWritten comes only after something was written.
        refill();
        return true;
    }
    int at = 0;
    QPointer<QTcpSocket> guarded(socket);
    for (const RawStep& step : m_raw.value(path)) {
        // Delays add up: steps of 100 and 50 ms go out at 100 and 150 ms.
        at += step.delayMs;
        QTimer::singleShot(at, this, [guarded, bytes = step.bytes] {
            if (guarded)
                guarded->write(bytes);
        });
    }
    // Closes at the last step's time; with no steps, after 0 ms.
    QTimer::singleShot(at, this, [guarded] {
        if (guarded)
            guarded->disconnectFromHost();
    });
    return true;
}

} // namespace test_support
