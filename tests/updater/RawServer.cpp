/*
 * Accepts loopback connections, buffers each socket's bytes until a full request header has
 * arrived, then answers by path. A stalled path gets no answer, and an endless path gets its head
 * and then a body that does not stop. Any other path gets its scripted steps, or a 404 if none are
 * set. Each socket answers one request, counted in m_requests and m_paths.
 */
#include "RawServer.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

RawServer::RawServer()
{
    // Each accepted socket is parented to the server, and every readyRead on it is passed to
    // handle.
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = m_server.nextPendingConnection()) {
            s->setParent(this);
            connect(s, &QTcpSocket::readyRead, this, [this, s] { handle(s); });
        }
    });
    // Port 0 lets the system choose a free port, which port() reads back.
    m_server.listen(QHostAddress::LocalHost, 0);
}

QString RawServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

void RawServer::script(const QByteArray& path, const QList<Step>& steps)
{
    m_scripts[path] = steps;
}

void RawServer::stall(const QByteArray& path)
{
    m_stalled << path;
}

void RawServer::endless(const QByteArray& path, const QByteArray& head, int intervalMs)
{
    m_endless[path] = {head, intervalMs};
}

void RawServer::handle(QTcpSocket* socket)
{
    // A request may arrive in pieces, so the bytes build up in a dynamic property until the blank
    // line that ends the headers appears.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    socket->setProperty("buffer", buffer);
    if (!buffer.contains("\r\n\r\n") || socket->property("answered").toBool())
        return;
    // The answered flag stops later data on the same socket, such as a request body, from
    // producing a second reply.
    socket->setProperty("answered", true);
    ++m_requests;
    // The path is the second word of the request line: "GET /a HTTP/1.1" gives "/a".
    const QByteArray path = buffer.left(buffer.indexOf("\r\n")).split(' ').value(1);
    m_paths << path;
    if (m_stalled.contains(path))
        return;
    if (m_endless.contains(path)) {
        const Endless e = m_endless.value(path);
        socket->write(e.head);
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            ++m_endlessEnded;
            socket->deleteLater();
        });
        if (e.intervalMs > 0) {
            auto* timer = new QTimer(socket);
            connect(timer, &QTimer::timeout, socket, [socket] { socket->write("x"); });
            timer->start(e.intervalMs);
            return;
        }
        // Keeps a little queued so the body flows as fast as the client reads it.
        static const QByteArray chunk(64 * 1024, 'x');
        const auto refill = [socket] {
            // Writes more only while fewer than two chunks (128 KiB) wait to be sent.
            while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 2 * chunk.size())
                socket->write(chunk);
        };
        connect(socket, &QTcpSocket::bytesWritten, socket, refill);
        refill();
        return;
    }
    const QList<Step> steps = m_scripts.value(path, {{0, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"}});
    int at = 0;
    QPointer<QTcpSocket> guarded(socket);
    for (const Step& step : steps) {
        // Delays add up: steps {0,a},{100,b} send a at 0 ms and b at 100 ms, and the close below
        // is set for the same 100 ms total.
        at += step.delayMs;
        QTimer::singleShot(at, this, [guarded, bytes = step.bytes] {
            // A socket deleted in the meantime turns the QPointer null, so the write is skipped.
            if (guarded)
                guarded->write(bytes);
        });
    }
    QTimer::singleShot(at, this, [guarded] {
        if (guarded)
            guarded->disconnectFromHost();
    });
}
