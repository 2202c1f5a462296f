#pragma once
// A loopback server for one download that the test paces: it sends the headers and
// the first part of the body at once, then holds the rest until the test releases it.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

class ChunkedServer : public QObject
{
    Q_OBJECT
public:
    ChunkedServer(const QByteArray& body, qsizetype firstPart, const QByteArray& fileName);
    QString url() const;
    int requests() const { return m_requests; }
    bool holding() const { return m_socket && m_sent < m_body.size(); }
    // Sends the rest of the body in pieces.
    void release();

private:
    void sendMore();

    QTcpServer m_server;
    QByteArray m_body;
    qsizetype m_firstPart;
    QByteArray m_fileName;
    QPointer<QTcpSocket> m_socket;
    qsizetype m_sent = 0;
    bool m_released = false;
    int m_requests = 0;
};
