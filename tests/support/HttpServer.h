#pragma once
// A small HTTP/1.1 server on 127.0.0.1 and a free port, for tests: it serves the
// responses a test registers by path, records every request, and answers 404 for
// the rest. Each response closes its connection, which keeps the code simple and
// is fine for a browser.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrl>
#include <functional>

namespace test_support {

struct HttpRequest {
    QByteArray method;
    QByteArray path;     // with the query
    QMap<QByteArray, QByteArray> headers; // names lower-cased
    QByteArray body;
};

struct HttpResponse {
    int status = 200;
    QByteArray contentType = "text/html; charset=utf-8";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers; // extra headers
    int delayMs = 0; // the answer goes out this long after the request came
};

class HttpServer : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    HttpServer();
    quint16 port() const { return m_server.serverPort(); }
    // "http://127.0.0.1:PORT" + path
    QString url(const QString& path = QStringLiteral("/")) const;

    void serve(const QByteArray& path, const HttpResponse& response);
    void serveHtml(const QByteArray& path, const QByteArray& html);
    void serve(const QByteArray& path, Handler handler);

    const QList<HttpRequest>& requests() const { return m_requests; }
    int requestCount(const QByteArray& path) const;
    // Runs the event loop until a request for path arrived or the time is up.
    bool waitForRequest(const QByteArray& path, int timeoutMs = 20000);
    // Requests with a delayed answer (delayMs) that are waiting for it, now and at
    // most so far: how many loads the client kept going at the same time.
    int openDelayed() const { return m_openDelayed; }
    int peakOpenDelayed() const { return m_peakOpenDelayed; }

signals:
    void requestReceived(const QByteArray& path);

private:
    void handle(class QTcpSocket* socket);

    QTcpServer m_server;
    QMap<QByteArray, Handler> m_handlers;
    QList<HttpRequest> m_requests;
    int m_openDelayed = 0;
    int m_peakOpenDelayed = 0;
};

} // namespace test_support
