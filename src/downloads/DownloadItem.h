#pragma once
// One download of this run. The engine writes into a temporary name beside the
// target ("name.part"); only a complete download is renamed to the name the user
// chose, so a cancelled or broken transfer never looks like a finished file.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QWebEngineDownloadRequest;

class DownloadItem : public QObject
{
    Q_OBJECT
public:
    enum class State { InProgress, Completed, Cancelled, Failed };
    Q_ENUM(State)

    // Takes over a request the user already gave a target for and starts it.
    DownloadItem(QWebEngineDownloadRequest* request, const QString& targetPath, QObject* parent = nullptr);

    QString targetPath() const { return m_targetPath; }
    QString temporaryPath() const { return m_temporaryPath; }
    QString fileName() const;
    QUrl url() const { return m_url; }
    State state() const { return m_state; }
    qint64 receivedBytes() const { return m_received; }
    qint64 totalBytes() const { return m_total; } // -1 while unknown
    qint64 bytesPerSecond() const;
    QString errorText() const { return m_error; }
    bool isFinished() const { return m_state != State::InProgress; }

    void cancel();

    // The temporary name for target: "name.part", numbered when that one is taken.
    static QString temporaryPathFor(const QString& targetPath);

signals:
    void progressChanged();
    void stateChanged(DownloadItem::State state);

private:
    void onEngineStateChanged();
    void finish(State state, const QString& error = QString());

    QPointer<QWebEngineDownloadRequest> m_request;
    QString m_targetPath;
    QString m_temporaryPath;
    QUrl m_url;
    State m_state = State::InProgress;
    qint64 m_received = 0;
    qint64 m_total = -1;
    QString m_error;
    QElapsedTimer m_clock;
    qint64 m_elapsedAtEnd = -1;
    bool m_keepTemporary = false;
    bool m_direct = false;
};
