#pragma once
// A small HTTP/1.1 server on 127.0.0.1 and a free port, for tests: it serves the
// responses a test registers by path, records every request, and answers 404 for
// the rest. Each response closes its connection, which keeps the code simple and
// is fine for a browser.
//
// For clients that must survive a broken server, a path can also be answered with
// raw bytes sent in timed steps (a body that arrives piece by piece, a length that
// is never met), with nothing at all, or with a body that never ends.
//
// With useTls() it speaks HTTPS instead, with a certificate made for it that this
// process's own clients trust while the server lives.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSslConfiguration>
#include <QString>
#include <QTcpServer>
#include <QTemporaryDir>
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
    // The server forbids caching unless a test wants a cache to answer.
    QByteArray cacheControl = "no-store";
    int delayMs = 0; // the answer goes out this long after the request came
};

class HttpServer : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;
    struct RawStep {
        int delayMs = 0; // after the previous step
        QByteArray bytes;
    };

    HttpServer();
    ~HttpServer() override;
    quint16 port() const { return m_server.serverPort(); }
    // "http://127.0.0.1:PORT" + path, "https://..." once useTls() succeeded
    QString url(const QString& path = QStringLiteral("/")) const;

    // Answers over TLS from now on, with a certificate for 127.0.0.1 made by the
    // openssl tool and added to the process's trusted ones until the server goes
    // (the web engine does not read them: to it the certificate stays unknown).
    // False when no certificate could be made; error() then tells why.
    bool useTls();
    QString error() const { return m_error; }

    void serve(const QByteArray& path, const HttpResponse& response);
    void serveHtml(const QByteArray& path, const QByteArray& html);
    void serve(const QByteArray& path, Handler handler);
    // Sends the steps for path as they are (status line and headers included),
    // then closes the connection.
    void serveRaw(const QByteArray& path, const QList<RawStep>& steps);
    // Reads the request for path and never answers it.
    void stall(const QByteArray& path);
    // Sends head (the status line and headers), then a body without end until the
    // client goes away: as fast as the client takes it when intervalMs is 0, else
    // one byte every intervalMs.
    void serveEndless(const QByteArray& path, const QByteArray& head, int intervalMs = 0);
    // Endless answers whose client went away.
    int endlessEnded() const { return m_endlessEnded; }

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
    // Answers the request for path on socket if a raw answer is set for it.
    bool answerRaw(QTcpSocket* socket, const QByteArray& path);

    // Wraps each connection in TLS once a configuration is set.
    class Listener : public QTcpServer
    {
    public:
        QSslConfiguration tls;
        bool useTls = false;

    protected:
        void incomingConnection(qintptr descriptor) override;
    };

    Listener m_server;
    QTemporaryDir m_certificateFolder;
    QSslConfiguration m_savedDefault;
    bool m_trusting = false;
    QString m_error;
    QMap<QByteArray, Handler> m_handlers;
    QMap<QByteArray, QList<RawStep>> m_raw;
    QList<QByteArray> m_stalled;
    struct Endless {
        QByteArray head;
        int intervalMs = 0;
    };
    QMap<QByteArray, Endless> m_endless;
    int m_endlessEnded = 0;
    QList<HttpRequest> m_requests;
    int m_openDelayed = 0;
    int m_peakOpenDelayed = 0;
};

} // namespace test_support
