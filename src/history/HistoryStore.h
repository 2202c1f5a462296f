#pragma once
// The browsing history: every page the user visits, with its title, its number of
// visits and its last visit, in an SQLite file of the data folder (History.db).
//
// Recording (recordVisit, recordTitle) only queues: a writer thread writes the
// queue a moment later in one transaction (see HistoryWriter). Reading (matches,
// days, pagesOfDay, page) runs on the interface thread over a connection of its
// own, which sees what has been written; flush() writes the queue first where a
// reader must see every visit (the History window on opening, tests).
//
// A file that is no database is moved aside and the history starts afresh; a
// file that cannot be written keeps the history of this run in a temporary file.
// Either way the program starts, and problemText() says what happened.
//
// Lives on the interface thread; its readers are not for other threads.

#include "history/HistoryTypes.h"

#include <QDate>
#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class HistoryWriter;
class QSqlQuery;
class QTemporaryDir;
class QThread;
class QWidget;

class HistoryStore : public QObject
{
    Q_OBJECT
public:
    // Opens (or makes) the history file at path: the user's History.db when empty.
    explicit HistoryStore(const QString& path = QString(), QObject* parent = nullptr);
    // Writes what is queued and closes the file.
    ~HistoryStore() override;

    enum class State {
        Opened,    // the file asked for
        Recreated, // the file was damaged: moved to movedTo(), a new one in its place
        Temporary, // the file cannot be written: this run's history goes to a temporary file
        Failed     // not even a temporary file: nothing is kept
    };
    State state() const { return m_state; }
    // The file asked for.
    QString path() const { return m_path; }
    QString movedTo() const { return m_movedTo; }
    // What the user should be told after opening; empty when all went well.
    QString problemText() const;
    // Shows problemText() in a message box over parent, when there is one.
    void reportProblem(QWidget* parent) const;

    // --- recording (never waits for the disk)
    // A visit of a page of the web or a local file (other addresses are ignored).
    void recordVisit(const QString& address, const QDateTime& when = QDateTime::currentDateTime());
    // The title of a page already in the history (a page loaded shows its title
    // after the visit has been recorded).
    void recordTitle(const QString& address, const QString& title);
    // The icon a page gave itself, kept for its site (HistoryKeys::iconSite): the
    // lists that show pages show it for every page of the site. Large icons are
    // kept at kIconSize; a null image is ignored (a page without an icon leaves its
    // site's icon as it was).
    void recordIcon(const QString& address, const QImage& icon);
    static constexpr int kIconSize = 32;

    // --- deleting (written before they return); a site's icon goes with its last page
    void removePage(const QString& address);
    void removeDay(const QDate& day);
    void clear();
    // Writes every queued visit and title now.
    void flush();

    // --- reading
    // Suggestions for typed text, best first: pages whose address without scheme
    // and "www." begins with the text, and pages with a title word beginning with
    // each typed word, ordered by how often and how lately they were visited.
    QList<HistoryMatch> matches(const QString& typed, int limit) const;
    // The days with visits, newest first; with a filter, the days with visits of
    // pages whose title or address holds it.
    QList<QDate> days(const QString& filter = QString()) const;
    // The pages visited on day, the latest visit first (visitCount and lastVisit of
    // that day), with the same filter.
    QList<HistoryEntry> pagesOfDay(const QDate& day, const QString& filter = QString()) const;
    // One page over the whole history.
    std::optional<HistoryEntry> page(const QString& address) const;
    // The icon kept for the site of address (written ones only: see flush), or a
    // null image.
    QImage icon(const QString& address) const;
    int pageCount() const;
    int visitCount() const;

signals:
    // Visits, titles or deletions reached the file.
    void changed();

private:
    QSqlQuery& query(const QString& sql) const;

    QString m_path;
    QString m_movedTo;
    State m_state = State::Failed;
    int m_errorCode = 0;
    QString m_readerName;
    std::unique_ptr<QTemporaryDir> m_temporary;
    QThread* m_thread = nullptr;
    HistoryWriter* m_writer = nullptr;
    mutable QHash<QString, std::shared_ptr<QSqlQuery>> m_queries;
    // The icons recorded this run, by site: every load of a page gives its icon
    // again, and the same image need not be written again.
    QHash<QString, QByteArray> m_recordedIcons;
};
