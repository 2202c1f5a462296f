#pragma once
// A loopback server that answers each path with scripted raw bytes, sent in steps
// with pauses between them: what the shared test server cannot do (chunked bodies
// that arrive piece by piece, a server that accepts and then never answers, a body
// that never ends).

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

class RawServer : public QObject
{
    Q_OBJECT
public:
    struct Step {
        int delayMs = 0;   // after the previous step
        QByteArray bytes;
    };

    RawServer();
    quint16 port() const { return m_server.serverPort(); }
    QString url(const QString& path) const;

    // Sends the steps for path, then closes the connection.
    void script(const QByteArray& path, const QList<Step>& steps);
    // Reads the request for path and never answers it.
    void stall(const QByteArray& path);
    // Sends head (the status line and headers), then a body without end until the
    // client goes away: as fast as the client takes it when intervalMs is 0, else
    // one byte every intervalMs.
    void endless(const QByteArray& path, const QByteArray& head, int intervalMs = 0);

    int requests() const { return m_requests; }
    int requestCount(const QByteArray& path) const { return m_paths.count(path); }
    // Endless answers whose client went away.
    int endlessEnded() const { return m_endlessEnded; }

private:
    void handle(QTcpSocket* socket);

    QTcpServer m_server;
    QMap<QByteArray, QList<Step>> m_scripts;
    QList<QByteArray> m_stalled;
    struct Endless {
        QByteArray head;
        int intervalMs = 0;
    };
    QMap<QByteArray, Endless> m_endless;
    QList<QByteArray> m_paths;
    int m_requests = 0;
    int m_endlessEnded = 0;
};
