/*
 * Answers each connection once its request headers have arrived, writing the headers and the first
 * firstPart bytes, then holds that socket. release starts sendMore, which writes 64 KiB pieces one
 * timer turn apart until the body is out and the connection closes.
 */
#include "support/engine/ChunkedServer.h"

#include <QTimer>

ChunkedServer::ChunkedServer(const QByteArray& body, qsizetype firstPart, const QByteArray& fileName)
    : m_body(body)
    , m_firstPart(firstPart)
    , m_fileName(fileName)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = m_server.nextPendingConnection()) {
            s->setParent(this);
            connect(s, &QTcpSocket::readyRead, this, [this, s] {
                // A request may arrive over several readyRead calls, so its bytes are collected in
                // a property on the socket itself.
                QByteArray buffer = s->property("buffer").toByteArray() + s->readAll();
                s->setProperty("buffer", buffer);
                // The blank line that ends the headers triggers the answer; later bytes on an
                // answered socket are ignored.
                if (!buffer.contains("\r\n\r\n") || s->property("answered").toBool())
                    return;
                s->setProperty("answered", true);
                ++m_requests;
                s->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
                         + QByteArray::number(m_body.size()) + "\r\nContent-Disposition: attachment; filename=\""
                         + m_fileName + "\"\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n");
                s->write(m_body.left(m_firstPart));
                // A newer connection replaces the held socket, so release sends only to the latest
                // one.
                m_socket = s;
                m_sent = m_firstPart;
                // Clearing the flag drops any earlier release, so release must come after the
                // request it is meant for.
                m_released = false;
            });
        }
    });
    m_server.listen(QHostAddress::LocalHost, 0);
}

QString ChunkedServer::url() const
{
    return QStringLiteral("http://127.0.0.1:%1/download").arg(m_server.serverPort());
}

void ChunkedServer::release()
{
    m_released = true;
    sendMore();
}

void ChunkedServer::sendMore()
{
    if (!m_socket || !m_released)
        return;
    const qsizetype piece = 64 * 1024;
    m_socket->write(m_body.mid(m_sent, piece));
    // m_sent may pass the body size. With a 200 KiB body and firstPart of 100 KiB, the writes stop
    // at 164 and then 228, and 228 ends the loop.
    m_sent += piece;
    if (m_sent >= m_body.size()) {
        m_socket->disconnectFromHost();
        return;
    }
    QTimer::singleShot(1, this, &ChunkedServer::sendMore);
}
