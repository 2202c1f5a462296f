#include "RawServer.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

RawServer::RawServer()
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = m_server.nextPendingConnection()) {
            s->setParent(this);
            connect(s, &QTcpSocket::readyRead, this, [this, s] { handle(s); });
        }
    });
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

void RawServer::handle(QTcpSocket* socket)
{
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    socket->setProperty("buffer", buffer);
    if (!buffer.contains("\r\n\r\n") || socket->property("answered").toBool())
        return;
    socket->setProperty("answered", true);
    ++m_requests;
    const QByteArray path = buffer.left(buffer.indexOf("\r\n")).split(' ').value(1);
    if (m_stalled.contains(path))
        return;
    const QList<Step> steps = m_scripts.value(path, {{0, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"}});
    int at = 0;
    QPointer<QTcpSocket> guarded(socket);
    for (const Step& step : steps) {
        at += step.delayMs;
        QTimer::singleShot(at, this, [guarded, bytes = step.bytes] {
            if (guarded)
                guarded->write(bytes);
        });
    }
    QTimer::singleShot(at, this, [guarded] {
        if (guarded)
            guarded->disconnectFromHost();
    });
}
