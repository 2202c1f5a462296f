#pragma once
// The history's one writer. It lives on a thread of its own with its own database
// connection: the interface thread only appends to a queue (a few microseconds), and
// the queue is written a moment later in one transaction, so neither a page load
// nor typing ever waits for the disk, and a burst of visits and their titles costs
// one commit. A timer on the interface thread writing in one transaction would
// also batch, but the commit, and now and then a checkpoint of the journal into the
// file, would still run between the interface's events.
//
// The file is kept in WAL journal mode with synchronous=NORMAL: a kill at any
// moment loses at most the last batches, never the file.

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

class QTimer;

struct HistoryOp {
    enum Kind { Visit, Title, RemovePage, RemoveDay, Clear, Icon };
    Kind kind = Visit;
    QString address; // Icon: the site (HistoryKeys::iconSite)
    QString title;
    QByteArray data; // Icon: the image as PNG
    qint64 time = 0; // milliseconds since the epoch
    int day = 0;     // yyyymmdd, the user's calendar at that time
};

class HistoryWriter : public QObject
{
    Q_OBJECT
public:
    // How opening went.
    struct OpenReport {
        enum State { Opened, Recreated, Temporary, Failed };
        State state = Failed;
        QString database;  // the file in use
        QString movedTo;   // Recreated: where the damaged file was put
        int errorCode = 0; // Temporary: the database's result code for the file asked for
    };

    explicit HistoryWriter(const QString& connectionName);
    ~HistoryWriter() override;

    // On the writer's thread. Opens path (made when missing); a file that is no
    // database is moved aside and a new one made in its place; a file that cannot
    // be written (read-only, in use, unreachable) leaves it alone and opens a new
    // file in temporaryFolder instead.
    OpenReport open(const QString& path, const QString& temporaryFolder);
    // On the writer's thread: writes what is queued and closes the connection.
    void close();

    // Any thread: queues an operation; it is written within kBatchDelayMs.
    void post(HistoryOp op);
    // On the writer's thread: writes every queued operation now.
    void writeNow();

    // How long a queued operation waits for company before it is written.
    static constexpr int kBatchDelayMs = 300;

signals:
    // A batch was written (queued to the interface thread: the History window reloads).
    void written();

private:
    int tryOpen(const QString& path);
    void closeDatabase();
    bool apply(const HistoryOp& op);
    bool exec(const QString& sql);
    bool setTitle(qint64 page, const QString& title);
    bool rescore(const std::vector<qint64>& pages);
    bool removePages(const std::vector<qint64>& pages);
    // Deletes the icons of those sites no page is left of.
    bool dropUnusedIcons(const QSet<QString>& sites);

    QString m_name;
    bool m_open = false;
    QTimer* m_timer = nullptr;
    QMutex m_lock;
    std::vector<HistoryOp> m_queue; // guarded by m_lock
    bool m_woken = false;           // guarded by m_lock: a start of the timer is on its way
    struct Statements;
    std::unique_ptr<Statements> m_sql;
};
